#!/bin/sh
# Starts the installed Mirvak in the user's own folder, ~/Mirvak (or MIRVAK_HOME), which holds
# all of the user's files: the note slots, the start-up note, links, organizer, help texts
# and the configuration backup. The shipped help texts are copied there when missing; the
# user's own edits of them are kept.
# Paths are taken relative to this script, so an installation under any prefix works.
self=$(readlink -f -- "$0") || self=$0
prefix=$(cd -- "$(dirname -- "$self")/.." && pwd) || exit 1
program="$prefix/lib/mirvak/mirvak"
shipped="$prefix/share/mirvak"
workdir=${MIRVAK_HOME:-${HOME:?HOME is not set}/Mirvak}

# The program names this command in the launchers it makes, so that they start it this way.
MIRVAK_COMMAND=$self
export MIRVAK_COMMAND
case $workdir in
/*) ;;
*) workdir=./$workdir ;; # a name beginning with '-' is no option to mkdir or cd
esac
if mkdir -p -- "$workdir" && cd -- "$workdir"; then
    # The program reads the same folder; an absolute name keeps it from depending on ours.
    MIRVAK_HOME=$PWD
    export MIRVAK_HOME
    for f in "HELP.hlp" "LOGO HELP.hlp"; do
        if [ ! -e "$f" ] && [ -f "$shipped/$f" ]; then
            # Through a temporary name, so an interrupted copy never leaves half a file.
            if ! { cp -- "$shipped/$f" ".$f.new-$$" && mv -f -- ".$f.new-$$" "$f"; }; then
                rm -f -- ".$f.new-$$"
            fi
        fi
    done
else
    # Said on stderr and, since a menu user never sees that, in the window's error log.
    MIRVAK_NOTICE="Папка $workdir недоступна: Mirvak работает в $PWD"
    export MIRVAK_NOTICE
    echo "mirvak: $MIRVAK_NOTICE" >&2
fi
# The program reads no command line: a file handed over by the desktop (the launcher's %f,
# for a .mvk file opened with Mirvak) only starts it, and never reaches Qt's option parser.
exec "$program"
