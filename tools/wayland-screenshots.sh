#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the preferences on a real Wayland compositor: sway with its headless backend, Qt on
# its Wayland plug-in (qt6-wayland), grim taking the picture: the preferences over made-up
# keyboards, with the note GNOME without Orvane's extension shows, at scale 1 and 2, and the
# teaching dialog at scale 2. sway will not run as root, so as root this runs it
# as USER (default: a user "orvane-shots", created when missing). Needs sway, grim, qt6-wayland.
# Usage: tools/wayland-screenshots.sh [BUILD_DIR] [SHOTS_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/dev}" && pwd)
shots=$(mkdir -p "${2:-docs/screenshots}" && cd "${2:-docs/screenshots}" && pwd)
preview=$build/tools/ui-preview/orvane-ui-preview
for tool in sway grim swaymsg; do
    command -v "$tool" >/dev/null || { echo "wayland-screenshots: $tool is missing" >&2; exit 1; }
done
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    user=${USER_FOR_SWAY:-orvane-shots}
    id "$user" >/dev/null 2>&1 || useradd -m "$user"
fi
home=$(getent passwd "$user" | cut -d: -f6)
runtime=$(mktemp -d)
chown "$user" "$runtime"
chmod 700 "$runtime"
as_user() { # runs a command in the compositor's session
    local sock
    sock=$(find "$runtime" -maxdepth 1 -name "sway-ipc.*.sock" | head -n 1)
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$user" -- env XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$sock" \
            HOME="$home" XDG_CONFIG_HOME="$runtime/config" "$@"
    else
        env XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$sock" \
            XDG_CONFIG_HOME="$runtime/config" "$@"
    fi
}
printf 'output HEADLESS-1 resolution 1400x1000 scale 1\ndefault_border normal\n' > "$runtime/sway.conf"
chmod 644 "$runtime/sway.conf"
as_user env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$runtime/sway.conf" > "$runtime/sway.log" 2>&1 &
sway_pid=$!
trap 'kill $sway_pid 2>/dev/null || true; pkill -u "$user" -x sway 2>/dev/null || true; rm -rf "$runtime"' EXIT
for _ in $(seq 50); do [ -S "$runtime/wayland-1" ] && break; sleep 0.1; done
[ -S "$runtime/wayland-1" ] || { cat "$runtime/sway.log" >&2; echo "wayland-screenshots: sway did not start" >&2; exit 1; }

shoot() { # scale, view (with its options), name
    as_user swaymsg output HEADLESS-1 scale "$1" resolution $((1400 * $1))x$((1000 * $1)) >/dev/null
    # shellcheck disable=SC2086 # the view's options are words of their own
    as_user env QT_QPA_PLATFORM=wayland "$preview" $2 > "$runtime/preview.log" 2>&1 &
    local viewer=$!
    sleep 5
    as_user grim "$runtime/shot.png"
    # runuser does not pass the signal on: the preview itself is stopped, so that the next
    # picture does not share the screen with it.
    pkill -u "$user" -x orvane-ui-previ 2>/dev/null || true
    kill "$viewer" 2>/dev/null || true
    wait "$viewer" 2>/dev/null || true
    cp "$runtime/shot.png" "$shots/$3"
    echo "$shots/$3"
}
shoot 1 "preferences --keyboards --no-extension" ui-sway-preferences@1x.png
shoot 2 "preferences --keyboards --no-extension" ui-sway-preferences@2x.png
shoot 2 teach ui-sway-teach@2x.png
