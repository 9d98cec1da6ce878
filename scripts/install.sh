#!/usr/bin/env bash
# Builds the Debian package of Mirvak (workflow preset "deb": release build, then cpack) and
# installs it with apt-get, which brings in the libraries it needs. Run as root; without root
# the package is built and the command that installs it is printed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/deps.sh"
install_missing "${BUILD_PACKAGES[@]}" dpkg-dev

package="$here/build/package"
rm -f "$package"/mirvak_*.deb
(cd "$here" && cmake --workflow --preset deb)
debs=("$package"/mirvak_*.deb)
if [ "$(id -u)" -ne 0 ]; then
    echo "Пакет собран. Установите его от имени root:" >&2
    echo "  apt-get install ${debs[0]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get install -y "${debs[0]}"
echo "Mirvak установлен: меню приложений → Mirvak, или команда mirvak."
