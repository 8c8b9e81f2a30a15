// SPDX-License-Identifier: GPL-3.0-or-later
#include "LaunchTargetPicker.h"

#include "AddShortcutView.h"
#include "ApplicationChooser.h"
#include "DiagnosticLines.h"
#include "KeyPictures.h"
#include "KeyView.h"
#include "OwnKeyCaps.h"
#include "PickerPopup.h"
#include "ShortcutText.h"
#include "SymbolView.h"

#include "model/KeyProps.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

#include <filesystem>
#include <type_traits>

namespace orvane::ui {

// Values compared with `m_hoverKey` to mark the application and shortcut rows of the popup as
// touched.
const model::LaunchTarget LaunchTargetPicker::appPlaceholder = model::AppTarget{"APP_PLACEHOLDER"};
const model::LaunchTarget LaunchTargetPicker::shortcutPlaceholder =
    model::ShortcutTarget{model::Shortcut{{0}, 0}, ""};

namespace {
// Texts beside a 36-point picture within the table's 200-point columns.
constexpr int textWidth = 140;
// Cuts at `textWidth` with a trailing ellipsis, so a long name or description cannot widen the
// 200-point column.
QString elided(const QString& text, const QFontMetrics& metrics)
{
    return metrics.elidedText(text, Qt::ElideRight, textWidth);
}
} // namespace

// The default app chooser asks `ApplicationChooser` over the installed apps; `setAppChooser` can
// replace it. The layout holds only a stretch until `refresh` inserts the first label ahead of it.
LaunchTargetPicker::LaunchTargetPicker(TargetBinding target, const ViewServices& services,
                                       QWidget* parent)
    : QFrame(parent), m_target(std::move(target)), m_services(services),
      m_appChooser([this](QWidget* owner) {
          return ApplicationChooser::choose(m_services.installedApps, owner);
      })
{
    setObjectName(QStringLiteral("LaunchTargetPicker"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    refresh();
}

// `QPointer` reads null once the popup is already gone, so this delete cannot free it twice.
LaunchTargetPicker::~LaunchTargetPicker()
{
    delete m_popup.data();
}

void LaunchTargetPicker::refresh()
{
    showTarget(m_target.get());
}

// The first call always builds a label, since `m_shown` starts empty; later calls with an equal
// target cost only the comparison.
void LaunchTargetPicker::showTarget(const model::LaunchTarget& target)
{
    if (m_shown && *m_shown == target)
        return;
    m_shown = target;
    rebuildLabel(target);
}

// A changed own key re-draws the current target; before anything is shown there is nothing to
// redraw.
void LaunchTargetPicker::setOwnKey(std::optional<OwnKeyAt> own)
{
    if (m_ownKey == own)
        return;
    m_ownKey = std::move(own);
    if (m_shown)
        rebuildLabel(*m_shown);
}

// Replaces the label widget with a new one for the target's alternative, and sets both the test
// text and the spoken name along the way.
void LaunchTargetPicker::rebuildLabel(const model::LaunchTarget& target)
{
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    delete m_label;
    m_label = std::visit(
        [&](const auto& value) -> QWidget* {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, model::KeyTarget>) {
                // The own cap is shown only when the cell holds the key this position stands for,
                // the keyboard's key there has been seen (non-empty code), and it is not that same
                // catalogue key. E.g. the cell holds F5 and the key at that position is itself
                // catalogue F5: the plain F5 cap is drawn instead.
                if (m_ownKey && value.key == m_ownKey->standsFor && !m_ownKey->key.code.empty() &&
                    m_ownKey->key.catalogueKey != value.key) {
                    const QString own = ownKeyName(m_ownKey->key);
                    m_shownText = QStringLiteral("own:") + own;
                    m_spokenText = tr("%1, the key's own function").arg(own);
                    return ownKeyCap(m_ownKey->key, true);
                }
                m_shownText = QStringLiteral("key:") +
                              QString::fromUtf8(std::string(model::caseName(value.key)).c_str());
                m_spokenText = keyName(value.key);
                return new KeyView(value.key, true, true);
            } else if constexpr (std::is_same_v<T, model::AppTarget>) {
                // Uses the installed app's name when known and non-empty, else the path's file
                // name: "/usr/bin/foo" shows "foo".
                const auto app = m_services.installedApps.describe(value.path);
                const QString name =
                    app && !app->name.empty()
                        ? QString::fromStdString(app->name)
                        : QString::fromStdString(std::filesystem::path(value.path).filename());
                m_shownText = QStringLiteral("app:") + name;
                m_spokenText = tr("Open %1", "an application").arg(name);
                auto* box = new QWidget;
                auto* row = new QHBoxLayout(box);
                row->setContentsMargins(4, 4, 4, 4);
                auto* icon = new QLabel;
                icon->setFixedSize(36, 36);
                icon->setAlignment(Qt::AlignCenter);
                icon->setPixmap(applicationIcon(app ? app->icon : std::string())
                                    .pixmap(QSize(32, 32), devicePixelRatioF()));
                auto* text = new QLabel(elided(name, fontMetrics()));
                text->setToolTip(QString::fromStdString(value.path));
                row->addWidget(icon);
                row->addWidget(text);
                return box;
            } else {
                const QString keys = shortcutText(value.shortcut, m_services.keyboardLayout);
                m_shownText = QStringLiteral("shortcut:") + keys;
                m_spokenText = value.description.empty()
                                   ? tr("Shortcut %1").arg(keys)
                                   : tr("Shortcut %1, %2", "keys, description")
                                         .arg(keys, QString::fromStdString(value.description));
                auto* box = new QWidget;
                auto* row = new QHBoxLayout(box);
                row->setContentsMargins(4, 4, 4, 4);
                row->addWidget(makeSymbol("command.square", 32));
                auto* texts = new QVBoxLayout;
                texts->setSpacing(0);
                auto* combination = new QLabel(keys);
                QFont bold = combination->font();
                bold.setBold(true);
                combination->setFont(bold);
                texts->addWidget(combination);
                const QString description = QString::fromStdString(value.description);
                auto* described = new QLabel(elided(description, fontMetrics()));
                described->setToolTip(description);
                texts->addWidget(described);
                row->addLayout(texts);
                return box;
            }
        },
        target);
    // The label lets mouse events through, so clicks reach this frame's `mouseReleaseEvent`.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inserted at index 0, ahead of the stretch, so the label sits at the leading edge.
    layout->insertWidget(0, m_label);
    setAccessibleName(m_spokenText); // what a screen reader says: "F5", "Open Files"
}

void LaunchTargetPicker::write(const model::LaunchTarget& target)
{
    m_target.set(target);
    refresh();
}

// Does nothing while a popup is visible; a hidden leftover popup is scheduled for deletion and a
// new one is built.
void LaunchTargetPicker::openPopup()
{
    if (m_popup && m_popup->isVisible())
        return;
    // A popup closed by a click outside it or by Escape is only hidden: start afresh.
    if (m_popup)
        m_popup->deleteLater();
    m_popup = new PickerPopup(*this);
    // The popup opens beside the cell's label, on its trailing side, and stays on the screen.
    const QRect label = m_label != nullptr ? m_label->geometry() : rect();
    // Placed 4 points past the label's right edge and 12 above its top, then clamped to the
    // screen's available area; the `std::max` keeps clamp's upper bound at or above the lower when
    // the popup is larger than the area. E.g. area right 1919 and popup width 300 give x at most
    // 1619.
    QPoint at = mapToGlobal(QPoint(label.right() + 4, label.top() - 12));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(),
                           std::max(area.left(), area.right() - m_popup->width())));
        at.setY(std::clamp(at.y(), area.top(),
                           std::max(area.top(), area.bottom() - m_popup->height())));
    }
    m_popup->move(at);
    m_popup->show();
    // The keyboard starts where the highlight stayed, else on the key the cell holds.
    PickerRow* start = m_popup->rows().front();
    for (PickerRow* row : m_popup->rows())
        if (m_hoverKey ? row->value() == *m_hoverKey : row->value() == *m_shown)
            start = row;
    start->setFocus(Qt::PopupFocusReason);
}

