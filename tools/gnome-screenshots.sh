#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the preferences in GNOME Shell 43 on Wayland, headless, through Qt's Wayland plug-in:
# the table over made-up keyboards with the note GNOME without Orvane's extension shows, on a
# monitor at scale 1 and at scale 2 (Mutter's own scaling). GNOME Shell runs in its developer's
# "unsafe mode", which lets this script take the picture through the Shell's Screenshot interface
# and leave the overview it starts in; on a bus of its own, as tests/wayland/run-gnome.sh does.
# Needs gnome-shell, qt6-wayland. Usage: tools/gnome-screenshots.sh [BUILD_DIR] [SHOTS_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/dev}" && pwd)
shots=$(mkdir -p "${2:-docs/screenshots}" && cd "${2:-docs/screenshots}" && pwd)
preview=$build/tools/ui-preview/orvane-ui-preview
command -v gnome-shell >/dev/null || { echo "gnome-screenshots: gnome-shell is missing" >&2; exit 1; }
source tools/lib/gnome-session.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-gnome-shots-XXXXXX")
pids=()
trap 'gnome_stop; rm -rf "$work"' EXIT
ulimit -c 0 # GNOME Shell 43 may crash on SIGTERM: no core files

shell_call() { # OBJECT-PATH METHOD ARGUMENTS...
    gdbus call --session --dest "${2%.*}" --object-path "$1" --method "$2" "${@:3}"
}

shoot() { # scale, name
    local scale=$1 width=$((1400 * $1)) height=$((1000 * $1))
    gnome_environment "$work/session$scale"
    gnome_buses "$work/session$scale"
    local display=orvane-shots-$$-$scale
    gnome_shell "$work/session$scale" "$display" "${width}x$height" --unsafe-mode
    for _ in $(seq 150); do
        shell_call /org/gnome/Shell org.gnome.Shell.Eval "true" >/dev/null 2>&1 && break
        sleep 0.1
    done
    if [ "$scale" -ne 1 ]; then
        local serial
        serial=$(shell_call /org/gnome/Mutter/DisplayConfig org.gnome.Mutter.DisplayConfig.GetCurrentState |
            sed -n 's/^(uint32 \([0-9]*\),.*/\1/p')
        shell_call /org/gnome/Mutter/DisplayConfig org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig \
            "$serial" 1 "[(0, 0, $scale.0, 0, true, [('Meta-0', '${width}x$height@60.000', @a{sv} {})])]" \
            "@a{sv} {}" >/dev/null
    fi
    # The desktop as a user sees it once the session has started: no overview, no banner.
    shell_call /org/gnome/Shell org.gnome.Shell.Eval \
        "Main.overview.hide(); Main.messageTray._bannerBin.hide(); true" >/dev/null
    WAYLAND_DISPLAY=$display QT_QPA_PLATFORM=wayland \
        "$preview" preferences --keyboards --no-extension > "$work/preview$scale.log" 2>&1 &
    pids+=($!)
    sleep 6
    shell_call /org/gnome/Shell/Screenshot org.gnome.Shell.Screenshot.Screenshot false false \
        "$work/shot.png" >/dev/null
    cp "$work/shot.png" "$shots/$2"
    echo "$shots/$2"
    gnome_stop
}
shoot 1 ui-gnome-preferences@1x.png
shoot 2 ui-gnome-preferences@2x.png
