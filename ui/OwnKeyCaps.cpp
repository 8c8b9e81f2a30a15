// SPDX-License-Identifier: GPL-3.0-or-later
#include "OwnKeyCaps.h"

#include "KeyView.h"

#include <QCoreApplication>
#include <QPainter>

#include <array>
#include <utility>

namespace orvane::ui {
namespace {

// Pairs a key code with an untranslated display name; `QT_TRANSLATE_NOOP` only marks it, and
// `ownKeyName` translates it later under the same "OwnKeyNames" context. Two codes may share one
// name, as both print-screen codes do.
struct NamedCode {
    const char* code;
    const char* name;
};

// Keys that top rows send besides the catalogue's, by the names people know them by.
constexpr std::array namedCodes{
    NamedCode{"KEY_MICMUTE", QT_TRANSLATE_NOOP("OwnKeyNames", "Microphone Mute")},
    NamedCode{"KEY_SLEEP", QT_TRANSLATE_NOOP("OwnKeyNames", "Sleep")},
    NamedCode{"KEY_SUSPEND", QT_TRANSLATE_NOOP("OwnKeyNames", "Suspend")},
    NamedCode{"KEY_POWER", QT_TRANSLATE_NOOP("OwnKeyNames", "Power")},
    NamedCode{"KEY_SWITCHVIDEOMODE", QT_TRANSLATE_NOOP("OwnKeyNames", "Display Switch")},
    NamedCode{"KEY_DISPLAYTOGGLE", QT_TRANSLATE_NOOP("OwnKeyNames", "Display Off")},
    NamedCode{"KEY_RFKILL", QT_TRANSLATE_NOOP("OwnKeyNames", "Airplane Mode")},
    NamedCode{"KEY_WLAN", QT_TRANSLATE_NOOP("OwnKeyNames", "Wi-Fi")},
    NamedCode{"KEY_BLUETOOTH", QT_TRANSLATE_NOOP("OwnKeyNames", "Bluetooth")},
    NamedCode{"KEY_NOTIFICATION_CENTER", QT_TRANSLATE_NOOP("OwnKeyNames", "Notifications")},
    NamedCode{"KEY_CALC", QT_TRANSLATE_NOOP("OwnKeyNames", "Calculator")},
    NamedCode{"KEY_PRINT", QT_TRANSLATE_NOOP("OwnKeyNames", "Print Screen")},
    NamedCode{"KEY_SYSRQ", QT_TRANSLATE_NOOP("OwnKeyNames", "Print Screen")},
    NamedCode{"KEY_SELECTIVE_SCREENSHOT", QT_TRANSLATE_NOOP("OwnKeyNames", "Screenshot")},
    NamedCode{"KEY_EMOJI_PICKER", QT_TRANSLATE_NOOP("OwnKeyNames", "Emoji")},
    NamedCode{"KEY_CONFIG", QT_TRANSLATE_NOOP("OwnKeyNames", "Settings")},
    NamedCode{"KEY_CONTROLPANEL", QT_TRANSLATE_NOOP("OwnKeyNames", "Settings")},
    NamedCode{"KEY_TOUCHPAD_TOGGLE", QT_TRANSLATE_NOOP("OwnKeyNames", "Touchpad On/Off")},
    NamedCode{"KEY_CAMERA", QT_TRANSLATE_NOOP("OwnKeyNames", "Camera")},
    NamedCode{"KEY_BATTERY", QT_TRANSLATE_NOOP("OwnKeyNames", "Battery")},
    NamedCode{"KEY_HOMEPAGE", QT_TRANSLATE_NOOP("OwnKeyNames", "Home Page")},
    NamedCode{"KEY_MAIL", QT_TRANSLATE_NOOP("OwnKeyNames", "Mail")},
    NamedCode{"KEY_BACK", QT_TRANSLATE_NOOP("OwnKeyNames", "Back")},
    NamedCode{"KEY_FORWARD", QT_TRANSLATE_NOOP("OwnKeyNames", "Forward")},
    NamedCode{"KEY_REFRESH", QT_TRANSLATE_NOOP("OwnKeyNames", "Refresh")},
    NamedCode{"KEY_FULL_SCREEN", QT_TRANSLATE_NOOP("OwnKeyNames", "Full Screen")},
    NamedCode{"KEY_ALL_APPLICATIONS", QT_TRANSLATE_NOOP("OwnKeyNames", "All Applications")},
    NamedCode{"KEY_PRIVACY_SCREEN_TOGGLE", QT_TRANSLATE_NOOP("OwnKeyNames", "Privacy Screen")},
    NamedCode{"KEY_KBD_LAYOUT_NEXT", QT_TRANSLATE_NOOP("OwnKeyNames", "Next Layout")},
    NamedCode{"KEY_PICKUP_PHONE", QT_TRANSLATE_NOOP("OwnKeyNames", "Answer Call")},
    NamedCode{"KEY_HANGUP_PHONE", QT_TRANSLATE_NOOP("OwnKeyNames", "Hang Up")},
    NamedCode{"KEY_FAVORITES", QT_TRANSLATE_NOOP("OwnKeyNames", "Favorites")},
    NamedCode{"KEY_PROG1", QT_TRANSLATE_NOOP("OwnKeyNames", "Vendor Key 1")},
    NamedCode{"KEY_PROG2", QT_TRANSLATE_NOOP("OwnKeyNames", "Vendor Key 2")},
    NamedCode{"KEY_PROG3", QT_TRANSLATE_NOOP("OwnKeyNames", "Vendor Key 3")},
};

// KEY_BRIGHTNESS_CYCLE -> "Brightness Cycle": a name for a key no table above knows.
QString spelledOut(const std::string& code)
{
    // Strips a leading "KEY_", lowercases, turns underscores into spaces and capitalises each
    // word's first letter: "KEY_BRIGHTNESS_CYCLE" → "BRIGHTNESS_CYCLE" → "brightness cycle" →
    // "Brightness Cycle". A code without the prefix is kept whole.
    QString words = QString::fromStdString(code);
    if (words.startsWith(QLatin1String("KEY_")))
        words = words.mid(4);
    words = words.toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
    bool isWordStart = true;
    for (QChar& letter : words) {
        if (isWordStart)
            letter = letter.toUpper();
        // The flag is set from the letter just processed, so the letter after each space is
        // capitalised.
        isWordStart = letter == QLatin1Char(' ');
    }
    return words;
}

// Shared geometry of a text cap: the inner 36-point cap with 4 points around it on each side.
constexpr int capPadding = 4;
constexpr int capHeight = 36;

} // namespace

// Checks in order: catalogue key name, silent key, unseen key (empty code), the named table, then
// the spelled-out code. A silent key therefore reads "Sends nothing" even when its code is empty.
QString ownKeyName(const model::OwnKey& key)
{
    if (key.catalogueKey)
        return keyName(*key.catalogueKey);
    if (key.isSilent)
        return QCoreApplication::translate("OwnKeyNames", "Sends nothing");
    if (key.code.empty())
        return QCoreApplication::translate("OwnKeyNames", "Not pressed yet");
    // A linear scan; the first entry with an equal code wins.
    for (const NamedCode& named : namedCodes) {
        if (key.code == named.code)
            return QCoreApplication::translate("OwnKeyNames", named.name);
    }
    return spelledOut(key.code);
}

// `machine`, and any value no case names, falls through to the usual-row text.
QString rowSourceText(model::RowSource source)
{
    switch (source) {
    case model::RowSource::taught:
        return QCoreApplication::translate("OwnKeyNames", "taught by you");
    case model::RowSource::driver:
        return QCoreApplication::translate("OwnKeyNames", "told by its driver");
    case model::RowSource::keyPlaces:
        return QCoreApplication::translate("OwnKeyNames",
                                           "known by its keys' places; each key's own function "
                                           "shows once it is pressed");
    case model::RowSource::functionKeys:
        return QCoreApplication::translate("OwnKeyNames", "its keys send F1 to F12");
    case model::RowSource::machine:
        break;
    }
    return QCoreApplication::translate(
        "OwnKeyNames", "this computer's usual row; teach it if its keys are elsewhere");
}

// Keys the catalogue knows reuse its `KeyView` picture; every other key gets a text cap with its
// name.
QWidget* ownKeyCap(const model::OwnKey& key, bool highlighted, QWidget* parent)
{
    if (key.catalogueKey)
        return new KeyView(*key.catalogueKey, highlighted, true, parent);
    return new TextCap(ownKeyName(key), highlighted, parent);
}

TextCap::TextCap(QString text, bool highlighted, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_highlighted(highlighted)
{
    setObjectName(QStringLiteral("TextCap"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_text);
}

// The width is the text advance plus 16, but never below the cap height, so a short name gives a
// square cap; padding is then added on both sides. E.g. an advance of 60 gives 76, so the hint is
// 84 by 44.
QSize TextCap::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(m_text) + 16;
    return {capPadding * 2 + std::max(capHeight, textWidth), capPadding * 2 + capHeight};
}

void TextCap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Link colour when highlighted, else window text; the same ink is used for both the text and
    // the outline.
    const QColor ink = palette().color(m_highlighted ? QPalette::Link : QPalette::WindowText);
    // The cap is centred vertically when the widget is taller than its hint.
    const QRectF cap(capPadding, (height() - capHeight) / 2.0, width() - 2.0 * capPadding,
                     capHeight);
    painter.setPen(ink);
    painter.drawText(cap, Qt::AlignCenter, m_text);
    QPen outline(ink, 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(outline);
    // Inset by half the 3-point pen so the stroke stays inside the cap, with the radius reduced by
    // the same 1.5 so the outer edge keeps a radius of 8.
    painter.drawRoundedRect(cap.adjusted(1.5, 1.5, -1.5, -1.5), 8 - 1.5, 8 - 1.5);
}

} // namespace orvane::ui
