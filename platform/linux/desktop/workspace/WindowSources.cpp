// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowSources.h"

#include "GnomeShellWindows.h"
#include "KWinScriptWindows.h"
#include "WlrToplevels.h"
#include "X11Windows.h"

#include <cstdlib>
#include <string_view>

namespace orvane::platform {

namespace {

// Reads an environment variable, with an unset one read as empty so callers test a single case.
std::string_view environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace

ChosenWindowSource connectWindowSource()
{
    // Any non-empty WAYLAND_DISPLAY counts as Wayland; X11 is tried only without it, and a failed
    // X11 connection does not fall back to the Wayland sources.
    const bool isWayland = !environment("WAYLAND_DISPLAY").empty();
    if (!isWayland) {
        if (auto x11 = X11Windows::connect())
            return {std::move(x11), "X11", {}};
        return {
            nullptr, {}, "neither a Wayland display nor an X11 window manager that follows EWMH"};
    }
    // The order decides the choice: KWin's script, then GNOME Shell's extension, then wlroots'
    // protocol, and the first that connects is kept.
    if (auto kwin = KWinScriptWindows::connect())
        return {std::move(kwin), "KWin", {}};
    if (auto gnome = GnomeShellWindows::connect())
        return {std::move(gnome), "GNOME Shell", {}};
    // Any other compositor that lists its windows through wlroots' protocol (sway, labwc, Wayfire,
    // Hyprland, niri).
    if (auto wlroots = WlrToplevels::connect())
        return {std::move(wlroots), "wlroots", {}};
    return {nullptr, {}, "this Wayland desktop offers no way to tell which window is active"};
}

// Asks only the session bus, so nothing is connected or loaded here.
bool isKWinSession()
{
    return KWinScriptWindows::isOnSessionBus();
}

} // namespace orvane::platform
