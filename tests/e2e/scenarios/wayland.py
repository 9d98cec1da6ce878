"""The program on a Wayland session: a headless sway, keys typed with wtype."""

import os
import pwd
import shutil
import signal
import subprocess
import time

from harness import Failure, as_user, check, line_file_bytes, stop

SWAY_CONFIG = 'output HEADLESS-1 resolution 1024x768\n'


def _need(*tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        raise Failure('missing %s (Debian: sway wtype grim qt6-wayland)' % ', '.join(missing))


def _on_sway(s, drive):
    """Runs drive(s, env, ids, runtime) with a headless sway (env: the Wayland session's
    environment, ids: the user the programs run as, None for this one)."""
    _need('sway', 'wtype', 'grim')
    # sway refuses to run as root: the compositor and the program run as an ordinary user.
    ids = None
    if os.geteuid() == 0:
        user = pwd.getpwnam('nobody')
        ids = (user.pw_uid, user.pw_gid)
    runtime = os.path.join(s.root, 'wayland-run')
    os.makedirs(runtime, mode=0o700)
    os.chmod(s.root, 0o755)
    config = os.path.join(s.root, 'sway.config')
    with open(config, 'w') as f:
        f.write(SWAY_CONFIG)
    if ids:
        for folder in (runtime, s.prog, s.home):
            os.chown(folder, *ids)
    env = {'PATH': os.environ.get('PATH', '/usr/bin:/bin'), 'HOME': s.home, 'XDG_RUNTIME_DIR': runtime,
           'LANG': 'ru_RU.UTF-8', 'LC_ALL': 'ru_RU.UTF-8', 'TZ': 'UTC'}
    compositor = subprocess.Popen(
        ['sway', '-c', config], env=dict(env, WLR_BACKENDS='headless', WLR_LIBINPUT_NO_DEVICES='1',
                                          WLR_RENDERER='pixman'),
        stdout=subprocess.DEVNULL, stderr=open(os.path.join(s.root, 'sway.log'), 'wb'), preexec_fn=as_user(ids))
    try:
        deadline = time.monotonic() + 20
        sockets = []
        while not sockets:
            check(compositor.poll() is None, 'sway ended (%s)' % compositor.poll())
            check(time.monotonic() < deadline, 'sway made no Wayland socket')
            time.sleep(0.05)
            sockets = [name for name in os.listdir(runtime) if name.startswith('wayland-') and '.' not in name]
        env['WAYLAND_DISPLAY'] = sockets[0]
        try:
            drive(s, env, ids, runtime)
        except BaseException:
            os.makedirs(s.artifacts, exist_ok=True)
            shot = os.path.join(s.artifacts, 'wayland.png')
            subprocess.run(['grim', os.path.join(runtime, 'shot.png')], env=env, preexec_fn=as_user(ids),
                           timeout=20)
            if os.path.exists(os.path.join(runtime, 'shot.png')):
                shutil.copy(os.path.join(runtime, 'shot.png'), shot)
                print('--- Wayland screenshot: ' + shot)
            raise
    finally:
        s.kill_app()
        stop(compositor)


def scenario_wayland_smoke(s):
    """Natively on Wayland: typed text lands in note1.mvk and Alt+E shows the alarms page."""
    _on_sway(s, _drive)


def _catches(pid, sig):
    try:
        with open('/proc/%d/status' % pid) as f:
            for line in f:
                if line.startswith('SigCgt:'):
                    return bool(int(line.split()[1], 16) >> (sig - 1) & 1)
    except FileNotFoundError:
        pass
    return False


def _wtype(env, ids, *arguments):
    """wtype with its documented pauses. Every call makes a new virtual keyboard with a keymap
    of its own: a key sent before the client has taken that keymap is lost (-s: a pause
    first), and keys sent back to back lose one of a repeated letter (-d: a pause between
    keys). A bare Qt editor under the same sway loses keys without them just as the program
    does, and none with them."""
    subprocess.run(['wtype', '-s', '300', '-d', '20', *arguments], env=env, preexec_fn=as_user(ids), timeout=60,
                   check=True)


def scenario_wayland_many_keys(s):
    """Some three hundred keys typed on Wayland, repeated letters among them: every one is in note1.mvk."""
    def drive(s, env, ids, runtime):
        _start_app(s, env, ids, runtime)
        chunks = ['hhh', 'Hello, world. ', 'hhhhhhhhhh', 'qwertyuiop asdfghjkl ', 'zzz 0123456789 ',
                  'aaaaaaaaaaaaaaaaaaaa', 'The quick brown fox jumps over the lazy dog. ', 'ooo ppp lll ',
                  'mississippi ', 'bookkeeper 1000 ', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ ', 'x' * 30,
                  'abcdefghijklmnopqrstuvwxyz ', 'eee fff ggg hhh ', '... ,,, !!! ', 'hhh kkk nnn ttt ', 'the end. ']
        typed = ''
        note1 = os.path.join(s.prog, 'note1.mvk')
        for chunk in chunks:
            _wtype(env, ids, chunk)
            typed += chunk
            s.wait_file(note1, lambda data: data == line_file_bytes(typed), 'all %d keys so far' % len(typed))
        check(len(typed) >= 300, 'only %d keys typed' % len(typed))
        print('%d keys typed in %d calls, all arrived' % (len(typed), len(chunks)))
    _on_sway(s, drive)


def _start_app(s, env, ids, runtime):
    """Starts the program on the Wayland session and waits for its window."""
    # No DISPLAY and no platform named: the program picks Wayland itself.
    app_env = dict(env, MIRVAK_STATE_FILE=os.path.join(runtime, 'state.json'), NO_AT_BRIDGE='1')
    s.state_file = app_env['MIRVAK_STATE_FILE']
    s.app_runs += 1
    log = open(os.path.join(s.root, 'app-%d.log' % s.app_runs), 'wb')
    s.app = subprocess.Popen([s.exe], cwd=s.prog, env=app_env, stdout=log, stderr=subprocess.STDOUT,
                             preexec_fn=as_user(ids))
    # The probe answers SIGUSR1 once its handler is set (SigCgt: the signals caught).
    deadline = time.monotonic() + 30
    while not _catches(s.app.pid, signal.SIGUSR1):
        check(s.app.poll() is None and time.monotonic() < deadline, 'the program did not start')
        time.sleep(0.05)
    s.wait_state(lambda st: st['visibleFlag'] and st['focus'] == 'note', 'the window shown', timeout=30)
    with open('/proc/%d/maps' % s.app.pid) as f:
        check('libqwayland' in f.read(), 'the program does not run on the Wayland platform')


def _drive(s, env, ids, runtime):
    _start_app(s, env, ids, runtime)

    text = 'Wayland, 42'
    _wtype(env, ids, text)
    s.wait_file(os.path.join(s.prog, 'note1.mvk'), lambda data: data == line_file_bytes(text), 'the typed text')
    _wtype(env, ids, '-M', 'alt', '-k', 'e', '-m', 'alt')
    s.wait_state(lambda st: st['pages']['all_PageControl'] == 'TabSheet_BUDIL', 'Alt+E shows the alarms page')
