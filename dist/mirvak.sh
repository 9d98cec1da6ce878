#!/bin/sh
# Starts the installed Mirvak in the user's own working folder, ~/Mirvak (or MIRVAK_HOME),
# where it reads its start-up note, links and help texts and writes its other files. The
# shipped help texts are copied there when missing; the user's own edits of them are kept.
# The note slots go beside the executable when that folder is writable, otherwise (installed
# under /usr) to ~/.local/share/mirvak/.
# Paths are taken relative to this script, so an installation under any prefix works.
self=$(readlink -f -- "$0") || self=$0
prefix=$(cd -- "$(dirname -- "$self")/.." && pwd) || exit 1
program="$prefix/lib/mirvak/mirvak"
shipped="$prefix/share/mirvak"
workdir=${MIRVAK_HOME:-${HOME:?HOME is not set}/Mirvak}

if mkdir -p -- "$workdir" && cd -- "$workdir"; then
    for f in "HELP.hlp" "LOGO HELP.hlp"; do
        if [ ! -e "$f" ] && [ -f "$shipped/$f" ]; then
            # Through a temporary name, so an interrupted copy never leaves half a file.
            if ! { cp -- "$shipped/$f" ".$f.new-$$" && mv -f -- ".$f.new-$$" "$f"; }; then
                rm -f -- ".$f.new-$$"
            fi
        fi
    done
else
    echo "mirvak: папка $workdir недоступна, запускаю в $(pwd)" >&2
fi
# The program reads no command line: a file handed over by the desktop (the launcher's %f,
# for a .mvk file opened with Mirvak) only starts it, and never reaches Qt's option parser.
exec "$program"
