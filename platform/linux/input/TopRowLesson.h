// SPDX-License-Identifier: GPL-3.0-or-later
// Teaching a top row: the user presses the twelve keys from left to right on whichever devices
// carry them. Backspace steps back, Space skips a key that sends nothing, Escape cancels; a
// release that follows its press within a few milliseconds marks a device that sends both together
// (no long press possible). Used by orvanectl toprow learn and by the input thread while the
// preferences teach a row.
#pragma once

#include "TaughtRows.h"

#include <chrono>
#include <optional>
#include <vector>

namespace orvane::platform {

class TopRowLesson {
public:
    enum class Change { none, added, skipped, removed, markedInstant, cancelled };

    // One key event (press 1, release 0; repeats are ignored) of `device`, stamped `at`.
    Change take(const DeviceId& device, int code, int value, std::chrono::microseconds at);

    // The keys so far, left to right; absent where one was skipped.
    const std::vector<std::optional<TaughtKey>>& keys() const noexcept { return m_keys; }
    bool isComplete() const noexcept { return m_keys.size() == TaughtRow{}.keys.size(); }
    bool isCancelled() const noexcept { return m_isCancelled; }
    // The row, once complete.
    std::optional<TaughtRow> row() const;

private:
    struct Press {
        DeviceId device;
        int code = 0;
        std::chrono::microseconds at{};
    };
    std::vector<std::optional<TaughtKey>> m_keys;
    std::optional<Press> m_lastPress;
    bool m_isCancelled = false;
};

} // namespace orvane::platform
