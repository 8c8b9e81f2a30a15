// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatalogueCodes.h"

#include "MediaKeyTable.h"
#include "platform/linux/KeyCodeTable.h"

#include "model/KeyProps.h"

#include <libevdev/libevdev.h>
#include <linux/input.h>

#include <string>
#include <variant>

namespace orvane::platform {

// Plain keys go through their Mac key code, special keys through the special-key table; a key
// either table cannot map yields -1.
int evdevCode(model::CustomKey key) noexcept
{
    const model::KeyMapTarget& target = model::keyProp(key).target;
    std::optional<int> code;
    if (const auto* plain = std::get_if<model::KeyCodeTarget>(&target))
        code = evdevFromMac(plain->code);
    else
        code = evdevFromSpecialKey(std::get<model::SpecialKeyTarget>(target).key);
    return code.value_or(-1);
}

std::optional<model::CustomKey> catalogueKey(int evdevCode) noexcept
{
    // A negative code returns nothing at once, so -1 (no mapping) never matches catalogue keys
    // that lack an evdev code.
    if (evdevCode < 0)
        return std::nullopt;
    // Linear search over every row; when several keys map to one code, the first row wins.
    for (const model::KeyPropRow& row : model::keyProps()) {
        if (platform::evdevCode(row.key) == evdevCode)
            return row.key;
    }
    return std::nullopt;
}

std::string evdevKeyName(int evdevCode)
{
    const char* name = evdevCode >= 0
                           ? libevdev_event_code_get_name(EV_KEY, static_cast<unsigned>(evdevCode))
                           : nullptr;
    // A negative code or one libevdev cannot name falls back to the number, such as "key -1".
    return name != nullptr ? name : "key " + std::to_string(evdevCode);
}

model::OwnKey ownKey(int evdevCode, bool hasNoLongPress)
{
    model::OwnKey key;
    key.hasNoLongPress = hasNoLongPress;
    // Code 0 and anything at or past KEY_CNT leave only hasNoLongPress set.
    if (evdevCode <= 0 || evdevCode >= KEY_CNT)
        return key;
    key.code = evdevKeyName(evdevCode);
    key.catalogueKey = catalogueKey(evdevCode);
    return key;
}

} // namespace orvane::platform
