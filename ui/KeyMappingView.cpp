// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyMappingView.h"

#include "KeyMappingColumnEditor.h"
#include "KeyView.h"
#include "OwnKeyCaps.h"

#include "model/KeyProps.h"
#include "model/SettingCoding.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane::ui {
namespace {

// The cells' left-to-right order. Each Column's value also indexes a row's pickers and m_editors,
// and that value plus one is its grid column.
constexpr std::array<Column, 3> columns{Column::shortPress, Column::longPress, Column::fn};

// A sunken horizontal line, used under the header and under each row.
QFrame* rule()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Bold, at 1.25 times the label's default point size.
QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    label->setFont(font);
    return label;
}

// Grid column 0 holds the key; columns 1 to 3 hold the actions.
int columnWidth(int index)
{
    return index == 0 ? KeyMappingView::keyColumnWidth : KeyMappingView::actionColumnWidth;
}

// The header and the rows share these minimum widths and no horizontal spacing, so the headings
// stay above their cells.
void fixColumns(QGridLayout* grid)
{
    grid->setHorizontalSpacing(0);
    for (int i = 0; i < 4; ++i)
        grid->setColumnMinimumWidth(i, columnWidth(i));
}

// A mapping longer than the function keys shows only the first rows; a shorter one shows only as
// many rows as it has entries.
std::size_t shownRows(const model::KeyMapping& mapping)
{
    return std::min(mapping.size(), model::functionKeys().size());
}

} // namespace

