#!/usr/bin/env bash
# The run command's placement step: the executable and the notes an earlier version left in
# build/ go to the program folder, the notes byte for byte; a later placement replaces the
# executable by a rename, keeps the notes, and never overwrites a note of the program folder.
set -uo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Only the step functions: sourcing defines them without building or starting anything.
. "$repo/scripts/run.sh"
set +e

build="$work/build"
home="$work/home with space"
mkdir -p "$build"
printf '#!/bin/sh\necho first\n' > "$build/mirvak"
chmod 755 "$build/mirvak"
# A note as the program writes it: Windows-1251, CR LF, no line end after the last line.
printf 'first line\r\n\xcf\xf0\xe8\xe2\xe5\xf2\r\n\r\nlast' > "$build/note1.mvk"
cp "$build/note1.mvk" "$work/note1.expected"
printf 'old slot 3' > "$build/note3.mvk"
mkdir -p "$home"
printf 'slot 3 of the program folder' > "$home/note3.mvk"
printf 'my own help' > "$home/HELP.hlp"

out="$(place_program "$build" "$home" 2>"$work/err")" || fail "first placement failed: $(cat "$work/err")"
cmp -s "$build/mirvak" "$home/mirvak" || fail "the executable was not placed"
[ -x "$home/mirvak" ] || fail "the placed executable is not executable"
cmp -s "$work/note1.expected" "$home/note1.mvk" || fail "note1.mvk not moved byte for byte"
[ ! -e "$build/note1.mvk" ] || fail "note1.mvk still in build/ after the move"
[ "$(wc -l <<<"$out")" -eq 1 ] && grep -q 'note1.mvk' <<<"$out" \
    || fail "expected one line naming note1.mvk, got: $out"
# The program folder's own note wins; the older one stays in build/ and is mentioned.
[ "$(cat "$home/note3.mvk")" = 'slot 3 of the program folder' ] || fail "note3.mvk of the program folder overwritten"
[ "$(cat "$build/note3.mvk")" = 'old slot 3' ] || fail "note3.mvk in build/ lost"
grep -q 'note3.mvk' "$work/err" || fail "the note left in build/ is not mentioned: $(cat "$work/err")"
for n in 2 4 5; do
    [ ! -e "$home/note$n.mvk" ] || fail "note$n.mvk appeared from nowhere"
done
[ "$(cat "$home/HELP.hlp")" = 'my own help' ] || fail "the user's HELP.hlp replaced"
cmp -s "$repo/data/LOGO HELP.hlp" "$home/LOGO HELP.hlp" || fail "LOGO HELP.hlp not copied"

# A running copy holds the old executable open: the new one must come by a rename, so the
# old file is neither rewritten nor truncated under it.
exec 3<"$home/mirvak"
printf '#!/bin/sh\necho second\n' > "$build/mirvak"
rm -f "$build/note3.mvk"
out="$(place_program "$build" "$home" 2>&1)" || fail "second placement failed: $out"
[ -z "$out" ] || fail "second placement said something: $out"
cmp -s "$build/mirvak" "$home/mirvak" || fail "the newer executable was not placed"
grep -q first <&3 || fail "the running copy's executable was changed in place"
exec 3<&-
cmp -s "$work/note1.expected" "$home/note1.mvk" || fail "note1.mvk changed by the second placement"

# A deleted build folder leaves the program folder whole.
rm -rf "$build"
cmp -s "$work/note1.expected" "$home/note1.mvk" || fail "note1.mvk gone with build/"
leftovers="$(find "$home" -name '.*' -type f)"
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"

# The build folder named as the program folder: its notes stay, nothing is said about them.
mkdir -p "$build"
printf '#!/bin/sh\necho third\n' > "$build/mirvak"
chmod 755 "$build/mirvak"
cp "$work/note1.expected" "$build/note1.mvk"
out="$(place_program "$build" "$build/." 2>&1)" || fail "placement into the build folder failed: $out"
[ -z "$out" ] || fail "placement into the build folder said: $out"
cmp -s "$work/note1.expected" "$build/note1.mvk" || fail "note1.mvk of the build folder changed"
grep -q third "$build/mirvak" || fail "the executable of the build folder damaged"

# Nothing built: an error, and the program folder as it was.
before="$(ls -la "$home")"
place_program "$work/nothing" "$home" 2>/dev/null && fail "placement without a build succeeded"
[ "$before" = "$(ls -la "$home")" ] || fail "a failed placement changed the program folder"

