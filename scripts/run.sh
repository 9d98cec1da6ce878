#!/usr/bin/env bash
# Builds Mirvak and starts it in its working folder (~/Mirvak by default), which gets the
# help texts on first use. Without a display it runs under xvfb-run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/deps.sh"
packages=("${BUILD_PACKAGES[@]}")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    packages+=(xvfb xauth)
fi
install_missing "${packages[@]}"

cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$here/build" --target mirvak

workdir="${MIRVAK_HOME:-$HOME/Mirvak}"
mkdir -p "$workdir"
for f in "HELP.hlp" "LOGO HELP.hlp"; do
    # The user's own edits of the help texts are kept.
    [ -e "$workdir/$f" ] || cp "$here/data/$f" "$workdir/$f"
done
cd "$workdir"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Нет дисплея: запускаю под xvfb-run (окно не будет видно)."
    exec xvfb-run -a "$here/build/mirvak"
fi
exec "$here/build/mirvak"
