// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowSources.h"

#include "GnomeShellWindows.h"
#include "X11Windows.h"

#include <cstdlib>
#include <string_view>

namespace orvane::platform {

namespace {

std::string_view environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace

ChosenWindowSource connectWindowSource()
{
    const bool isWayland = !environment("WAYLAND_DISPLAY").empty();
    if (!isWayland) {
        if (auto x11 = X11Windows::connect())
            return {std::move(x11), "X11", {}};
        return {
            nullptr, {}, "the X11 window manager does not follow EWMH (or there is no display)"};
    }
    if (auto gnome = GnomeShellWindows::connect())
        return {std::move(gnome), "GNOME Shell", {}};
    return {nullptr, {}, "this Wayland desktop offers no way to tell which window is active"};
}

} // namespace orvane::platform
