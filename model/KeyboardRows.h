// SPDX-License-Identifier: GPL-3.0-or-later
// The attached keyboards' own top rows, as the views show them, and teaching a row to a keyboard
// that tells nothing about its own. The platform fills these in; every callback comes on the main
// thread.
#pragma once

#include "CustomKey.h"
#include "Subject.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::model {

// What one position of a keyboard's row sends.
struct OwnKey {
    // The platform's name for the key ("KEY_MICMUTE" on Linux); empty where it is not known yet
    // (a HID keyboard's key tells its own function when first pressed).
    std::string code;
    // The catalogue key it is, when it is one (for its picture and name).
    std::optional<CustomKey> catalogueKey;
    bool isSilent = false;       // sends nothing Orvane sees (skipped while teaching)
    bool hasNoLongPress = false; // its device sends press and release together
    friend bool operator==(const OwnKey&, const OwnKey&) = default;
};

// Where a keyboard's row comes from.
enum class RowSource : std::uint8_t {
    taught,       // the user taught it (it can be forgotten)
    driver,       // the driver publishes it (a Chromebook's function_row_physmap)
    keyPlaces,    // a HID keyboard's keys tell their places
    functionKeys, // its keys send F1-F12
    machine,      // nothing known: the machine's usual row
};

struct AttachedKeyboard {
    std::string id; // stable while the keyboard stays attached
    std::string name;
    RowSource rowSource = RowSource::machine;
    bool hasFn = false;
    std::array<OwnKey, 12> keys;
    bool isTaught() const noexcept { return rowSource == RowSource::taught; }
    friend bool operator==(const AttachedKeyboard&, const AttachedKeyboard&) = default;
};

struct AttachedKeyboards {
    std::vector<AttachedKeyboard> keyboards;
    // The one in front of the user: typed on last, else the first attached.
    std::optional<std::size_t> front;
    const AttachedKeyboard* frontKeyboard() const
    {
        return front && *front < keyboards.size() ? &keyboards[*front] : nullptr;
    }
    friend bool operator==(const AttachedKeyboards&, const AttachedKeyboards&) = default;
};

// A row being taught: the keys pressed so far, left to right.
struct RowLesson {
    struct Key {
        OwnKey key;         // absent code: skipped (the key sends nothing)
        std::string device; // the device it came from
        friend bool operator==(const Key&, const Key&) = default;
    };
    enum class State { listening, complete, cancelled, failed };
    std::vector<Key> keys;
    State state = State::listening;
    std::string error; // why it failed
    friend bool operator==(const RowLesson&, const RowLesson&) = default;
};

class KeyboardRows {
public:
    virtual ~KeyboardRows() = default;

    virtual AttachedKeyboards current() const = 0;
    // Sent whenever a keyboard comes or goes, its row changes or another one is typed on.
    virtual Subject<AttachedKeyboards>& changes() = 0;

    // Listens to every keyboard at once: each press goes to `onChange` instead of anywhere else;
    // Backspace steps back, Space skips, Escape cancels. Ends when the twelve keys are in, when
    // cancelled, or at `stopLesson`.
    virtual void startLesson(std::function<void(const RowLesson&)> onChange) = 0;
    virtual void stopLesson() = 0;
    // Stores the complete lesson's row and applies it at once; the error when it cannot.
    virtual std::optional<std::string> storeLesson() = 0;
    // Forgets the taught row of `keyboardId` (and of the devices taught with it).
    virtual std::optional<std::string> forget(const std::string& keyboardId) = 0;
};

} // namespace orvane::model