# Something other than a program at HOME/mirvak (a clone of the sources, a link, a FIFO):
# one line, and neither it nor anything else in HOME changes.
mkdir -p "$build"
printf '#!/bin/sh\necho fourth\n' > "$build/mirvak"
chmod 755 "$build/mirvak"
printf 'old note' > "$build/note2.mvk"
for obstacle in folder link fifo; do
    other="$work/other-$obstacle"
    rm -rf "$other"
    mkdir -p "$other"
    chmod 700 "$other"
    case $obstacle in
    folder) mkdir -m 700 "$other/mirvak" && echo 'README of a clone' > "$other/mirvak/README" ;;
    link) ln -s "$build/mirvak" "$other/mirvak" ;;
    fifo) mkfifo "$other/mirvak" ;;
    esac
    before="$(ls -laR "$other")"
    place_program "$build" "$other" >"$work/out" 2>"$work/err" && fail "placement over a $obstacle succeeded"
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "$other/mirvak" "$work/err" \
        || fail "refusing a $obstacle: expected one line naming it, got: $(cat "$work/out" "$work/err")"
    [ "$before" = "$(ls -laR "$other")" ] || fail "a refused placement over a $obstacle changed $other"
done
[ "$(stat -c %a "$work/other-folder/mirvak")" = 700 ] || fail "the mode of the folder in the way changed"
[ -f "$build/note2.mvk" ] || fail "a refused placement moved the notes"

# Odd names for HOME: one beginning with '-' (no option to any tool) and one ending in a line
# break (no command substitution may cut it). Everything lands inside that folder, and a
# HOME of mode 700 keeps its mode.
for name in '-dash home' $'home with a line break\n'; do
    cwd="$work/cwd-$RANDOM"
    mkdir -p "$cwd"
    ( cd "$cwd" && place_program "$build" "$name" ) >"$work/out" 2>&1 || fail "placement into '$name' failed: $(cat "$work/out")"
    [ -f "$cwd/$name/mirvak" ] && grep -q fourth "$cwd/$name/mirvak" || fail "no program in '$name'"
    [ "$(find "$cwd" -mindepth 1 -maxdepth 1 -printf . | wc -c)" -eq 1 ] || fail "placement into '$name' left: $(ls -A "$cwd")"
    leftovers="$(find "$cwd" -name '.*' -print)"
    [ -z "$leftovers" ] || fail "temporary files left for '$name': $leftovers"
done
[ ! -e "$work/home with a line break/mirvak" ] || fail "the line break of HOME was dropped"
home700="$work/home700"
mkdir -m 700 "$home700"
place_program "$build" "$home700" >/dev/null 2>&1 || fail "placement into a 700 folder failed"
[ "$(stat -c %a "$home700")" = 700 ] || fail "placement changed the mode of HOME to $(stat -c %a "$home700")"
[ "$(stat -c %a "$home700/mirvak")" = 755 ] || fail "the placed program is $(stat -c %a "$home700/mirvak")"

# The logo the build drew goes into the user's icon theme, and nothing else there changes.
icons="$work/icons-build"
mkdir -p "$icons/icons/hicolor/16x16/apps" "$icons/icons/hicolor/scalable/apps"
printf 'png' > "$icons/icons/hicolor/16x16/apps/mirvak.png"
printf 'svg' > "$icons/icons/hicolor/scalable/apps/mirvak.svg"
theme="$work/data/icons/hicolor"
mkdir -p "$theme/16x16/apps"
printf 'other' > "$theme/16x16/apps/other.png"
printf 'old' > "$theme/16x16/apps/mirvak.png"
XDG_DATA_HOME="$work/data" place_icons "$icons" || fail "placing the icons failed"
[ "$(cat "$theme/16x16/apps/mirvak.png")" = png ] || fail "the 16 pixel icon not placed"
[ "$(cat "$theme/scalable/apps/mirvak.svg")" = svg ] || fail "the scalable icon not placed"
[ "$(cat "$theme/16x16/apps/other.png")" = other ] || fail "another icon of the theme changed"
[ "$(stat -c %a "$theme/scalable/apps/mirvak.svg")" = 644 ] || fail "icon mode $(stat -c %a "$theme/scalable/apps/mirvak.svg")"
[ -z "$(find "$work/data" -name '.*' -print)" ] || fail "temporary icon files left"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "placement checks passed"
