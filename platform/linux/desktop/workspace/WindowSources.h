// SPDX-License-Identifier: GPL-3.0-or-later
// Picks, at run time, the way this session tells Orvane about its windows: the X11 window
// manager's EWMH properties, a wlroots compositor's foreign-toplevel protocol, a KWin script, or
// Orvane's GNOME Shell extension.
#pragma once

#include "WindowSource.h"

#include <memory>
#include <string>

namespace orvane::platform {

struct ChosenWindowSource {
    std::unique_ptr<WindowSource> source; // null when nothing answers
    std::string name;                     // for the log: "X11", "wlroots", "KWin", "GNOME Shell"
    std::string whyNone;                  // for the log, when source is null
};

// Connects on the calling thread; the source is used on that thread from then on.
ChosenWindowSource connectWindowSource();

// Whether connectWindowSource() would take KWin's way, found without loading Orvane's script:
// KWin keeps one at a time, so a check beside a running Orvane must not replace that one's.
bool isKWinSession();

} // namespace orvane::platform
