"""The program on a desktop: one copy per notes folder, the end by a signal, the place on
the screen, the command line."""

import os
import random
import shutil
import signal
import subprocess
import time

from harness import Failure, check, line_file_bytes, lock_group, raw_keys, read_bytes


def _folder_snapshot(folder):
    """Name -> (bytes, modification time) of every file in the folder."""
    snapshot = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        snapshot[name] = (read_bytes(path), os.stat(path).st_mtime_ns)
    return snapshot


def _launch(s, prog, log_name, runtime=''):
    """Starts the program copy in prog, as the session starts its own, without waiting;
    with another XDG_RUNTIME_DIR when runtime is given (None: not set)."""
    log = open(os.path.join(s.root, log_name), 'wb')
    env = s.app_env()
    if runtime is None:
        env.pop('XDG_RUNTIME_DIR')
    elif runtime:
        env['XDG_RUNTIME_DIR'] = runtime
    return subprocess.Popen([os.path.join(prog, 'mirvak')], cwd=prog, env=env, stdout=log,
                            stderr=subprocess.STDOUT)


def _active_window(s):
    return s.run('xdotool', 'getactivewindow').strip()


def _second_start(s, what, runtime=''):
    """Starts the program again on the session's folder: it must end with 0 within a second."""
    started = time.monotonic()
    second = _launch(s, s.prog, 'second.log', runtime)
    try:
        status = second.wait(timeout=1.0)
    except subprocess.TimeoutExpired:
        second.kill()
        second.wait()
        raise Failure('%s: the second start still ran after a second' % what)
    with open(os.path.join(s.root, 'second.log'), 'rb') as f:
        output = f.read()
    check(status == 0, '%s: the second start ended with %d: %r' % (what, status, output))
    return time.monotonic() - started


def scenario_one_copy_per_folder(s):
    """A second start on the same notes folder shows the running window and ends; another folder runs beside it."""
    s.start_x()
    s.start_app()
    s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused')
    s.type_text('first copy')
    note1 = os.path.join(s.prog, 'note1.mvk')
    s.wait_file(note1, lambda data: data == line_file_bytes('first copy'), 'the typed note')
    first = s.window

    # A copy for another folder opens its own window and takes the keyboard.
    other = os.path.join(s.root, 'other')
    os.makedirs(other)
    shutil.copy2(s.exe, os.path.join(other, 'mirvak'))
    beside = _launch(s, other, 'other.log')
    try:
        out = s.run('xdotool', 'search', '--sync', '--all', '--onlyvisible', '--pid', str(beside.pid),
                    '--name', '^Mirvak$', timeout=30)
        s.run('xdotool', 'windowactivate', '--sync', out.split()[0])
        check(beside.poll() is None, 'the copy for another folder ended with %s' % beside.poll())
        check(_active_window(s) != first, 'the first window is still active')
        before = _folder_snapshot(s.prog)

        # Behind the other window: shown in front and active again.
        took = _second_start(s, 'behind another window')
        s.wait_state(lambda st: st['active'], 'the first window active after the second start', timeout=5)
        check(_active_window(s) == first, 'the active window is %s, not %s' % (_active_window(s), first))
        # Minimised: shown again.
        s.run('xdotool', 'windowminimize', '--sync', first)
        took = max(took, _second_start(s, 'minimised'))
        s.wait_state(lambda st: st['active'], 'the minimised window shown and active', timeout=5)
        check(_active_window(s) == first, 'the active window is %s, not %s' % (_active_window(s), first))
        # Started with another runtime folder, or none (after su, over ssh, from cron): the
        # running copy is found all the same.
        other_runtime = os.path.join(s.root, 'other-run')
        os.makedirs(other_runtime, mode=0o700)
        for what, runtime in (('without XDG_RUNTIME_DIR', None), ('with another XDG_RUNTIME_DIR', other_runtime)):
            s.run('xdotool', 'windowactivate', '--sync', out.split()[0])
            s.wait_state(lambda st: not st['active'], 'the other window active', timeout=5)
            took = max(took, _second_start(s, what, runtime))
            s.wait_state(lambda st: st['active'], 'the window active after a start %s' % what, timeout=5)
            check(_active_window(s) == first, '%s: the active window is %s, not %s'
                  % (what, _active_window(s), first))
        print('second start ended after %.2f s at most' % took)
        check(_folder_snapshot(s.prog) == before, 'the second starts changed the notes folder')
        check(beside.poll() is None, 'the copy for another folder ended with %s' % beside.poll())
        check(read_bytes(os.path.join(other, 'note1.mvk')) in (None, b''), 'the other copy got a note')
    finally:
        beside.kill()
        beside.wait()

    # Killed: its lock goes with it, and the next start opens a window.
    s.kill_app(signal.SIGKILL)
    s.start_app()
    s.wait_text('note', 'first copy')
    s.chord('ctrl', 'end')
    s.type_text('!')
    s.wait_file(note1, lambda data: data == line_file_bytes('first copy!'), 'typing after the restart')