// Focus returns to the cell even when no popup was open.
void LaunchTargetPicker::closePopup()
{
    if (m_popup) {
        m_popup->close();
        m_popup->deleteLater();
        m_popup = nullptr;
    }
    setFocus(Qt::PopupFocusReason);
}

// Repaints the popup and each of its rows so the old highlight disappears and the new one appears.
void LaunchTargetPicker::setHoverKey(const model::LaunchTarget& row)
{
    if (m_hoverKey && *m_hoverKey == row)
        return;
    m_hoverKey = row;
    if (m_popup)
        m_popup->update();
    for (PickerRow* each : m_popup ? m_popup->rows() : std::vector<PickerRow*>{})
        each->update();
}

// Logs the choice, writes it through the binding, then closes the popup.
void LaunchTargetPicker::chooseKey(model::CustomKey key)
{
    diagnostic::printLine(diagnostic::select, model::caseName(key));
    write(model::KeyTarget{key});
    closePopup();
}

// A cancelled chooser writes nothing, yet the popup is still closed.
void LaunchTargetPicker::chooseApp()
{
    // The popup steps aside while the chooser runs modally; it is closed either way.
    if (m_popup)
        m_popup->hide();
    if (const auto path = m_appChooser(window())) {
        diagnostic::printLine(diagnostic::app, *path);
        write(model::AppTarget{*path});
    }
    closePopup();
}

void LaunchTargetPicker::openShortcutEditor()
{
    if (m_popup)
        m_popup->showSheet();
}

AddShortcutView* LaunchTargetPicker::shortcutEditor() const
{
    return m_popup ? m_popup->sheet() : nullptr;
}

// Opens only when the button is released inside the cell; a press dragged out and released
// elsewhere does nothing.
void LaunchTargetPicker::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        openPopup();
}

// Return, Enter and Space open the popup; every other key goes to `QFrame`.
void LaunchTargetPicker::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        openPopup();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

// When focused, draws a 2-point ring in the highlight colour, inset by 1 so the pen stays inside
// the cell.
void LaunchTargetPicker::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

} // namespace orvane::ui
