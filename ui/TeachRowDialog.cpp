// SPDX-License-Identifier: GPL-3.0-or-later
#include "TeachRowDialog.h"

#include "KeyView.h"
#include "OwnKeyCaps.h"

#include "model/KeyProps.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane::ui {
namespace {

// Each slot takes two grid rows: names sit on even rows and caps on the odd row beneath, so
// position 8 (index 7) has its name at row 2 and its cap at row 3, column 1.
constexpr int slotsPerLine = 6;
// Minimum width of every column, and also the fixed width of each device note, so that a long
// device name wraps inside its slot instead of widening the grid.
constexpr int slotWidth = 116;

// Position names and device notes share this centred label at 85% of the default point size.
QLabel* smallLabel(const QString& text)
{
    auto* label = new QLabel(text);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    label->setFont(small);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

// Everything is built first, and then listen() starts the lesson at once, so keys are captured as
// soon as the dialog exists.
TeachRowDialog::TeachRowDialog(model::KeyboardRows& rows, const QString& keyboardName,
                               QWidget* parent)
    : QDialog(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("TeachRowDialog"));
    setWindowTitle(tr("Teach Top Row"));

    auto* heading = new QLabel(tr("Teach the top row of “%1”").arg(keyboardName));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    heading->setWordWrap(true);
    auto* howTo = new QLabel(
        tr("Press the twelve keys of the top row from left to right, without fn. Every keyboard "
           "is listened to, so keys that come from a device of their own (brightness, volume) are "
           "learned too, and the keys do nothing else meanwhile.\n"
           "Backspace steps back, Space skips a key that sends nothing, Escape cancels."));
    howTo->setWordWrap(true);

    auto* slotsBox = new QWidget;
    m_slots = new QGridLayout(slotsBox);
    m_slots->setContentsMargins(0, 0, 0, 0);
    m_slots->setHorizontalSpacing(4);
    // The loop below reads twelve entries, so functionKeys() must hold at least twelve positions.
    const auto& positions = model::functionKeys();
    for (int i = 0; i < 12; ++i) {
        const int line = (i / slotsPerLine) * 2;
        const int column = i % slotsPerLine;
        m_slots->setColumnMinimumWidth(column, slotWidth);
        m_slots->addWidget(smallLabel(keyName(positions[static_cast<std::size_t>(i)])), line,
                           column, Qt::AlignHCenter | Qt::AlignBottom);
    }

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("teachStatus"));
    m_status->setWordWrap(true);