def scenario_quit_signals_save(s, rounds=30, seed=None):
    """SIGTERM (and SIGHUP, SIGINT) moments after a burst of keys: every key is in the file."""
    seed = seed if seed is not None else int(os.environ.get('MIRVAK_E2E_SEED', time.time()))
    print('quit signal test seed %d' % seed)
    rng = random.Random(seed)
    s.start_x()
    note1 = os.path.join(s.prog, 'note1.mvk')
    typed = ''
    for round_ in range(rounds):
        s.start_app()
        s.wait_state(lambda st: st['focus'] == 'note', 'notepad ready')
        s.wait_text('note', typed)
        s.chord('ctrl', 'end')
        burst = ''.join(rng.choice('abcdefghij') for _ in range(5))
        s.run('xdotool', 'type', '--delay', '1', burst)
        time.sleep(rng.uniform(0.0, 0.02))
        sig = signal.SIGTERM if round_ % 3 else rng.choice([signal.SIGHUP, signal.SIGINT])
        s.app.send_signal(sig)
        status = s.app.wait(timeout=10)
        s.app = None
        typed += burst
        data = read_bytes(note1)
        check(status == 0, 'round %d: %s ended the program with %d' % (round_, sig.name, status))
        check(data == line_file_bytes(typed), 'round %d: after %s note1.mvk holds ...%r, typed ...%r'
              % (round_, sig.name, (data or b'')[-20:], typed[-20:]))


def _frame(s):
    """The window with its window manager's frame: x, y, width, height in pixels."""
    out = s.run('xwininfo', '-id', s.window)
    values = {}
    for line in out.splitlines():
        key, sep, value = line.strip().partition(':')
        if sep and value.strip().lstrip('-').isdigit():
            values[key] = int(value)
    extents = s.run('xprop', '-id', s.window, '_NET_FRAME_EXTENTS')
    check('=' in extents, 'the window manager gave no frame extents: %r' % extents)
    left, right, top, bottom = [int(n) for n in extents.split('=')[1].split(',')]
    return [values['Absolute upper-left X'] - left, values['Absolute upper-left Y'] - top,
            values['Width'] + left + right, values['Height'] + top + bottom]


def _client_size(s):
    out = s.run('xdotool', 'getwindowgeometry', s.window)
    for line in out.splitlines():
        if 'Geometry:' in line:
            return [int(n) for n in line.split('Geometry:')[1].strip().split('x')]
    raise Failure('no geometry for window %s: %r' % (s.window, out))


def scenario_window_on_small_screen(s):
    """At twice the scale on a small screen the window is moved inside it, not cut off and not resized."""
    s.start_x(screen='1400x1000x24')
    env = s.app_env()
    s.app_env = lambda: dict(env, QT_SCALE_FACTOR='2')
    s.start_app()
    # Framed by the window manager: the frame's size is known and the window placed again.
    time.sleep(0.5)
    frame = _frame(s)
    check(_client_size(s) == [708, 822], 'the window was resized to %r' % _client_size(s))
    check(frame[0] >= 0 and frame[1] >= 0 and frame[0] + frame[2] <= 1400 and frame[1] + frame[3] <= 1000,
          'the window %r sticks out of the 1400x1000 screen' % frame)
    # Moved just enough: its right and bottom edges at the screen's (to a pixel of the scaling).
    check(frame[0] + frame[2] >= 1396 and frame[1] + frame[3] >= 996, 'the window %r was moved too far' % frame)

    # Where it fits it keeps its laid-out place.
    s.kill_app()
    s.app_env = lambda: env
    s.start_app()
    time.sleep(0.5)
    check(_frame(s)[:2] == [367, 185], 'the window opened at %r' % _frame(s))
    check(_client_size(s) == [354, 411], 'the window is %r' % _client_size(s))


