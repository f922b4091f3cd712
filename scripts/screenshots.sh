#!/usr/bin/env bash
# Writes every picture of the README into docs/ from the real program: its
# own X server, a fresh settings folder, and the keyboard, as a first-time
# user would see it.
#
# usage: bash scripts/screenshots.sh
#        PROGRAM=/usr/bin/Klimora-Vuvir bash scripts/screenshots.sh
#
# A new picture is one more shot_* function below and its name in SHOTS.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${TEST_PACKAGES[@]}"

DOCS="$ROOT/docs"
MAIN_TITLE="Klimora-Vuvir V 2.1"
SHOTS=(shot_main_window shot_simulation_docked shot_menu_datei shot_report shot_about shot_advice_map
    shot_cold_spot shot_series)

if [ -z "${PROGRAM:-}" ]; then
    if [ -f "$BUILD_DIR/CMakeCache.txt" ]; then
        cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target Klimora-Vuvir
    else
        build_program "$BUILD_DIR"
    fi
    PROGRAM="$BUILD_DIR/Klimora-Vuvir"
fi

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number to fd 3.
# -noreset: a program started while the server resets after its last client
# left could not connect.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
export DISPLAY

mkdir -p "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8

# retry MESSAGE COMMAND...: runs COMMAND until it succeeds, for 20 s at most.
retry() {
    local message=$1
    shift
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.2
    done
    echo "screenshots: $message" >&2
    return 1
}

# visible_window TITLE: prints the id of the visible window with exactly that title.
visible_window() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 | grep .
}

# An open menu has no title; it is the visible window of the popup menu type.
open_menu() {
    local id
    for id in $(xdotool search --onlyvisible --class Klimora-Vuvir 2>/dev/null); do
        if xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q POPUP_MENU; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

window_gone() { ! visible_window "$1" >/dev/null; }
menu_open() { open_menu >/dev/null; }
menu_gone() { ! open_menu >/dev/null; }

wait_window() { retry "no window \"$1\"" visible_window "$1"; }
wait_gone() { retry "window \"$1\" did not close" window_gone "$1"; }
wait_menu() { retry "the menu did not open" menu_open; }
wait_menu_gone() { retry "the menu did not close" menu_gone; }

# keys WINDOW KEY...: there is no window manager, so focus by hand.
keys() {
    local id=$1
    shift
    xdotool windowfocus --sync "$id"
    xdotool key --clearmodifiers "$@"
}

# A window is mapped before it has painted; give it a moment.
settle() { sleep 0.7; }

save_png() { convert "$1" -strip "$DOCS/$2"; }

shoot_window() { # WINDOW FILE
    import -window "$1" "$work/shot.png"
    save_png "$work/shot.png" "$2"
}

shoot_windows() { # FILE WINDOW...: the screen cut to the box around the windows
    local file=$1 left=100000 top=100000 right=0 bottom=0 X Y WIDTH HEIGHT SCREEN WINDOW
    shift
    for id in "$@"; do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        ((X < left)) && left=$X
        ((Y < top)) && top=$Y
        ((X + WIDTH > right)) && right=$((X + WIDTH))
        ((Y + HEIGHT > bottom)) && bottom=$((Y + HEIGHT))
    done
    import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" "$work/shot.png"
    save_png "$work/shot.png" "$file"
}

shot_main_window() {
    shoot_window "$main" main-window.png
}

shot_simulation_docked() {
    shoot_windows simulation-docked.png "$main" "$(wait_window Simulation)"
}

shot_menu_datei() {
    keys "$main" alt+d
    wait_menu
    settle
    shoot_windows menu-datei.png "$main"
    keys "$main" Escape
    wait_menu_gone
}

shot_report() {
    # "Exportiere &PDF" in "Datei", then the preview's print button by Ctrl+S.
    keys "$main" alt+d
    wait_menu
    xdotool key p
    local preview
    preview=$(wait_window "Klimora PDF Vorschau")
    settle
    keys "$preview" ctrl+s
    keys "$(wait_window "PDF exportieren")" ctrl+a
    xdotool type --delay 5 "$work/report.pdf"
    xdotool key Return
    wait_gone "Klimora PDF Vorschau"
    pdftoppm -png -r 60 -singlefile "$work/report.pdf" "$work/report"
    save_png "$work/report.png" report.png
}

shot_about() {
    # "Über" is the second entry of "Hilfe".
    keys "$main" alt+h
    wait_menu
    xdotool key Down Return
    local about
    about=$(wait_window "Über")
    settle
    shoot_window "$about" about.png
    keys "$about" Escape
    wait_gone "Über"
}

shot_advice_map() {
    # "Lüftungs&karte" in "&Simulation".
    keys "$main" alt+s
    wait_menu
    xdotool key k
    local map
    map=$(wait_window "Lüftungskarte")
    settle
    shoot_window "$map" advice-map.png
    keys "$map" Escape
    wait_gone "Lüftungskarte"
}

shot_cold_spot() {
    # "Kalte &Stellen…" in "&Simulation", at the simulation window's readings.
    keys "$main" alt+s
    wait_menu
    xdotool key s
    local window
    window=$(wait_window "Kalte Stellen — $MAIN_TITLE")
    settle
    shoot_window "$window" cold-spot.png
    keys "$window" Escape
    wait_gone "Kalte Stellen — $MAIN_TITLE"
}

shot_series() {
    # "Se&rie…" in "Datei", the six rooms of docs/Haus.csv by Ctrl+O, then
    # "&Karten schreiben": the window asks for the first card.
    keys "$main" alt+d
    wait_menu
    xdotool key r
    local series
    series=$(wait_window "Serie — $MAIN_TITLE")
    keys "$series" ctrl+o
    # From the user's own folder, so the status line shows no checkout's path.
    cp "$ROOT/docs/Haus.csv" "$HOME/Haus.csv"
    keys "$(wait_window "Serie öffnen")" ctrl+a
    xdotool type --delay 5 "$HOME/Haus.csv"
    xdotool key Return
    series=$(wait_window "Haus.csv — Serie — $MAIN_TITLE")
    keys "$series" alt+k
    settle
    shoot_window "$series" series.png
    keys "$series" alt+a ctrl+w
    wait_gone "Haus.csv — Serie — $MAIN_TITLE"
}

"$PROGRAM" &
program_pid=$!
main=$(wait_window "$MAIN_TITLE")
wait_window Simulation >/dev/null
settle

for shot in "${SHOTS[@]}"; do
    echo "screenshots: $shot"
    "$shot"
done

keys "$main" alt+x
wait "$program_pid"
program_pid=
echo "screenshots: written to $DOCS"
