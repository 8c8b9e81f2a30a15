// SPDX-License-Identifier: GPL-3.0-or-later
// "Teach Top Row": the user presses the twelve top-row keys from left to right; each press shows as
// a key cap. Every keyboard is listened to at once (a laptop's brightness and volume keys often
// come from devices of their own), and the keys go nowhere else meanwhile. Backspace steps back,
// Space skips a key that sends nothing, Escape cancels; once the twelve are in, Save stores the row
// and it applies at once.
#pragma once

#include "model/KeyboardRows.h"

#include <QDialog>

#include <array>

class QGridLayout;
class QLabel;
class QPushButton;

namespace orvane::ui {

class TeachRowDialog : public QDialog {
    Q_OBJECT
public:
    TeachRowDialog(model::KeyboardRows& rows, const QString& keyboardName,
                   QWidget* parent = nullptr);
    ~TeachRowDialog() override;

    QPushButton* saveButton() const { return m_save; }
    QPushButton* againButton() const { return m_again; }
    QLabel* statusLabel() const { return m_status; }
    // The cap shown at a position (an empty one for the key to press next), or null.
    QWidget* capAt(int position) const;

    void done(int result) override;

private:
    void listen();
    void showLesson(const model::RowLesson& lesson);
    void save();

    model::KeyboardRows& m_rows;
    QGridLayout* m_slots = nullptr;
    std::array<QWidget*, 12> m_caps{};
    QLabel* m_status = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_again = nullptr;
    bool m_isListening = false;
};

} // namespace orvane::ui