def _fits_small_screen(s, screen, scale):
    """Starts the program on a screen of `screen` pixels (width, height) at `scale`: its frame
    must lie inside the screen, the status line on it, the window no larger than needed."""
    width, height = screen
    s.start_x(screen='%dx%dx24' % (width, height))
    env = s.app_env()
    if scale != 1:
        s.app_env = lambda: dict(env, QT_SCALE_FACTOR=str(scale))
    s.start_app()
    # Framed by the window manager: the frame's size is known and the window placed again.
    deadline = time.monotonic() + 5
    while True:
        frame = _frame(s)
        inside = (frame[0] >= 0 and frame[1] >= 0 and frame[0] + frame[2] <= width
                  and frame[1] + frame[3] <= height)
        if inside or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    check(inside, 'the window with its frame %r sticks out of the %dx%d screen' % (frame, width, height))
    # The status line, at the window's bottom, is on the screen (the probe gives its place
    # in device-independent pixels).
    status = s.state()['rects']['Panel1']
    check(status[4] and (status[1] + status[3]) * scale <= height,
          'the status line %r at scale %s is off the %dx%d screen' % (status, scale, width, height))
    return frame


def scenario_window_fits_800x600(s):
    """On an 800x600 screen the window with its frame lies inside the screen, moved up."""
    frame = _fits_small_screen(s, (800, 600), 1)
    # It fits there without shrinking: only moved.
    check(_client_size(s) == [354, 411], 'the window was resized to %r' % _client_size(s))
    print('frame on 800x600: %r' % frame)


def scenario_window_fits_scaled_1024x768(s):
    """At twice the scale on 1024x768 the window is too tall for the screen: it shrinks to fit."""
    frame = _fits_small_screen(s, (1024, 768), 2)
    size = _client_size(s)
    # 822 pixels tall at twice the scale do not fit 768: it is shorter, as wide as laid out.
    check(size[0] == 708 and size[1] < 768, 'the window is %r' % size)
    # It uses the screen's height, not less than it needs to.
    check(frame[3] >= 768 - 4, 'the window %r shrank further than the screen asks' % frame)
    print('frame on 1024x768 at scale 2: %r, window %r' % (frame, size))


def scenario_command_line(s):
    """--help and --version print and end with 0; without a display, or with one that cannot be
    reached, one line in both languages and 1."""
    base = {key: value for key, value in os.environ.items()
            if key not in ('DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM', 'XDG_SESSION_TYPE')}
    base.update({'LANG': 'ru_RU.UTF-8', 'LC_ALL': 'ru_RU.UTF-8', 'HOME': s.home, 'XDG_RUNTIME_DIR': s.runtime})
    before = sorted(os.listdir(s.prog))

    def run(*arguments, **env):
        return subprocess.run([s.exe, *arguments], cwd=s.prog, env=dict(base, **env), stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=20)

    result = run('--help')
    check(result.returncode == 0 and b'mirvak [--help | --version]' in result.stdout,
          '--help: %d %r %r' % (result.returncode, result.stdout, result.stderr))
    result = run('--version')
    check(result.returncode == 0 and result.stdout == b'Mirvak 2.0\n',
          '--version: %d %r %r' % (result.returncode, result.stdout, result.stderr))
    for arguments in ((), ('--unknown', 'file.mvk')):
        result = run(*arguments)
        lines = result.stderr.decode('utf-8', 'replace').splitlines()
        check(result.returncode == 1 and len(lines) == 1 and 'DISPLAY' in lines[0] and 'WAYLAND_DISPLAY' in lines[0]
              and 'дисплея' in lines[0] and 'no display' in lines[0],
              'no display %r: %d %r' % (arguments, result.returncode, result.stderr))
    # A display that is named but cannot be reached: one line in both languages and 1, not
    # Qt's text about its plugins and an abort.
    for variable, value in (('DISPLAY', ':97'), ('WAYLAND_DISPLAY', 'nowhere-0')):
        result = run(**{variable: value})
        lines = result.stderr.decode('utf-8', 'replace').splitlines()
        check(result.returncode == 1 and len(lines) == 1 and ('%s=%s' % (variable, value)) in lines[0]
              and 'нет связи с дисплеем' in lines[0] and 'cannot connect to the display' in lines[0],
              '%s=%s: %d %r' % (variable, value, result.returncode, result.stderr))
    check(sorted(os.listdir(s.prog)) == before, 'files written: %r' % sorted(os.listdir(s.prog)))


