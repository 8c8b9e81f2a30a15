// SPDX-License-Identifier: GPL-3.0-or-later
// A keyboard's own keys as the views show them: by name in the user's language, with the
// catalogue's picture where the key is one of the catalogue's, else as a cap holding its name.
#pragma once

#include "model/KeyboardRows.h"

#include <QString>
#include <QWidget>

namespace orvane::ui {

// "Microphone Mute", "F5", "Brightness Down"; for a key not known yet or one that sends nothing,
// what the table says instead.
QString ownKeyName(const model::OwnKey& key);
// "taught by you", "told by its driver", ...: where a keyboard's row comes from.
QString rowSourceText(model::RowSource source);

// A cap for the key: the catalogue's KeyView, or a cap as wide as the key's name.
QWidget* ownKeyCap(const model::OwnKey& key, bool highlighted, QWidget* parent = nullptr);

// A cap that holds a text, drawn like the catalogue's caps.
class TextCap : public QWidget {
    Q_OBJECT
public:
    TextCap(QString text, bool highlighted, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_highlighted;
};

} // namespace orvane::ui
