#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The workspace check inside sway (headless, software rendering, no input devices, no Xwayland),
# where the windows come from the wlroots foreign-toplevel protocol. Everything lives in a folder
# of its own: sway's runtime folder and sockets, the session bus, HOME and the XDG folders, so that
# runs in parallel do not meet. sway refuses to run as root; as root it runs as "nobody" and the
# check, still root, reaches it through the socket's absolute path.
# Usage: tests/wayland/run-sway.sh ORVANE_WORKSPACE_CHECK ORVANE_TEST_WINDOW
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 ORVANE_WORKSPACE_CHECK ORVANE_TEST_WINDOW" >&2; exit 2; }
check=$(realpath "$1")
window=$(realpath "$2")
for tool in sway swaymsg dbus-run-session setpriv; do
    command -v "$tool" >/dev/null || { echo "run-sway: $tool is missing" >&2; exit 1; }
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/orvane-sway-XXXXXX")
chmod 711 "$dir" # sway's user only passes through to its own folder
sway_pid=
other_pid=
status=1
# shellcheck disable=SC2317 # run by the EXIT trap
finish() {
    set +e
    [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null
    if [ -n "$sway_pid" ]; then
        kill "$sway_pid" 2>/dev/null
        wait "$sway_pid" 2>/dev/null
    fi
    # Test windows the check could not stop (it writes their process ids when they start).
    if [ -f "$dir/data/orvane-test-window.starts" ]; then
        while read -r pid; do
            kill "$pid" 2>/dev/null || true
        done < "$dir/data/orvane-test-window.starts"
    fi
    if [ "$status" -ne 0 ] && [ -f "$dir/sway/sway.log" ]; then
        echo "--- sway's log ---" >&2
        cat "$dir/sway/sway.log" >&2
    fi
    rm -rf "$dir"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP

mkdir -p "$dir/sway" "$dir/runtime" "$dir/home" "$dir/data" "$dir/config"
chmod 700 "$dir/sway" "$dir/runtime"
# Xwayland would take a display number shared with every other X server on the machine.
printf 'xwayland disable\noutput HEADLESS-1 resolution 1024x768\n' > "$dir/sway/sway.conf"
as_sway=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$dir/sway"
    as_sway=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
"${as_sway[@]}" env -i PATH="$PATH" HOME="$dir/sway" XDG_RUNTIME_DIR="$dir/sway" \
    XDG_CONFIG_HOME="$dir/sway" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway --config "$dir/sway/sway.conf" > "$dir/sway/sway.log" 2>&1 &
sway_pid=$!

socket=
for _ in $(seq 100); do
    socket=$(find "$dir/sway" -maxdepth 1 -type s -name 'wayland-*' | head -n 1)
    [ -n "$socket" ] && break
    kill -0 "$sway_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$socket" ]; then
    echo "run-sway: sway did not start" >&2
    exit 1
fi

# The check, the windows it starts and the other application see only this session.
session=(env -i PATH="$PATH" HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime"
    XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config" XDG_DATA_DIRS=/usr/local/share:/usr/share
    XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway WAYLAND_DISPLAY="$socket"
    QT_QPA_PLATFORM=wayland ${ASAN_OPTIONS+ASAN_OPTIONS="$ASAN_OPTIONS"}
    ${UBSAN_OPTIONS+UBSAN_OPTIONS="$UBSAN_OPTIONS"} ${LSAN_OPTIONS+LSAN_OPTIONS="$LSAN_OPTIONS"})

# sway has no minimised state: a hidden application leaves the front to the one in front before
# it, so one is open already, as on any desktop in use.
"${session[@]}" "$window" "$dir/other.starts" orvane-other-window > "$dir/other.log" 2>&1 &
other_pid=$!
ipc=$(find "$dir/sway" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n 1)
for _ in $(seq 100); do
    swaymsg -s "$ipc" -t get_tree 2>/dev/null | grep -q '"app_id": "orvane-other-window"' && break
    sleep 0.1
done

"${session[@]}" dbus-run-session -- "$check" "$window" && status=0
exit "$status"
