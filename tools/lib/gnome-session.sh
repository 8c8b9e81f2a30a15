# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the scripts that start GNOME Shell headless (sourced, not run): a session of folders
# and buses of its own under a working folder, so that runs side by side share nothing. The
# sourcing script owns `pids` (an array of the processes to end, newest last) and ends them with
# gnome_stop.

# WORK: the XDG folders, HOME and GSettings (a keyfile there) of the session, exported.
gnome_environment() {
    export XDG_RUNTIME_DIR=$1/runtime HOME=$1/home XDG_DATA_HOME=$1/data
    export XDG_CONFIG_HOME=$1/config XDG_CACHE_HOME=$1/cache
    export XDG_DATA_DIRS=/usr/local/share:/usr/share XDG_SESSION_TYPE=wayland
    export XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1 GTK_A11Y=none
    unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
    mkdir -p "$XDG_RUNTIME_DIR" "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# WORK: a system and a session bus of the session's own (GNOME Shell 43 gives up without a system
# bus), exported. Nothing is started on demand, so a service GNOME Shell asks for is simply
# missing.
gnome_buses() {
    cat > "$1/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>custom</type>
  <listen>unix:dir=$1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
CONF
    local bus out
    for bus in DBUS_SYSTEM_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS; do
        out=$1/$bus
        dbus-daemon --config-file="$1/bus.conf" --nofork --nopidfile --print-address=3 \
            3>"$out" 2>>"$1/bus.log" &
        pids+=($!)
        for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
        [ -s "$out" ] || { echo "dbus-daemon did not start" >&2; cat "$1/bus.log" >&2; return 1; }
        export "$bus=$(head -n 1 "$out")"
    done
}

# WORK DISPLAY WIDTHxHEIGHT [OPTION...]: GNOME Shell, headless and without Xwayland (no X display
# number shared with the machine), as the Wayland display DISPLAY; its log in WORK/shell.log, its
# process in `shell`.
gnome_shell() {
    gnome-shell --headless --wayland --no-x11 --virtual-monitor "$3" --wayland-display="$2" \
        "${@:4}" > "$1/shell.log" 2>&1 &
    shell=$!
    pids+=("$shell")
}

# Ends the processes in `pids`, newest first, each given 3 s before it is killed.
gnome_stop() {
    local i pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    pids=()
}
