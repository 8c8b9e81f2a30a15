// SPDX-License-Identifier: GPL-3.0-or-later
// The key catalogue in evdev codes, both ways, and the views' description of a key the keyboard
// sends.
#pragma once

#include "model/CustomKey.h"
#include "model/KeyboardRows.h"

#include <optional>
#include <string>

namespace orvane::platform {

// The evdev code a catalogue key is written as, -1 for none.
int evdevCode(model::CustomKey key) noexcept;
// The catalogue key an evdev code is, if any.
std::optional<model::CustomKey> catalogueKey(int evdevCode) noexcept;
// KEY_MICMUTE, or "key 600" for a code the library has no name for.
std::string evdevKeyName(int evdevCode);
// A key as the views show it: its evdev name and its catalogue key; -1 is a key that sends
// nothing known.
model::OwnKey ownKey(int evdevCode, bool hasNoLongPress = false);

} // namespace orvane::platform
