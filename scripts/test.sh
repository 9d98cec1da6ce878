#!/usr/bin/env bash
# Builds Mirvak with its tests and runs every test: unit and widget tests offscreen,
# end-to-end tests in their own Xvfb servers, and a short fuzzing run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/deps.sh"
install_missing "${BUILD_PACKAGES[@]}" xvfb xauth openbox xdotool xclip x11-xkb-utils imagemagick python3 \
    clang-14 libclang-rt-14-dev libxtst-dev libx11-dev locales \
    dpkg-dev desktop-file-utils appstream shared-mime-info lintian \
    xdg-utils libfile-mimeinfo-perl x11-utils clang-format \
    dbus-daemon dbus-x11 libglib2.0-bin python3-dbus python3-gi sway wtype grim syncthing

# The tests pin the Russian locale; the C library should know it too.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
    if [ "$(id -u)" -eq 0 ]; then
        sed -i 's/^# *ru_RU.UTF-8 UTF-8/ru_RU.UTF-8 UTF-8/' /etc/locale.gen
        grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' >> /etc/locale.gen
        locale-gen >/dev/null
    fi
fi

# Presets "default" (build-test/) and "asan" (build-asan/) of CMakePresets.json.
cd "$here"
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default -j2 --timeout 900

# The unit and widget tests once more with AddressSanitizer and UndefinedBehaviorSanitizer.
cmake --preset asan >/dev/null
cmake --build --preset asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --preset asan -j2 --timeout 900 -LE 'e2e|fuzz'
