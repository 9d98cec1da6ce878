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

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "placement checks passed"
