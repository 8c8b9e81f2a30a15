// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyboardRowBar.h"

#include "OwnKeyCaps.h"
#include "TeachRowDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane::ui {

// Builds the bar's widgets, then subscribes to the rows' changes and fills the bar from
// `rows.current()` at once, so it is populated before any change arrives; the subscription is held
// in `m_changes` for as long as the bar lives.
KeyboardRowBar::KeyboardRowBar(model::KeyboardRows& rows, QWidget* parent)
    : QWidget(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("KeyboardRowBar"));
    m_chooser = new QComboBox;
    m_chooser->setObjectName(QStringLiteral("keyboardChooser"));
    m_chooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_chooser->setMinimumContentsLength(16);
    auto* label = new QLabel(tr("&Keyboard:"));
    label->setBuddy(m_chooser);
    m_teach = new QPushButton(tr("&Teach Top Row…"));
    m_teach->setObjectName(QStringLiteral("teachTopRow"));
    m_forget = new QPushButton(tr("&Forget Taught Row"));
    m_forget->setObjectName(QStringLiteral("forgetTopRow"));
    m_source = new QLabel;
    m_source->setObjectName(QStringLiteral("rowSource"));
    m_source->setWordWrap(true);

    auto* line = new QHBoxLayout;
    line->addWidget(label);
    line->addWidget(m_chooser, 1);
    line->addWidget(m_teach);
    line->addWidget(m_forget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(line);
    layout->addWidget(m_source);

    // `activated` reports only the user's own picks, so only those set `m_pickedId`; the index
    // maps straight into `m_attached.keyboards` because `showAttached` adds one item per keyboard
    // in the same order.
    connect(m_chooser, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < m_attached.keyboards.size())
            m_pickedId = m_attached.keyboards[static_cast<std::size_t>(index)].id;
        showChoice();
    });
    connect(m_teach, &QPushButton::clicked, this, &KeyboardRowBar::teach);
    connect(m_forget, &QPushButton::clicked, this, &KeyboardRowBar::forget);
    m_changes = rows.changes().subscribe(
        [this](const model::AttachedKeyboards& attached) { showAttached(attached); });
    showAttached(rows.current());
}

// A current index of -1 (empty chooser, or no front keyboard and no pick) or one past the list
// gives none.
std::optional<model::AttachedKeyboard> KeyboardRowBar::shown() const
{
    const int index = m_chooser->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= m_attached.keyboards.size())
        return std::nullopt;
    return m_attached.keyboards[static_cast<std::size_t>(index)];
}

// Copies the list, drops a pick whose keyboard is gone, then refills the chooser and selects the
// user's pick if still attached, else the front keyboard.
void KeyboardRowBar::showAttached(const model::AttachedKeyboards& attached)
{
    m_attached = attached;
    const auto& keyboards = m_attached.keyboards;
    if (m_pickedId &&
        std::none_of(keyboards.begin(), keyboards.end(),
                     [this](const auto& keyboard) { return keyboard.id == *m_pickedId; }))
        m_pickedId.reset(); // unplugged: the front keyboard again
    // The chooser's own signals stay silent while it is cleared and refilled; `showChoice` is
    // called once, explicitly, at the end.
    const QSignalBlocker quiet(m_chooser);
    m_chooser->clear();
    // Starts at the front keyboard (-1 when there is none) and is overridden by the pick; e.g.
    // front 0 and the picked id at index 2 give 2.
    int chosen = m_attached.front ? static_cast<int>(*m_attached.front) : -1;
    for (std::size_t i = 0; i < keyboards.size(); ++i) {
        m_chooser->addItem(QString::fromStdString(keyboards[i].name));
        if (m_pickedId && keyboards[i].id == *m_pickedId)
            chosen = static_cast<int>(i);
    }
    m_chooser->setCurrentIndex(chosen);
    showChoice();
}

// The chooser is enabled only for two or more keyboards, Teach only with a keyboard shown, and
// Forget is visible only for a taught row; `shownChanged` is emitted on every call, changed or
// not.
void KeyboardRowBar::showChoice()
{
    const auto keyboard = shown();
    m_chooser->setEnabled(m_attached.keyboards.size() > 1);
    m_teach->setEnabled(keyboard.has_value());
    m_forget->setVisible(keyboard && keyboard->isTaught());
    if (!keyboard) {
        m_source->setText(tr("No keyboard is attached that Orvane reads."));
    } else {
        m_source->setText(tr("Its top row: %1.").arg(rowSourceText(keyboard->rowSource)));
    }
    Q_EMIT shownChanged();
}

// The dialog opens window-modal through `open()` and deletes itself on close; with no keyboard
// shown nothing happens.
void KeyboardRowBar::teach()
{
    const auto keyboard = shown();
    if (!keyboard)
        return;
    auto* dialog = new TeachRowDialog(m_rows, QString::fromStdString(keyboard->name), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// The keyboard's id is captured when asking, so the answer applies to that keyboard even if the
// chooser changes while the question is open.
void KeyboardRowBar::forget()
{
    const auto keyboard = shown();
    if (!keyboard || !keyboard->isTaught())
        return;
    auto* question = new QMessageBox(
        QMessageBox::Question, tr("Forget Taught Row"),
        tr("Forget the row taught for “%1”? Its keys are then placed as before it was taught.")
            .arg(QString::fromStdString(keyboard->name)),
        QMessageBox::Cancel, this);
    question->setObjectName(QStringLiteral("forgetQuestion"));
    QPushButton* forgetting = question->addButton(tr("&Forget"), QMessageBox::AcceptRole);
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(
        question, &QMessageBox::buttonClicked, this,
        [this, forgetting, id = keyboard->id](QAbstractButton* button) {
            // Cancel, or any button other than Forget, does nothing.
            if (button != forgetting)
                return;
            // Only a failure is reported here, by replacing the source text with the error.
            if (const auto error = m_rows.forget(id))
                m_source->setText(
                    tr("The taught row was not forgotten: %1").arg(QString::fromStdString(*error)));
        });
    question->open();
}

} // namespace orvane::ui
