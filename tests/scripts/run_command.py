#!/usr/bin/env python3
"""The run command's placement and start steps with a real program under Xvfb.

usage: run_command.py --mirvak PATH [--artifacts DIR]

A fake build folder holds the built program; the run command's steps place it in a
throw-away MIRVAK_HOME and start it there. A typed note lands in MIRVAK_HOME; placing a newer
build while the program runs leaves the running program working; deleting the build folder
leaves the note. Started without a session bus, the program gets one of its own that ends
with it: no process of the run outlives it. Exit status 77 when Xvfb or xdotool is missing.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import time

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


def marked_processes(mark):
    """The processes whose environment holds mark (children inherit it)."""
    found = []
    needle = ('MIRVAK_RUN_MARK=' + mark).encode() + b'\0'
    for name in os.listdir('/proc'):
        if not name.isdigit():
            continue
        try:
            with open('/proc/%s/environ' % name, 'rb') as f:
                environ = f.read() + b'\0'
            with open('/proc/%s/stat' % name) as f:
                zombie = f.read().rsplit(')', 1)[1].split()[0] == 'Z'
        except OSError:
            continue
        if needle in environ and not zombie:
            found.append(int(name))
    return found


def check_own_bus(s, home):
    """Without a session bus the run command starts the program in one of its own, and when the
    program ends nothing it started is left (a bus Qt starts by itself would outlive it)."""
    s.kill_app()
    mark = 'run-command-%d' % os.getpid()
    env = s.app_env()
    check('DBUS_SESSION_BUS_ADDRESS' not in env, 'the session has a bus')
    env['MIRVAK_RUN_MARK'] = mark
    s.app_runs += 1
    log = open(os.path.join(s.root, 'app-%d.log' % s.app_runs), 'wb')
    runner = subprocess.Popen(['bash', '-c', '. "$0/scripts/run.sh"; start_program "$1"', REPO, home], cwd=s.home,
                              env=env, stdout=log, stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
    try:
        out = s.run('xdotool', 'search', '--sync', '--all', '--onlyvisible', '--name', '^Mirvak$', timeout=30)
        program = int(s.run('xdotool', 'getwindowpid', out.split()[0]).strip())
        with open('/proc/%d/environ' % program, 'rb') as f:
            environ = dict(item.split(b'=', 1) for item in f.read().split(b'\0') if b'=' in item)
        check(environ.get(b'DBUS_SESSION_BUS_ADDRESS'), 'the program runs without a session bus')
        os.kill(program, signal.SIGTERM)
        runner.wait(timeout=20)
        deadline = time.monotonic() + 5
        while marked_processes(mark) and time.monotonic() < deadline:
            time.sleep(0.1)
        left = marked_processes(mark)
        described = []
        for pid in left:
            try:
                with open('/proc/%d/cmdline' % pid, 'rb') as f:
                    described.append('%d %s' % (pid, f.read().replace(b'\0', b' ').decode(errors='replace')))
            except OSError:
                pass
        check(not left, 'processes outlived the program: %s' % '; '.join(described))
    finally:
        if runner.poll() is None:
            runner.kill()
        for pid in marked_processes(mark):
            os.kill(pid, signal.SIGKILL)


def scenario(s, mirvak):
    build = os.path.join(s.root, 'build')
    home = os.path.join(s.home, 'Mirvak')
    os.makedirs(build)
    shutil.copy2(mirvak, os.path.join(build, 'mirvak'))

    s.start_x()
    s.app_runs += 1
    log = open(os.path.join(s.root, 'app-%d.log' % s.app_runs), 'wb')
    # The steps end in exec: the shell's process becomes the program's. A bus is named (one
    # that cannot be reached), so the program is not wrapped in a bus of its own.
    env = s.app_env()
    env['DBUS_SESSION_BUS_ADDRESS'] = 'disabled:'
    s.app = subprocess.Popen(['bash', '-c', STEPS, REPO, build, home], cwd=s.home, env=env,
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
    check_own_bus(s, home)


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
