// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreviewKeyboards.h"

namespace orvane::preview {
namespace {

using model::CustomKey;

// Builds an OwnKey from an evdev key name, an optional catalogue key and the no-long-press flag;
// the third field is always false here. In laptopRow only the empty ninth entry sets that field to
// true.
model::OwnKey key(const char* code, std::optional<CustomKey> catalogue = {},
                  bool hasNoLongPress = false)
{
    return {code, catalogue, false, hasNoLongPress};
}

// A ThinkPad-like row: volume and mic mute from the keyboard, brightness from "Video Bus" (press
// and release together), the rest from the vendor's hotkey device, one key handled in firmware.
const std::array<model::OwnKey, 12> laptopRow{
    key("KEY_MUTE", CustomKey::soundMute),
    key("KEY_VOLUMEDOWN", CustomKey::soundDown),
    key("KEY_VOLUMEUP", CustomKey::soundUp),
    key("KEY_MICMUTE"),
    key("KEY_BRIGHTNESSDOWN", CustomKey::brightnessDown, true),
    key("KEY_BRIGHTNESSUP", CustomKey::brightnessUp, true),
    key("KEY_SWITCHVIDEOMODE"),
    key("KEY_WLAN"),
    {"", {}, true, false},
    key("KEY_NOTIFICATION_CENTER"),
    key("KEY_PICKUP_PHONE"),
    key("KEY_FAVORITES"),
};

// Positions 0 to 3 come from the keyboard, 4 and 5 from "Video Bus", and every later one from the
// hotkey device, matching laptopRow's layout.
const char* deviceOf(std::size_t position)
{
    if (position < 4)
        return "AT Translated Set 2 keyboard";
    return position < 6 ? "Video Bus" : "ThinkPad Extra Buttons";
}

} // namespace

// The laptop's row source is taught and its keys are laptopRow; the Apple keyboard's row source is
// keyPlaces and its key list is empty.
PreviewKeyboards::PreviewKeyboards()
{
    model::AttachedKeyboard laptop{"0001:0001:AT Translated Set 2 keyboard",
                                   "AT Translated Set 2 keyboard", model::RowSource::taught, false,
                                   laptopRow};
    model::AttachedKeyboard apple{"05ac:029c:Apple Inc. Magic Keyboard",
                                  "Apple Inc. Magic Keyboard",
                                  model::RowSource::keyPlaces,
                                  true,
                                  {}};
    m_attached = {{laptop, apple}, 0};
}

void PreviewKeyboards::startLesson(std::function<void(const model::RowLesson&)> onChange)
{
    model::RowLesson lesson;
    // Seven of the twelve positions make a lesson halfway through. onChange is called once, right
    // away, and never again.
    for (std::size_t i = 0; i < 7; ++i)
        lesson.keys.push_back({laptopRow[i], deviceOf(i)});
    onChange(lesson);
}

} // namespace orvane::preview
