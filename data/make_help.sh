#!/usr/bin/env bash
# Regenerates data/HELP.hlp and "data/LOGO HELP.hlp" after an edit of data/help.txt or of
# the banner in pages/help_banner.cpp. Uses the build folder given (default: build-help).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-help}"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target mirvak_make_help
"$build/data/mirvak_make_help" "$here/data"