KeyMappingView::KeyMappingView(model::ObservablePreferences& preferences,
                               const ViewServices& services, QWidget* parent)
    : QWidget(parent), m_preferences(preferences), m_services(services)
{
    setObjectName(QStringLiteral("KeyMappingView"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setMinimumHeight(400);

    // The header stays in place above the scrolling rows.
    auto* header = new QWidget;
    auto* headerGrid = new QGridLayout(header);
    // A right margin as wide as a scroll bar, because the rows area always shows one, keeps the
    // header's columns over the rows' columns.
    headerGrid->setContentsMargins(0, 8, style()->pixelMetric(QStyle::PM_ScrollBarExtent), 0);
    fixColumns(headerGrid);
    headerGrid->addWidget(heading(tr("Key")), 0, 0, Qt::AlignCenter);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto* stack = new QWidget;
        auto* box = new QVBoxLayout(stack);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(heading(columnTitle(columns[i])), 0, Qt::AlignHCenter);
        // The editors follow the columns' order, so m_editors[i] is the editor of the column whose
        // value is i.
        m_editors[i] = new KeyMappingColumnEditor(preferences, columns[i], services);
        box->addWidget(m_editors[i], 0, Qt::AlignHCenter);
        headerGrid->addWidget(stack, 0, static_cast<int>(i) + 1);
    }
    headerGrid->addWidget(rule(), 1, 0, 1, 4);

    m_rowsArea = new QScrollArea;
    m_rowsArea->setObjectName(QStringLiteral("keyMappingRows"));
    m_rowsArea->setFrameShape(QFrame::NoFrame);
    m_rowsArea->setWidgetResizable(true);
    m_rowsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_rowsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(m_rowsArea, 1);

    // A zero-interval single shot runs the rebuild once control is back in the event loop; further
    // starts before it fires collapse into one rebuild.
    m_rebuild = new QTimer(this);
    m_rebuild->setSingleShot(true);
    m_rebuild->setInterval(0);
    connect(m_rebuild, &QTimer::timeout, this,
            [this] { rebuildRows(shownRows(m_preferences.instance().keyMapping.get())); });
    rebuildRows(shownRows(preferences.instance().keyMapping.get()));
    // A change shows the mapping sent with it; one the store could not take is read back, so
    // that the table shows what is stored.
    m_changes = preferences.instance().keyMapping.publisher().subscribe(
        [this](const model::KeyMapping& mapping) {
            // A mapping that cannot be encoded cannot be stored, so the stored mapping is shown
            // instead.
            if (model::SettingCoding<model::KeyMapping>::encode(mapping))
                showMapping(mapping);
            else
                refresh();
        });
}

// The fn case breaks to the final return, so any other value is titled "Fn + Key" as well.
QString KeyMappingView::columnTitle(Column column)
{
    switch (column) {
    case Column::shortPress:
        return tr("Short Press");
    case Column::longPress:
        return tr("Long Press");
    case Column::fn:
        break;
    }
    return tr("Fn + Key");
}

LaunchTargetPicker* KeyMappingView::picker(int row, Column column) const
{
    // Only the row is bounds-checked; the column is assumed to be one of the three.
    if (row < 0 || row >= rowCount())
        return nullptr;
    return m_pickers[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

KeyMappingColumnEditor* KeyMappingView::columnEditor(Column column) const
{
    return m_editors[static_cast<std::size_t>(column)];
}

void KeyMappingView::refresh()
{
    showMapping(m_preferences.instance().keyMapping.get());
}

void KeyMappingView::showMapping(const model::KeyMapping& mapping)
{
    const std::size_t count = shownRows(mapping);
    // A change in row count, such as a mapping growing from 11 to 12 entries, needs new widgets;
    // with the same count only the shown targets are updated.
    if (count != m_pickers.size()) {
        // Not now: the write that led here may come from a picker that a rebuild would delete.
        m_rebuild->start();
        return;
    }
    for (std::size_t row = 0; row < count; ++row)
        for (Column column : columns)
            m_pickers[row][static_cast<std::size_t>(column)]->showTarget(
                targetAt(mapping[row], column));
}

void KeyMappingView::rebuildRows(std::size_t count)
{
    // The pickers and labels belong to m_rows, so the pointers to them are cleared before it is
    // deleted.
    m_pickers.clear();
    m_ownKeyLabels.clear();
    delete m_rows;
    m_rows = new QWidget;
    m_rows->setBackgroundRole(QPalette::Base);
    auto* grid = new QGridLayout(m_rows);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    fixColumns(grid);

    const auto& keys = model::functionKeys();
    for (std::size_t row = 0; row < count; ++row) {
        const int line = static_cast<int>(row) * 2;
        auto* position = new QWidget;
        auto* stack = new QVBoxLayout(position);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->addWidget(new KeyView(keys[row], false, true), 0, Qt::AlignHCenter);
        auto* own = new QLabel;
        own->setObjectName(QStringLiteral("ownKey-%1").arg(row));
        own->setAlignment(Qt::AlignHCenter);
        own->setWordWrap(true);
        own->setFixedWidth(keyColumnWidth - 8);
        QFont small = own->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        own->setFont(small);
        own->setForegroundRole(QPalette::PlaceholderText);
        // Stays hidden until applyKeyboard has a keyboard to show.
        own->hide();
        stack->addWidget(own, 0, Qt::AlignHCenter);
        m_ownKeyLabels.push_back(own);
        grid->addWidget(position, line, 0, Qt::AlignCenter);
        std::array<LaunchTargetPicker*, 3> pickers{};
        for (Column column : columns) {
            TargetBinding binding{
                [this, row, column] {
                    const auto mapping = m_preferences.instance().keyMapping.get();
                    return row < mapping.size()
                               ? targetAt(mapping[row], column)
                               : model::LaunchTarget{model::KeyTarget{model::functionKeys()[row]}};
                },
                [this, row, column](const model::LaunchTarget& target) {
                    writeCell(row, column, target);
                }};
            auto* picker = new LaunchTargetPicker(std::move(binding), m_services);
            picker->setFixedWidth(actionColumnWidth);
            picker->setAccessibleDescription(
                tr("%1 key, %2", "the key of the row, the column: F1 key, Long Press")
                    .arg(keyName(keys[row]), columnTitle(column)));
            picker->setObjectName(
                QStringLiteral("picker-%1-%2").arg(row).arg(static_cast<int>(column)));
            pickers[static_cast<std::size_t>(column)] = picker;
            grid->addWidget(picker, line, static_cast<int>(column) + 1, Qt::AlignLeft);
        }
        m_pickers.push_back(pickers);
        grid->addWidget(rule(), line + 1, 0, 1, 4);
    }
    // Stretch on the line after the last rule keeps the rows packed at the top.
    grid->setRowStretch(static_cast<int>(count) * 2, 1);
    m_rowsArea->setWidget(m_rows);
    // The new labels and pickers start blank, so the current keyboard is applied to them again.
    applyKeyboard();

    // Tab walks the cells row by row: short, long, fn; then the next row.
    QWidget* previous = m_editors.back();
    for (const auto& pickers : m_pickers)
        for (LaunchTargetPicker* picker : pickers) {
            setTabOrder(previous, picker);
            previous = picker;
        }
}

QLabel* KeyMappingView::ownKeyLabel(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_ownKeyLabels.size()))
        return nullptr;
    return m_ownKeyLabels[static_cast<std::size_t>(row)];
}

void KeyMappingView::showKeyboard(std::optional<model::AttachedKeyboard> keyboard)
{
    // An equal keyboard changes nothing, so labels and pickers are not touched.
    if (m_keyboard == keyboard)
        return;
    m_keyboard = std::move(keyboard);
    applyKeyboard();
}

void KeyMappingView::applyKeyboard()
{
    const model::TopRow& rowKeys = m_services.topRowKeys;
    for (std::size_t row = 0; row < m_pickers.size(); ++row) {
        QLabel* label = m_ownKeyLabels[row];
        std::optional<OwnKeyAt> own;
        if (m_keyboard) {
            // The keyboard's key at this position supplies the label's text and tooltip.
            const model::OwnKey& key = m_keyboard->keys[row];
            QString text = ownKeyName(key);
            if (key.hasNoLongPress)
                text += QLatin1Char('\n') + tr("no long press");
            label->setText(text);
            label->setToolTip(
                key.hasNoLongPress
                    ? tr("Its device sends the press and the release together, so this key "
                         "has no long press.")
                    : QString());
            // Where the machine's row key is the position's function key, that key is what
            // the cell sends, not the keyboard's own.
            if (rowKeys[row] != model::functionKeys()[row])
                own = OwnKeyAt{rowKeys[row], key};
        }
        // Without a keyboard every label is hidden and every picker's own key is cleared.
        label->setVisible(m_keyboard.has_value());
        for (LaunchTargetPicker* picker : m_pickers[row])
            picker->setOwnKey(own);
    }
}

void KeyMappingView::writeCell(std::size_t row, Column column, const model::LaunchTarget& target)
{
    // One write of the whole list; entries past the twelfth are kept as they were.
    auto mapping = m_preferences.instance().keyMapping.get();
    // A cell past the stored list's end is dropped without writing.
    if (row >= mapping.size())
        return;
    targetAt(mapping[row], column) = target;
    // Setting the mapping publishes it, and the subscription then calls showMapping. That is why a
    // rebuild is deferred there: this call runs inside the picker a rebuild would delete.
    m_preferences.instance().keyMapping.set(mapping);
}

} // namespace orvane::ui