    auto* buttons = new QDialogButtonBox;
    m_save = buttons->addButton(tr("&Save"), QDialogButtonBox::AcceptRole);
    m_again = buttons->addButton(tr("&Start Again"), QDialogButtonBox::ResetRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &TeachRowDialog::save);
    // Start Again runs listen() again, which clears the caps and begins a fresh lesson.
    connect(m_again, &QPushButton::clicked, this, &TeachRowDialog::listen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(howTo);
    layout->addSpacing(8);
    layout->addWidget(slotsBox);
    layout->addSpacing(8);
    layout->addWidget(m_status);
    layout->addStretch();
    layout->addWidget(buttons);

    listen();
}

TeachRowDialog::~TeachRowDialog()
{
    // done() clears the flag on every close it handles, so the lesson is stopped here only if it
    // is still running.
    if (m_isListening)
        m_rows.stopLesson();
}

QWidget* TeachRowDialog::capAt(int position) const
{
    // Positions outside 0–11 give null instead of reading past the array.
    return position >= 0 && position < 12 ? m_caps[static_cast<std::size_t>(position)] : nullptr;
}

void TeachRowDialog::done(int result)
{
    // std::exchange clears the flag before stopping, so the destructor will not stop the same
    // lesson a second time.
    if (std::exchange(m_isListening, false))
        m_rows.stopLesson();
    QDialog::done(result);
}

void TeachRowDialog::listen()
{
    // The flag is set before the lesson starts, so a state that ends the lesson can clear it in
    // showLesson.
    m_isListening = true;
    // An empty lesson first removes any caps left over from an earlier lesson.
    showLesson({});
    m_rows.startLesson([this](const model::RowLesson& lesson) { showLesson(lesson); });
}

void TeachRowDialog::showLesson(const model::RowLesson& lesson)
{
    // Every update rebuilds all twelve caps: the old widget is deleted and a new one is placed, so
    // the grid always matches the lesson's keys.
    for (int i = 0; i < 12; ++i) {
        auto& cap = m_caps[static_cast<std::size_t>(i)];
        delete cap;
        cap = nullptr;
        const auto index = static_cast<std::size_t>(i);
        if (index >= lesson.keys.size()) {
            // The key to press next waits in an empty cap; the ones after it are blank.
            if (index == lesson.keys.size() && lesson.state == model::RowLesson::State::listening) {
                // Only the next position gets the placeholder, and only while listening. With
                // three keys in, index 3 shows "…" and indexes 4–11 stay empty.
                cap = new TextCap(QStringLiteral("…"), false);
                cap->setAccessibleName(tr("%1: next", "the position to press now")
                                           .arg(keyName(model::functionKeys()[index])));
                m_slots->addWidget(cap, (i / slotsPerLine) * 2 + 1, i % slotsPerLine,
                                   Qt::AlignHCenter | Qt::AlignTop);
            }
            continue;
        }
        const model::RowLesson::Key& key = lesson.keys[index];
        auto* box = new QWidget;
        auto* stack = new QVBoxLayout(box);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        // A key skipped with Space shows as "Skipped", with no device note.
        if (key.key.isSilent) {
            stack->addWidget(new TextCap(tr("Skipped"), false), 0, Qt::AlignHCenter);
        } else {
            // A learned key shows a highlighted cap with its device name below it, plus a line
            // when the key has no long press.
            stack->addWidget(ownKeyCap(key.key, true), 0, Qt::AlignHCenter);
            QString note = QString::fromStdString(key.device);
            if (key.key.hasNoLongPress)
                note += QLatin1Char('\n') + tr("no long press");
            auto* device = smallLabel(note);
            device->setWordWrap(true);
            device->setFixedWidth(slotWidth);
            stack->addWidget(device, 0, Qt::AlignHCenter);
        }
        box->setAccessibleName(
            tr("%1: %2").arg(keyName(model::functionKeys()[index]), ownKeyName(key.key)));
        cap = box;
        m_slots->addWidget(box, (i / slotsPerLine) * 2 + 1, i % slotsPerLine,
                           Qt::AlignHCenter | Qt::AlignTop);
    }
    using State = model::RowLesson::State;
    // Save is enabled only for a complete row. Start Again is enabled once a key is in or the
    // lesson is no longer listening.
    m_save->setEnabled(lesson.state == State::complete);
    m_again->setEnabled(!lesson.keys.empty() || lesson.state != State::listening);
    switch (lesson.state) {
    case State::listening:
        // The count is one past the keys in: with four recorded, it reads "Press key 5 of 12."
        m_status->setText(tr("Press key %1 of 12.").arg(lesson.keys.size() + 1));
        break;
    case State::complete:
        // Complete, cancelled and failed each end the lesson, so the flag is cleared and no later
        // stop is sent.
        m_isListening = false;
        m_status->setText(tr("All twelve keys are in. Save to use this row now."));
        m_save->setFocus();
        break;
    case State::cancelled:
        m_isListening = false;
        reject();
        break;
    case State::failed:
        m_isListening = false;
        m_status->setText(
            tr("Cannot listen to the keyboards: %1").arg(QString::fromStdString(lesson.error)));
        break;
    }
}

void TeachRowDialog::save()
{
    // On an error the dialog stays open and shows it, so the user can try Save again or cancel. It
    // accepts only when the row is stored.
    if (const auto error = m_rows.storeLesson()) {
        m_status->setText(tr("The row was not stored: %1").arg(QString::fromStdString(*error)));
        return;
    }
    accept();
}

} // namespace orvane::ui
