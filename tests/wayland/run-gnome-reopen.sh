#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Opening Orvane again from GNOME Shell brings its preferences to the front. Inside headless GNOME
# Shell 43 (its unsafe mode lets this script ask it to activate or launch an application, as its
# dash and menus do), with Orvane's extension telling which window has the focus: Orvane runs with
# its preferences open and another application's window in front. The Shell raises the preferences
# itself when it knows them; a second start carrying the Shell's startup id (GLib 2.74 passes on
# DESKTOP_STARTUP_ID only, and only for entries that ask for startup notification) hands it to the
# first, which raises them; a start without a token must not. Closed preferences come to the front
# token or not (Mutter focuses a window as it maps).
#
# Usage: run-gnome-reopen.sh ORVANE TEST-SHELL TEST-WINDOW, with ORVANE_GNOME_SHELL_EXTENSION
# naming the built extension's folder. TEST-SHELL (orvane-test-shell) is the first Orvane, given
# access by a file; the second start is the real ORVANE. A session of its own, as in run-gnome.sh.
set -euo pipefail
orvane=$(realpath "$1")
first_orvane=$(realpath "$2")
window=$(realpath "$3")
extension=${ORVANE_GNOME_SHELL_EXTENSION:?the built extension folder (orvane@orvane.dev)}
uuid=orvane@orvane.dev
for tool in gnome-shell dbus-daemon gdbus; do
    command -v "$tool" >/dev/null || { echo "run-gnome-reopen: $tool is missing" >&2; exit 1; }
done

