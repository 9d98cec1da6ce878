#!/usr/bin/env bash
# Builds Mirvak (preset "release", into build/), puts the executable in the user's program
# folder (~/Mirvak, or MIRVAK_HOME) and starts it there. The note slots live beside the
# executable and the other files in the working folder, so everything the user types stays
# in that one folder: a rebuild or a deleted build/ loses nothing. Without a display the
# program runs under xvfb-run.
#
# Sourced (". scripts/run.sh"), it only defines its steps, so tests can run them one by one.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$here/scripts/deps.sh"

has_display() {
    [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]
}

build_program() {
    local packages=("${BUILD_PACKAGES[@]}")
    has_display || packages+=(xvfb xauth)
    install_missing "${packages[@]}"
    (cd "$here" && cmake --preset release >/dev/null && cmake --build --preset release --target mirvak)
}

# Copies $1 to $2 through a temporary name in $2's folder, so $2 is at every moment either
# the old file or the whole new one. A program running from the old file keeps its copy.
replace_file() {
    local source="$1" target="$2"
    local temp
    temp="$(dirname "$target")/.$(basename "$target").new-$$"
    if ! cp -- "$source" "$temp"; then
        rm -f -- "$temp"
        return 1
    fi
    mv -f -- "$temp" "$target"
}

# place_program BUILD HOME: the executable of BUILD into HOME, with the help texts (the
# user's own edits of them are kept) and the notes that an earlier version of this command
# left in BUILD, moved once, each only when HOME has no note of that number.
place_program() {
    local build="$1" workdir="$2"
    if [ ! -x "$build/mirvak" ]; then
        echo "Нет собранной программы: $build/mirvak" >&2
        return 1
    fi
    mkdir -p -- "$workdir"

    local moved=() kept=() n numbers=(1 2 3 4 5)
    # MIRVAK_HOME may name the build folder itself: its notes are already in place.
    [ "$(cd -- "$build" && pwd -P)" = "$(cd -- "$workdir" && pwd -P)" ] && numbers=()
    for n in "${numbers[@]}"; do
        local old="$build/note$n.mvk" new="$workdir/note$n.mvk"
        [ -f "$old" ] || continue
        if [ -e "$new" ]; then
            kept+=("note$n.mvk")
            continue
        fi
        # Copied under a temporary name and renamed, so an interruption never leaves half a
        # note in HOME; the old one goes only once the new one is whole.
        local temp="$workdir/.note$n.mvk.moving-$$"
        cp -p -- "$old" "$temp"
        mv -f -- "$temp" "$new"
        rm -f -- "$old"
        moved+=("note$n.mvk")
    done
    if [ ${#moved[@]} -gt 0 ]; then
        echo "Записи перенесены из $build в $workdir: ${moved[*]}"
    fi
    if [ ${#kept[@]} -gt 0 ]; then
        echo "В $build остались старые записи (${kept[*]}): в $workdir уже есть свои, сравните их сами." >&2
    fi

    local f
    for f in "HELP.hlp" "LOGO HELP.hlp"; do
        [ -e "$workdir/$f" ] || replace_file "$here/data/$f" "$workdir/$f"
    done
    replace_file "$build/mirvak" "$workdir/mirvak"
    chmod 755 -- "$workdir/mirvak"
}

# start_program HOME: runs HOME/mirvak with HOME as the current folder; does not return.
start_program() {
    local workdir="$1"
    cd -- "$workdir"
    if ! has_display; then
        echo "Нет дисплея: запускаю под xvfb-run (окно не будет видно)."
        exec xvfb-run -a "$PWD/mirvak"
    fi
    exec "$PWD/mirvak"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    build_program
    workdir="${MIRVAK_HOME:-$HOME/Mirvak}"
    place_program "$here/build" "$workdir"
    start_program "$workdir"
fi
