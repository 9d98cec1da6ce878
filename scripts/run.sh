#!/usr/bin/env bash
# Builds Mirvak (preset "release", into build/), puts the executable in the user's program
# folder (~/Mirvak, or MIRVAK_HOME) and starts it there. The note slots live beside the
# executable and the other files in the working folder, so everything the user types stays
# in that one folder: a rebuild or a deleted build/ loses nothing. Without a display the
# program runs under xvfb-run. The logo goes into the user's icon theme.
#
# Sourced (". scripts/run.sh"), it only defines its steps, so tests can run them one by one.
set -euo pipefail
here="$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)"
. "$here/scripts/deps.sh"

has_display() {
    [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]
}

build_program() {
    local packages=("${BUILD_PACKAGES[@]}")
    has_display || packages+=(xvfb xauth)
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || packages+=(dbus-daemon)
    install_missing "${packages[@]}"
    (cd -- "$here" && cmake --preset release >/dev/null && cmake --build --preset release --target mirvak)
}

# replace_file SOURCE FOLDER NAME: copies SOURCE to FOLDER/NAME through a fresh temporary of
# our own in FOLDER (made by mktemp, so nothing planted there is written through), so
# FOLDER/NAME is at every moment either the old file or the whole new one. MODE, when given,
# is set on that temporary only: nothing this command did not create changes its mode. A
# program running from the old file keeps its copy. Paths are never taken from a command
# substitution, which would drop a trailing line break.
replace_file() {
    local source="$1" folder="$2" name="$3" mode="${4:-}"
    local temp
    temp="$(mktemp -- "$folder/.$name.new-XXXXXX")" || return 1
    if ! cp -- "$source" "$temp" || { [ -n "$mode" ] && ! chmod -- "$mode" "$temp"; } \
        || ! mv -fT -- "$temp" "$folder/$name"; then
        rm -f -- "$temp"
        return 1
    fi
}

# place_program BUILD HOME: the executable of BUILD into HOME, with the help texts (the
# user's own edits of them are kept) and the notes that an earlier version of this command
# left in BUILD, moved once, each only when HOME has no note of that number. The program goes
# only where HOME/mirvak is missing or a regular file: anything else there (a folder, a link,
# a device) is refused with one line and nothing is changed.
place_program() {
    local build="$1" workdir="$2"
    if [ ! -x "$build/mirvak" ]; then
        echo "Нет собранной программы: $build/mirvak" >&2
        return 1
    fi
    local target="$workdir/mirvak"
    if [ -L "$target" ] || { [ -e "$target" ] && [ ! -f "$target" ]; }; then
        echo "Не кладу программу: $target уже занято не программой (папка, ссылка или другой особый файл); уберите его или задайте другую папку в MIRVAK_HOME." >&2
        return 1
    fi
    mkdir -p -- "$workdir"

    local moved=() kept=() n numbers=(1 2 3 4 5)
    # MIRVAK_HOME may name the build folder itself: its notes are already in place.
    [ "$build" -ef "$workdir" ] && numbers=()
    for n in "${numbers[@]}"; do
        local old="$build/note$n.mvk" new="$workdir/note$n.mvk"
        [ -f "$old" ] && [ ! -L "$old" ] || continue
        if [ -e "$new" ] || [ -L "$new" ]; then
            kept+=("note$n.mvk")
            continue
        fi
        # Copied under a temporary name and linked in, so an interruption never leaves half a
        # note in HOME and a note that appeared meanwhile is never replaced; the old one goes
        # only once the new one is whole.
        local temp
        temp="$(mktemp -- "$workdir/.note$n.mvk.moving-XXXXXX")"
        if cp -p -- "$old" "$temp" && ln -- "$temp" "$new"; then
            rm -f -- "$old"
            moved+=("note$n.mvk")
        else
            kept+=("note$n.mvk")
        fi
        rm -f -- "$temp"
    done
    if [ ${#moved[@]} -gt 0 ]; then
        echo "Записи перенесены из $build в $workdir: ${moved[*]}"
    fi
    if [ ${#kept[@]} -gt 0 ]; then
        echo "В $build остались старые записи (${kept[*]}): в $workdir уже есть свои, сравните их сами." >&2
    fi

    local f
    for f in "HELP.hlp" "LOGO HELP.hlp"; do
        [ -e "$workdir/$f" ] || [ -L "$workdir/$f" ] || replace_file "$here/data/$f" "$workdir" "$f"
    done
    replace_file "$build/mirvak" "$workdir" mirvak 755
}

# place_icons BUILD: the logo the build drew, into the user's icon theme, so that the menu
# entry and the .mvk type that the Install page registers show it. Only files named mirvak.*
# are written, each through a temporary of its own.
place_icons() {
    local theme="$1/icons/hicolor" user="${XDG_DATA_HOME:-$HOME/.local/share}/icons/hicolor"
    [ -d "$theme" ] || return 0
    local icon folder
    for icon in "$theme"/*/apps/mirvak.*; do
        [ -f "$icon" ] || continue
        folder="$user/${icon#"$theme"/}"
        folder="${folder%/*}"
        mkdir -p -- "$folder" && replace_file "$icon" "$folder" "${icon##*/}" 644 || return 0
    done
}

# start_program HOME: runs HOME/mirvak with HOME as the current folder; does not return.
# Without a session bus the program gets one of its own (dbus-run-session), which ends with
# it: a bus that Qt would start by itself (dbus-launch --autolaunch) outlives the program.
start_program() {
    local workdir="$1"
    cd -- "$workdir"
    # The program finds its home folder by this name; an absolute one stays right from any
    # folder (a relative MIRVAK_HOME was relative to where the command started).
    export MIRVAK_HOME="$PWD"
    local command=("$PWD/mirvak")
    if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
        command=(dbus-run-session -- "${command[@]}")
    fi
    if ! has_display; then
        echo "Нет дисплея: запускаю под xvfb-run (окно не будет видно)."
        exec xvfb-run -a -- "${command[@]}"
    fi
    exec "${command[@]}"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    build_program
    workdir="${MIRVAK_HOME:-$HOME/Mirvak}"
    place_program "$here/build" "$workdir"
    place_icons "$here/build"
    start_program "$workdir"
fi