# shellcheck source=../../tools/lib/gnome-session.sh
source "$(dirname "$0")/../../tools/lib/gnome-session.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-gnome-reopen-XXXXXX")
pids=()
status=1
finish() {
    gnome_stop
    if [ "$status" -ne 0 ]; then
        for log in shell.log first.log; do
            echo "---- $log ----"
            cat "$work/$log" 2>/dev/null || true
        done
    fi
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM
ulimit -c 0 # GNOME Shell 43 may crash on SIGTERM: no core files
fail() { echo "run-gnome-reopen: $*" >&2; exit 1; }

gnome_environment "$work"
mkdir -p "$XDG_DATA_HOME/gnome-shell/extensions" "$XDG_DATA_HOME/applications" \
    "$XDG_CONFIG_HOME/orvane"
cp -r "$extension" "$XDG_DATA_HOME/gnome-shell/extensions/$uuid"
# A user who has read the guide and the note on the missing tray: Orvane opens no window itself.
printf '{"firstRun":"false"}\n' > "$XDG_CONFIG_HOME/orvane/settings.json"
printf '[shown]\nnoTray=true\n' > "$XDG_CONFIG_HOME/orvane/notices.ini"
# Orvane as installed, through a wrapper that notes what the launcher put in its environment.
cat > "$work/orvane-launched" <<SCRIPT
#!/bin/sh
printf 'XDG_ACTIVATION_TOKEN=%s DESKTOP_STARTUP_ID=%s\n' "\${XDG_ACTIVATION_TOKEN-unset}" \\
    "\${DESKTOP_STARTUP_ID-unset}" >> "$work/launches"
exec "$orvane" "\$@"
SCRIPT
chmod +x "$work/orvane-launched"
# Orvane's own desktop file (StartupNotify=false), and a copy that asks for startup notification:
# only for such an entry does GLib 2.74 pass a token (DESKTOP_STARTUP_ID) on.
apps=$XDG_DATA_HOME/applications
entry=$(dirname "$0")/../../resources/linux/orvane.desktop
sed "s|^Exec=.*|Exec=$work/orvane-launched|" "$entry" > "$apps/orvane.desktop"
sed "s/^StartupNotify=.*/StartupNotify=true/; \$aNoDisplay=true" \
    "$apps/orvane.desktop" > "$apps/orvane-notify.desktop"
grep -qx StartupNotify=true "$apps/orvane-notify.desktop" ||
    fail "orvane.desktop has no StartupNotify line"
printf '[Desktop Entry]\nType=Application\nName=Orvane Test Window\nExec=%s %s\n' \
    "$window" "$work/test-window.starts" > "$XDG_DATA_HOME/applications/orvane-test-window.desktop"

gnome_buses "$work" || exit 1
display=orvane-reopen-$$
gnome_shell "$work" "$display" 1280x800 --unsafe-mode

shell_eval() { # JS: its result as the Shell gives it, or "" when it failed
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.gnome.Shell.Eval "$1" 2>/dev/null | sed -n "s/^(true, '\(.*\)')$/\1/p"
}
for _ in $(seq 300); do
    kill -0 "$shell" 2>/dev/null || fail "gnome-shell stopped"
    [ "$(shell_eval 1)" = 1 ] && break
    sleep 0.1
done
[ "$(shell_eval 1)" = 1 ] || fail "GNOME Shell did not answer"
# The desktop as after log-in, once the Shell's start-up has shown and left the overview (windows
# get no focus while it shows).
desktop_shows() {
    [ "$(shell_eval "if (!Main.layoutManager._startingUp) Main.overview.hide();
        !Main.layoutManager._startingUp && !Main.overview.visible")" = true ]
}
gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.gnome.Shell.Extensions.EnableExtension "$uuid" >/dev/null

state() { # the extension's GetState: (focus, [(id, app id, class, instance)...])
    gdbus call --session --dest org.gnome.Shell --object-path /dev/orvane/Shell/Windows \
        --method dev.orvane.Shell.Windows.GetState 2>/dev/null || true
}
window_of() { # APP-ID: the id of its window, or ""
    # gdbus types the first number of the list only
    state | grep -o "(\(uint64 \)\?[0-9]*, '$1'" | head -n 1 |
        sed 's/^(\(uint64 \)\?\([0-9]*\),.*/\2/'
}
focused() { state | sed -n 's/^(uint64 \([0-9]*\),.*/\1/p'; }
wait_for() { # DESCRIPTION COMMAND...: until COMMAND succeeds, for up to 10 s
    local what=$1
    shift
    for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
    fail "$what (state: $(state))"
}
has_window() { [ -n "$(window_of "$1")" ]; }
has_focus() { [ -n "$(window_of "$1")" ] && [ "$(focused)" = "$(window_of "$1")" ]; }
answers() { [ -n "$(state)" ]; }
wait_for "the extension did not answer" answers
wait_for "the overview did not leave" desktop_shows

export WAYLAND_DISPLAY=$display QT_QPA_PLATFORM=wayland
# Under the sanitizers, Orvane's own leaks are found, not those of Qt's Wayland plug-in at exit.
suppressions=$(realpath "$(dirname "$0")/../lsan-qt-wayland.supp")
export LSAN_OPTIONS="suppressions=$suppressions:fast_unwind_on_malloc=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
touch "$work/access"
ORVANE_TEST_ACCESS_FILE=$work/access "$first_orvane" > "$work/first.log" 2>&1 &
pids+=($!)
first=$!
sockets() {
    kill -0 "$first" 2>/dev/null || fail "the first Orvane ended"
    [ -S "$XDG_RUNTIME_DIR/orvane.socket" ]
}
wait_for "the first Orvane did not start" sockets
# A start from a terminal or a script: no token of any kind.
start_untokened() {
    env -u XDG_ACTIVATION_TOKEN -u DESKTOP_STARTUP_ID "$orvane" >> "$work/second.log" 2>&1 ||
        fail "a second start without a token did not exit 0"
}
# A start as the Shell makes it: GIO launches the desktop file in the Shell's own launch context
# (Mutter's startup sequence, if the entry asks for one), stamped with the time of the click that
# asked for it, which is later than anything else the user did.
start_from_shell() { # DESKTOP-FILE
    [ "$(shell_eval "Gio.DesktopAppInfo.new('$1').launch([],
        global.create_app_launch_context(global.display.get_current_time_roundtrip(), -1))")" = \
        true ] || fail "the Shell did not launch Orvane"
}
activate() { # APP-ID
    gdbus call --session --dest org.gnome.Shell --object-path /dev/orvane/Shell/Windows \
        --method dev.orvane.Shell.Windows.Activate "$(window_of "$1")" >/dev/null
}
close_preferences() { # as the title bar's close button does; Orvane hides them and lives on
    local id
    id=$(window_of orvane.desktop)
    shell_eval "global.get_window_actors().map(a => a.meta_window).find(w => w.get_id() == $id)\
.delete(global.get_current_time()); true" >/dev/null
    wait_for "the preferences did not close" no_preferences
}
no_preferences() { [ -z "$(window_of orvane.desktop)" ]; }
focused_app() {
    state | grep -o "(\(uint64 \)\?$(focused), '[^']*'" | sed "s/.*, //"
}
heard() { # COUNT: the first Orvane has heard of COUNT starts after its own
    local count
    for _ in $(seq 50); do
        count=$(grep -c '^App reopen$' "$work/first.log" || true)
        [ "$count" -ge "$1" ] && return 0
        sleep 0.1
    done
    fail "the first Orvane heard of $count starts, not $1"
}

start_untokened
heard 1
wait_for "the preferences did not open" has_window orvane.desktop
"$window" "$work/test-window.starts" > "$work/test-window.log" 2>&1 &
pids+=($!)
wait_for "the test window did not get the focus" has_focus orvane-test-window.desktop
echo "preferences open, test window in front: $(state)"

# The preferences behind the test window. What the dash and the applications grid do: the Shell
# raises a running application's window itself, starting nothing (at the click's time).
app_activate() {
    [ "$(shell_eval "Shell.AppSystem.get_default().lookup_app('orvane.desktop')
        .activate_full(-1, global.display.get_current_time_roundtrip()); true")" = true ] ||
        fail "the Shell did not activate Orvane"
}
app_activate
wait_for "the Shell did not raise the preferences" has_focus orvane.desktop
[ ! -e "$work/launches" ] || fail "the Shell started Orvane again for a window it has"
echo "preferences behind, the Shell's activation: the Shell raises them itself"
activate orvane-test-window.desktop
wait_for "the test window did not get the focus back" has_focus orvane-test-window.desktop

# Only a start that carries a token may raise them (Mutter keeps the focus where the user put it
# otherwise).
start_untokened
heard 2
sleep 2
has_focus orvane-test-window.desktop ||
    fail "a start without a token took the focus: the check below would not show the token's part"
echo "preferences behind, start without a token: the test window keeps the focus"
start_from_shell orvane-notify.desktop
wait_for "a start with the Shell's startup id did not bring the preferences to the front" \
    has_focus orvane.desktop
heard 3
echo "preferences behind, start with the Shell's startup id: the preferences have the focus"

# Closed preferences: the Shell knows no window of Orvane's and starts it; Mutter focuses a window
# as it maps, token or not.
close_preferences
activate orvane-test-window.desktop
wait_for "the test window did not get the focus back" has_focus orvane-test-window.desktop
app_activate
wait_for "the Shell's activation did not open the preferences in front" has_focus orvane.desktop
heard 4
echo "preferences closed, the Shell's activation: the preferences have the focus"
close_preferences
start_untokened
heard 5
sleep 2
echo "preferences closed, start without a token: focus on $(focused_app) (the token plays no part)"

echo "what the Shell's starts (startup notification asked for, then orvane.desktop) found:"
cat "$work/launches"
[ "$(grep -c . "$work/launches")" = 2 ] || fail "the Shell did not start Orvane twice"
no_token='^XDG_ACTIVATION_TOKEN=(unset)? DESKTOP_STARTUP_ID=(unset)?$'
! head -n 1 "$work/launches" | grep -qE "$no_token" ||
    fail "the start asking for startup notification had no token"
status=0
