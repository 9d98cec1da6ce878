#!/usr/bin/env bash
# Builds Mirvak with its tests and runs every test: unit and widget tests offscreen,
# end-to-end tests in their own Xvfb servers, and a short fuzzing run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/deps.sh"
install_missing "${BUILD_PACKAGES[@]}" xvfb xauth xdotool xclip x11-xkb-utils imagemagick python3 \
    clang-14 libclang-rt-14-dev libxtst-dev libx11-dev

build="$here/build-test"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build"
cd "$build"
ctest --output-on-failure -j2 --timeout 900