# (setxkbmap arguments, [(X key code, what it gives there, (top page, notes page) or a slot
# file that Alt+digit writes)...]): the same physical keys reach different commands as
# the desktop's layout changes.
LAYOUT_KEYS = [
    (['-layout', 'fr'], [(24, 'a', ('TabSheet_NOTE', 'TabSheet__LINKS')),
                         (38, 'q', ('TabSheet_NOTE', 'TabSheet__NOTE')),
                         (25, 'z', ('TabSheet_NOTE', 'TabSheet_KALK')),
                         (52, 'w', ('TabSheet_ORG', None)),
                         (11, 'é on the 2 key', 'note2.mvk')]),
    (['-layout', 'us', '-variant', 'dvorak'], [(53, 'q', ('TabSheet_NOTE', 'TabSheet__NOTE')),
                                               (31, 'c', ('TabSheet_NOTE', 'TabSheet_HELP')),
                                               (56, 'x', ('TabSheet_NOTE', 'TabSheet_BUFER'))]),
    (['-layout', 'de'], [(29, 'z', ('TabSheet_NOTE', 'TabSheet_KALK')),
                         (24, 'q', ('TabSheet_NOTE', 'TabSheet__NOTE')),
                         (12, '3', 'note3.mvk')]),
    (['-layout', 'ru'], [(38, 'ф', ('TabSheet_NOTE', 'TabSheet__LINKS')),
                         (26, 'у', ('TabSheet_BUDIL', None))]),
    # "us,ru" with its Russian group made the active one, as the desktop's switch does.
    (['-layout', 'us,ru'],
     [(52, 'я', ('TabSheet_NOTE', 'TabSheet_KALK')), (28, 'е', ('TabSheet_ABOUT', None))]),
]


def scenario_command_keys_follow_layout(s):
    """Alt+letter follows the letter the desktop's Latin layout gives; a Cyrillic key counts by its place."""
    s.start_x()
    s.start_app()
    s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused')
    for arguments, keys in LAYOUT_KEYS:
        # Set while the program is connected: Xvfb's keymap then stays as set.
        s.run('setxkbmap', *arguments)
        if 'us,ru' in arguments:
            lock_group(s.display, 1)
            # The notepad shows that the Russian group is the active one.
            s.alt('q')
            s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused')
            raw_keys(s.display, (52, True), (52, False))
            s.wait_text('note', 'я')
        for code, gives, expected in keys:
            what = 'Alt + key %d (%s in %s) -> %s' % (code, gives, ' '.join(arguments), expected)
            if isinstance(expected, str):
                raw_keys(s.display, (64, True), (code, True), (code, False), (64, False))
                s.wait_file(os.path.join(s.prog, expected), lambda data: data is not None, what)
                continue
            # From the options page, which no key of the table shows; its tab by the mouse,
            # apart enough from the last click on it not to make a double click.
            state = s.state()
            if state['pages']['all_PageControl'] != 'TabSheet_OPTION':
                time.sleep(0.5)
                s.click('tab:TabSheet_OPTION', state=state)
                s.wait_state(lambda st: st['pages']['all_PageControl'] == 'TabSheet_OPTION', 'options page')
            top, inner = expected
            raw_keys(s.display, (64, True), (code, True), (code, False), (64, False))
            s.wait_state(lambda st: st['pages']['all_PageControl'] == top
                         and (inner is None or st['pages']['PageControl_note'] == inner), what)
    check(read_bytes(os.path.join(s.prog, 'note4.mvk')) is None, 'a key wrote note4.mvk')
