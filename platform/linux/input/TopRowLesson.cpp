// SPDX-License-Identifier: GPL-3.0-or-later
#include "TopRowLesson.h"

#include <linux/input.h>

#include <algorithm>

namespace orvane::platform {
namespace {

// A release less than 15 ms after its press marks that key as instant.
constexpr std::chrono::microseconds instantRelease{15'000};

enum class Step { key, back, skip, cancel, none };

Step stepOf(int code)
{
    switch (code) {
    case KEY_ESC:
        return Step::cancel;
    case KEY_BACKSPACE:
        return Step::back;
    case KEY_SPACE:
        return Step::skip;
    // Modifiers and Fn never fill a position and never act as a step.
    case KEY_FN:
    case KEY_LEFTSHIFT:
    case KEY_RIGHTSHIFT:
    case KEY_LEFTCTRL:
    case KEY_RIGHTCTRL:
    case KEY_LEFTALT:
    case KEY_RIGHTALT:
    case KEY_LEFTMETA:
    case KEY_RIGHTMETA:
        return Step::none;
    default:
        // Mouse and joystick buttons are no top-row keys.
        return code >= BTN_MISC && code < KEY_OK ? Step::none : Step::key;
    }
}

} // namespace

TopRowLesson::Change TopRowLesson::take(const DeviceId& device, int code, int value,
                                        std::chrono::microseconds at)
{
    // Once the lesson is cancelled, every event is ignored. Codes outside the evdev key range are
    // ignored as well.
    if (m_isCancelled || code < 0 || code >= KEY_CNT)
        return Change::none;
    // Releases are handled before the completeness check, so a quick release of the twelfth key
    // can still mark it instant.
    if (value == 0) {
        // Only the release of the press that added the last key counts. Backspace and Space clear
        // m_lastPress, so a late release after them changes nothing.
        const bool isLastKey = m_lastPress && m_lastPress->device == device &&
                               m_lastPress->code == code && !m_keys.empty() && m_keys.back() &&
                               m_keys.back()->device == device && m_keys.back()->code == code;
        const bool isInstant = isLastKey && at - m_lastPress->at < instantRelease;
        if (isLastKey)
            m_lastPress.reset();
        // Reaching back() here is guarded, because isInstant implies isLastKey and therefore a
        // non-empty list.
        if (!isInstant || m_keys.back()->isInstant)
            return Change::none;
        m_keys.back()->isInstant = true;
        return Change::markedInstant;
    }
    // Repeats (value 2) and any press after the twelfth key are ignored.
    if (value != 1 || isComplete())
        return Change::none;
    switch (stepOf(code)) {
    case Step::cancel:
        m_isCancelled = true;
        return Change::cancelled;
    case Step::back:
        // Backspace on an empty lesson does nothing.
        if (m_keys.empty())
            return Change::none;
        m_keys.pop_back();
        m_lastPress.reset();
        return Change::removed;
    case Step::skip:
        m_keys.emplace_back();
        m_lastPress.reset();
        return Change::skipped;
    case Step::key:
        m_keys.emplace_back(TaughtKey{device, code, false});
        m_lastPress = Press{device, code, at};
        return Change::added;
    case Step::none:
        break;
    }
    return Change::none;
}

std::optional<TaughtRow> TopRowLesson::row() const
{
    if (!isComplete())
        return std::nullopt;
    TaughtRow row;
    // Complete means exactly twelve entries, so the copy fills every position.
    std::copy(m_keys.begin(), m_keys.end(), row.keys.begin());
    return row;
}

} // namespace orvane::platform
