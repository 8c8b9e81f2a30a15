// SPDX-License-Identifier: GPL-3.0-or-later
// How far the desktop lets Orvane switch applications. A key bound to an application always opens
// it (or brings its window forward); it hides the application when it is in front only where the
// desktop tells which application that is.
#pragma once

namespace orvane::model {

enum class AppSwitching {
    unknown,             // not found out yet
    full,                // open, bring forward and hide
    needsGnomeExtension, // GNOME Shell without Orvane's extension enabled: open only
    openOnly,            // the desktop tells nothing: open only
};

} // namespace orvane::model
