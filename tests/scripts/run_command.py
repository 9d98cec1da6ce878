#!/usr/bin/env python3
"""The run command's placement and start steps with a real program under Xvfb.

usage: run_command.py --mirvak PATH [--artifacts DIR]

A fake build folder holds the built program; the run command's steps place it in a
throw-away MIRVAK_HOME and start it there. A typed note lands in MIRVAK_HOME; placing a newer
build while the program runs leaves the running program working; deleting the build folder
leaves the note. Exit status 77 when Xvfb or xdotool is missing.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, '..', '..'))
sys.path.insert(0, os.path.join(REPO, 'tests', 'e2e'))

from harness import (SKIP, TOOL_PACKAGES, Session, _die_with_parent, check, line_file_bytes,  # noqa: E402
                     missing_tools)
from run_e2e import run_one  # noqa: E402

STEPS = '. "$0/scripts/run.sh"; place_program "$1" "$2" && start_program "$2"'


def place(build, home):
    result = subprocess.run(['bash', '-c', '. "$0/scripts/run.sh"; place_program "$1" "$2"', REPO, build, home],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60)
    check(result.returncode == 0, 'placement failed: %s' % result.stdout)


def scenario(s, mirvak):
    build = os.path.join(s.root, 'build')
    home = os.path.join(s.home, 'Mirvak')
    os.makedirs(build)
    shutil.copy2(mirvak, os.path.join(build, 'mirvak'))

    s.start_x()
    s.app_runs += 1
    log = open(os.path.join(s.root, 'app-%d.log' % s.app_runs), 'wb')
    # The steps end in exec: the shell's process becomes the program's.
    s.app = subprocess.Popen(['bash', '-c', STEPS, REPO, build, home], cwd=s.home, env=s.app_env(),
                             stdout=log, stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
    out = s.run('xdotool', 'search', '--sync', '--all', '--onlyvisible', '--pid', str(s.app.pid),
                '--name', '^Mirvak$', timeout=30)
    s.window = out.split()[0]
    s.focus()
    s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused at start')
    check(os.path.realpath('/proc/%d/cwd' % s.app.pid) == os.path.realpath(home),
          'the program runs in %s' % os.path.realpath('/proc/%d/cwd' % s.app.pid))

    s.set_layout('us')
    note = os.path.join(home, 'note1.mvk')
    s.type_text('first')
    s.wait_file(note, lambda data: data == line_file_bytes('first'), 'the typed note in MIRVAK_HOME')
    check(not os.path.exists(os.path.join(build, 'note1.mvk')), 'note1.mvk written into the build folder')

    # A newer build placed while the program runs: the running program goes on saving.
    with open(os.path.join(build, 'mirvak'), 'ab') as f:
        f.write(b'\0newer')
    place(build, home)
    s.type_text(' second')
    s.wait_file(note, lambda data: data == line_file_bytes('first second'), 'typing after the replacement')

    shutil.rmtree(build)
    check(open(note, 'rb').read() == line_file_bytes('first second'), 'note1.mvk changed with build/ gone')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--mirvak', required=True)
    parser.add_argument('--artifacts', default=os.path.join(os.getcwd(), 'run-artifacts'))
    args = parser.parse_args()
    missing = missing_tools()
    if missing:
        print('skipped: missing %s (Debian: %s)' % (', '.join(missing), TOOL_PACKAGES))
        return SKIP
    signal.signal(signal.SIGTERM, lambda *_: sys.exit('terminated'))

    passed, _ = run_one(Session(args.mirvak, args.artifacts, 'run_command'), lambda s: scenario(s, args.mirvak))
    return 0 if passed else 1


if __name__ == '__main__':
    sys.exit(main())
