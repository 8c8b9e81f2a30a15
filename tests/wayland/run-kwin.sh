#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs orvane_workspace_check in a headless KWin (kwin_wayland --virtual, Plasma 5.27 on Debian 12)
# with a session bus, runtime folder, home and XDG folders of its own below a temporary folder,
# so that runs in parallel never meet. Stops everything it started on exit and prints KWin's log
# when the check fails. Works as root.
#
# Usage: run-kwin.sh WORKSPACE-CHECK TEST-WINDOW
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: run-kwin.sh WORKSPACE-CHECK TEST-WINDOW" >&2; exit 2; }
check=$(realpath "$1")
window=$(realpath "$2")
kwin=$(command -v kwin_wayland || true)
[ -n "$kwin" ] || { echo "run-kwin: kwin_wayland is missing (package kwin-wayland)" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/orvane-kwin.XXXXXX")
bus_pid=
kwin_pid=
check_pid=
status=1
# shellcheck disable=SC2317 # run by the EXIT trap
finish() {
    set +e
    [ -n "$check_pid" ] && kill "$check_pid" 2>/dev/null
    if [ -n "$kwin_pid" ]; then
        kill "$kwin_pid" 2>/dev/null
        wait "$kwin_pid" 2>/dev/null
    fi
    # Test windows leave with KWin's socket; any the check started and could not stop go here.
    while read -r pid; do
        kill "$pid" 2>/dev/null
    done 2>/dev/null <"$tmp/home/.local/share/orvane-test-window.starts"
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
    if [ "$status" -ne 0 ]; then
        echo "--- KWin's log ---" >&2
        cat "$tmp/kwin.log" >&2 2>/dev/null || true
        echo "--- end of KWin's log ---" >&2
    fi
    rm -rf "$tmp"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP

export HOME=$tmp/home
export XDG_RUNTIME_DIR=$tmp/runtime
export XDG_CONFIG_HOME=$tmp/home/.config
export XDG_DATA_HOME=$tmp/home/.local/share
export XDG_CACHE_HOME=$tmp/home/.cache
export XDG_CURRENT_DESKTOP=KDE
export XDG_SESSION_TYPE=wayland
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS

# Debian gives kwin_wayland the file capability CAP_SYS_RESOURCE; where the bounding set lacks it
# (a container), the kernel refuses to run the file. A copy carries no capability and runs the same.
if ! "$kwin" --version >/dev/null 2>&1; then
    cp "$kwin" "$tmp/kwin_wayland"
    kwin=$tmp/kwin_wayland
fi

# A bus of its own; forked, so that its address is known once it listens.
{ read -r DBUS_SESSION_BUS_ADDRESS && read -r bus_pid; } < <(
    dbus-daemon --session --fork --print-address=1 --print-pid=1 2>"$tmp/dbus.log")
export DBUS_SESSION_BUS_ADDRESS
[ -n "$bus_pid" ] || { echo "run-kwin: dbus-daemon did not start" >&2; cat "$tmp/dbus.log" >&2; exit 1; }

socket=wayland-orvane
"$kwin" --virtual --socket "$socket" --width 1024 --height 768 --no-lockscreen \
    --no-global-shortcuts --no-kactivities >"$tmp/kwin.log" 2>&1 &
kwin_pid=$!

# Ready once its scripting interface answers on the bus (it takes its name a little earlier).
ready=false
for _ in $(seq 200); do
    if gdbus introspect --session --dest org.kde.KWin --object-path /Scripting 2>/dev/null |
        grep -q loadScript; then
        ready=true
        break
    fi
    kill -0 "$kwin_pid" 2>/dev/null || break
    sleep 0.1
done
if ! $ready; then
    echo "run-kwin: KWin did not start" >&2
    exit 1
fi

export WAYLAND_DISPLAY=$socket
export QT_QPA_PLATFORM=wayland
# In the background, so that a signal to this script is handled at once rather than after it.
"$check" "$window" &
check_pid=$!
if wait "$check_pid"; then
    status=0
fi
check_pid=
exit $status
