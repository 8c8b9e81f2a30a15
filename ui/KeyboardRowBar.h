// SPDX-License-Identifier: GPL-3.0-or-later
// Above the key table: which keyboard's own keys it shows (the one typed on last, until the user
// picks another), where that keyboard's row comes from, and teaching or forgetting its row.
#pragma once

#include "model/KeyboardRows.h"

#include <QWidget>

#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace orvane::ui {

class KeyboardRowBar : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardRowBar(model::KeyboardRows& rows, QWidget* parent = nullptr);

    // The keyboard whose keys the table shows; none when no keyboard is attached.
    std::optional<model::AttachedKeyboard> shown() const;
    const model::AttachedKeyboards& attached() const { return m_attached; }

    QComboBox* chooser() const { return m_chooser; }
    QPushButton* teachButton() const { return m_teach; }
    QPushButton* forgetButton() const { return m_forget; }
    QLabel* sourceLabel() const { return m_source; }

    void teach();
    void forget();

Q_SIGNALS:
    void shownChanged();

private:
    void showAttached(const model::AttachedKeyboards& attached);
    void showChoice();

    model::KeyboardRows& m_rows;
    model::Subject<model::AttachedKeyboards>::Subscription m_changes;
    model::AttachedKeyboards m_attached;
    std::optional<std::string> m_pickedId; // the user's own choice, while attached
    QComboBox* m_chooser = nullptr;
    QLabel* m_source = nullptr;
    QPushButton* m_teach = nullptr;
    QPushButton* m_forget = nullptr;
};

} // namespace orvane::ui
