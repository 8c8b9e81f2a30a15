#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The workspace inside GNOME Shell, headless (gnome-shell --headless --wayland, software rendering,
# no Xwayland), with Orvane's extension installed but off: the check must first see that the
# extension is needed, then, once this script has enabled it through the Shell's own
# org.gnome.Shell.Extensions.EnableExtension, toggle the test window through it.
#
# Usage: run-gnome.sh CHECK TEST-WINDOW, with ORVANE_GNOME_SHELL_EXTENSION naming the built
# extension's folder (tests/wayland/CMakeLists.txt sets it). Everything lives in a folder of its
# own: private system and session buses (GNOME Shell 43 gives up without a system bus), runtime
# directory, home, data and configuration (GSettings in a keyfile there), so that runs in parallel
# share nothing. Works as root, as CI runs it.
set -euo pipefail
check=$1
window=$2
extension=${ORVANE_GNOME_SHELL_EXTENSION:?the built extension folder (orvane@orvane.dev)}
uuid=orvane@orvane.dev
for tool in gnome-shell dbus-daemon gdbus; do
    command -v "$tool" >/dev/null || { echo "run-gnome: $tool is missing" >&2; exit 1; }
done

# shellcheck source=../../tools/lib/gnome-session.sh
source "$(dirname "$0")/../../tools/lib/gnome-session.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-gnome-XXXXXX")
pids=()
status=1
finish() {
    # The test windows the check started, should it not have stopped them itself.
    if [ -f "$work/data/orvane-test-window.starts" ]; then
        while read -r pid; do kill "$pid" 2>/dev/null || true; done \
            < "$work/data/orvane-test-window.starts"
    fi
    gnome_stop
    if [ "$status" -ne 0 ]; then
        echo "---- gnome-shell's log ----"
        cat "$work/shell.log" 2>/dev/null || true
        echo "---- end of gnome-shell's log ----"
    fi
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM
ulimit -c 0 # GNOME Shell 43 may crash on SIGTERM: no core files

gnome_environment "$work"
mkdir -p "$XDG_DATA_HOME/gnome-shell/extensions"
cp -r "$extension" "$XDG_DATA_HOME/gnome-shell/extensions/$uuid"
# The test application is installed before the session starts, as applications are: GNOME Shell
# then names its window's application itself (the check writes the same file again).
mkdir -p "$XDG_DATA_HOME/applications"
printf '[Desktop Entry]\nType=Application\nName=Orvane Test Window\nExec=%s %s\n' \
    "$(realpath "$window")" "$XDG_DATA_HOME/orvane-test-window.starts" \
    > "$XDG_DATA_HOME/applications/orvane-test-window.desktop"

gnome_buses "$work" || exit 1

display=orvane-gnome-$$
started=$(date +%s%N)
gnome_shell "$work" "$display" 1280x800

extension_state() { # GNOME Shell's state of the extension (1 enabled, 2 disabled, 6 loaded), or ""
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.gnome.Shell.Extensions.GetExtensionInfo "$uuid" 2>/dev/null |
        sed -n "s/.*'state': <\([0-9]*\)\.0>.*/\1/p" || true
}
# The Shell has loaded its extensions once it knows Orvane's.
state=
for _ in $(seq 300); do
    kill -0 "$shell" 2>/dev/null || { echo "run-gnome: gnome-shell stopped" >&2; exit 1; }
    state=$(extension_state)
    [ -n "$state" ] && break
    sleep 0.1
done
[ -n "$state" ] || { echo "run-gnome: GNOME Shell did not load its extensions" >&2; exit 1; }
[ "$state" != 1 ] || { echo "run-gnome: the extension is enabled before the test enables it" >&2; exit 1; }
echo "GNOME Shell up in $(( ($(date +%s%N) - started) / 1000000 )) ms; extension state $state"

export WAYLAND_DISPLAY=$display QT_QPA_PLATFORM=wayland
"$check" "$window" --expect-extension-missing > "$work/check.out" 2>&1 &
pids+=($!)
checker=$!
for _ in $(seq 300); do
    grep -q "waiting for the extension" "$work/check.out" && break
    kill -0 "$checker" 2>/dev/null || break
    sleep 0.1
done
if grep -q "waiting for the extension" "$work/check.out"; then
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.gnome.Shell.Extensions.EnableExtension "$uuid" >/dev/null
fi
check_status=0
wait "$checker" || check_status=$?
cat "$work/check.out"
echo "extension state at the end: $(extension_state)"
echo "run-gnome: $(( ($(date +%s%N) - started) / 1000000 )) ms from GNOME Shell's start"
status=$check_status
exit "$status"
