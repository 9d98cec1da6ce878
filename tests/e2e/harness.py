"""Drives the real mirvak binary in its own Xvfb server with real key and mouse events.

Every session gets a fresh temporary folder holding a copy of the binary (the program
folder, where the note slots land) and runs the program with that folder as its current
directory. The window's state is read through the program's state probe: SIGUSR1 makes it
write a JSON snapshot to $MIRVAK_STATE_FILE.
"""

import ctypes
import ctypes.util
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77

# X key codes (evdev + 8) of the physical keys the tests press.
KEY = {
    'alt': 64, 'shift': 50, 'ctrl': 37, 'return': 36, 'space': 65, 'end': 115, 'backspace': 22,
    'q': 24, 'w': 25, 'e': 26, 'r': 27, 't': 28, 'a': 38, 'z': 52, 'x': 53, 'c': 54, 'v': 55,
    '1': 10, '2': 11, '3': 12, '4': 13, '5': 14,
}

STATUS_NORMAL = 'Приложение активно.'
STATUS_NOTICE = 'Обнаружена ошибка! Щелкните на меня чтобы посмотреть.'


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def line_file_bytes(text):
    """What the program writes for a memo text: Windows-1251, CR LF between lines."""
    return text.replace('\n', '\r\n').encode('cp1251')


def _die_with_parent():
    # PR_SET_PDEATHSIG: the X server and the program go when the runner is killed, even
    # by SIGKILL, so a timed-out test leaves no server behind.
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGKILL)


def as_user(ids):
    """A preexec function: the child runs as ids (uid, gid) when they are given, and dies with
    the runner (set after the change of user, which clears the parent-death signal)."""
    def child():
        if ids:
            os.setgroups([])
            os.setgid(ids[1])
            os.setuid(ids[0])
        _die_with_parent()
    return child


def missing_tools():
    tools = ('Xvfb', 'openbox', 'xdotool', 'setxkbmap', 'xclip', 'xprop')
    return [tool for tool in tools if shutil.which(tool) is None]


# The Debian packages of the tools above, for the message of a skipped run.
TOOL_PACKAGES = 'xvfb openbox xdotool x11-xkb-utils xclip x11-utils'



class Session:
    def __init__(self, mirvak, artifacts, name):
        self.name = name
        self.artifacts = os.path.join(artifacts, name)
        # The real path: the program reports its folder and current directory resolved.
        self.root = os.path.realpath(tempfile.mkdtemp(prefix='mirvak-e2e-'))
        self.prog = os.path.join(self.root, 'prog')
        self.bin = os.path.join(self.root, 'bin')
        self.home = os.path.join(self.root, 'home')
        self.runtime = os.path.join(self.root, 'run')
        self.state_file = os.path.join(self.root, 'state.json')
        for folder in (self.prog, self.bin, self.home):
            os.makedirs(folder)
        os.makedirs(self.runtime, mode=0o700)
        self.exe = os.path.join(self.prog, 'mirvak')
        shutil.copy2(mirvak, self.exe)
        self.xvfb = None
        self.window_manager = None
        self.wm = None
        self.bus = None
        self.bus_address = None
        self.display = None
        self.app = None
        self.app_runs = 0
        self.window = None
        self.last_state = None
        self.bare_editor = None  # the bare Qt editor (run_e2e.py --bare-editor)

    # ---- X server -----------------------------------------------------------------

    def start_x(self, screen='1024x768x24'):
        """An X server of its own with a window manager, as on a user's desktop."""
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write_end), '-nolisten', 'tcp', '-noreset', '-screen', '0', screen],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.root, 'xvfb.log'), 'wb'), preexec_fn=_die_with_parent)
        os.close(write_end)
        number = b''
        deadline = time.monotonic() + 20
        while not number.endswith(b'\n'):
            left = deadline - time.monotonic()
            check(left > 0 and self.xvfb.poll() is None, 'Xvfb did not start')
            ready, _, _ = select.select([read_end], [], [], left)
            if ready:
                chunk = os.read(read_end, 16)
                check(chunk, 'Xvfb closed -displayfd without a display number')
                number += chunk
        os.close(read_end)
        self.display = ':' + number.decode().strip()
        self.start_window_manager()
        self.set_layout('us')

    def start_window_manager(self):
        """Openbox with its stock settings, ready once it has announced itself on the root window."""
        env = self.x_env()
        for name in ('XDG_CONFIG_HOME', 'XDG_CACHE_HOME', 'XDG_DATA_HOME'):
            env[name] = os.path.join(self.root, 'wm', name.lower())
        env.pop('SESSION_MANAGER', None)
        self.window_manager = subprocess.Popen(
            ['openbox', '--sm-disable'], env=env, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.root, 'openbox.log'), 'wb'), preexec_fn=_die_with_parent)
        deadline = time.monotonic() + 20
        while '# 0x' not in self.run('xprop', '-root', '_NET_SUPPORTING_WM_CHECK'):
            check(self.window_manager.poll() is None, 'openbox ended (%s)' % self.window_manager.poll())
            check(time.monotonic() < deadline, 'openbox did not take the screen')
            time.sleep(0.05)

    def start_openbox(self):
        """Starts openbox on the session's display and waits until it manages windows; does
        nothing when a window manager runs there already (start_x() starts one)."""
        check(shutil.which('openbox') and shutil.which('xprop'), 'openbox or xprop missing (Debian: openbox x11-utils)')
        if self._wm_running():
            return
        self.wm = subprocess.Popen(['openbox', '--sm-disable'], env=self.x_env(), stdout=subprocess.DEVNULL,
                                   stderr=open(os.path.join(self.root, 'openbox.log'), 'wb'),
                                   preexec_fn=_die_with_parent)
        deadline = time.monotonic() + 20
        while not self._wm_running():
            check(self.wm.poll() is None, 'openbox ended (exit status %s)' % self.wm.poll())
            check(time.monotonic() < deadline, 'openbox did not start')
            time.sleep(0.05)

    def _wm_running(self):
        result = subprocess.run(['xprop', '-root', '_NET_SUPPORTING_WM_CHECK'], env=self.x_env(), timeout=10,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        return 'window id' in result.stdout

    def start_session_bus(self):
        """A D-Bus session bus of the session's own, which the program is then started on."""
        check(shutil.which('dbus-daemon'), 'dbus-daemon missing (Debian: dbus-daemon)')
        self.bus = subprocess.Popen(['dbus-daemon', '--session', '--nofork', '--nopidfile', '--print-address=1'],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)
        ready, _, _ = select.select([self.bus.stdout], [], [], 20)
        check(ready, 'dbus-daemon did not start')
        self.bus_address = self.bus.stdout.readline().decode().strip()
        check(self.bus_address, 'dbus-daemon printed no address')
        return self.bus_address

    def x_env(self):
        env = dict(os.environ)
        env['DISPLAY'] = self.display
        return env

    def run(self, *command, timeout=30):
        result = subprocess.run(list(command), env=self.x_env(), timeout=timeout,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            raise Failure('%s failed (%d): %s' % (' '.join(command), result.returncode, result.stderr.strip()))
        return result.stdout

    def set_layout(self, layout):
        self.run('setxkbmap', layout)
        check(('layout:     ' + layout) in self.run('setxkbmap', '-query'), 'layout %s not set' % layout)

    # ---- the program --------------------------------------------------------------

    def app_env(self):
        env = self.x_env()
        for name in ('XDG_CURRENT_DESKTOP', 'DESKTOP_SESSION', 'KDE_FULL_SESSION', 'GNOME_DESKTOP_SESSION_ID',
                     'BROWSER', 'DBUS_SESSION_BUS_ADDRESS', 'MIRVAK_PROGRAM_FOLDER', 'QT_QPA_PLATFORMTHEME',
                     'WAYLAND_DISPLAY', 'QT_LOGGING_RULES'):
            env.pop(name, None)
        env.update({
            'QT_QPA_PLATFORM': 'xcb',
            'MIRVAK_STATE_FILE': self.state_file,
            'LANG': 'ru_RU.UTF-8', 'LC_ALL': 'ru_RU.UTF-8', 'TZ': 'UTC',
            'HOME': self.home, 'XDG_RUNTIME_DIR': self.runtime,
            'XDG_CONFIG_HOME': os.path.join(self.home, '.config'),
            'XDG_DATA_HOME': os.path.join(self.home, '.local', 'share'),
            'PATH': self.bin + os.pathsep + os.environ.get('PATH', '/usr/bin:/bin'),
            'NO_AT_BRIDGE': '1',
        })
        if self.bus_address:
            env['DBUS_SESSION_BUS_ADDRESS'] = self.bus_address
        return env

    def start_app(self, focus=True):
        self.app_runs += 1
        log = open(os.path.join(self.root, 'app-%d.log' % self.app_runs), 'wb')
        self.app = subprocess.Popen([self.exe], cwd=self.prog, env=self.app_env(), stdout=log,
                                    stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        out = self.run('xdotool', 'search', '--sync', '--all', '--onlyvisible', '--pid', str(self.app.pid),
                       '--name', '^Mirvak$', timeout=30)
        self.window = out.split()[0]
        if focus:
            self.focus()
        return self.app

    def focus(self):
        # Through the window manager (_NET_ACTIVE_WINDOW), as a click on the task bar does.
        self.run('xdotool', 'windowactivate', '--sync', self.window)
        return self.wait_state(lambda s: s['visibleFlag'] and s['active'] and s['focus'], 'window active')

    def kill_app(self, sig=signal.SIGKILL):
        if self.app and self.app.poll() is None:
            self.app.send_signal(sig)
            self.app.wait(timeout=10)
        self.app = None

    # ---- the state probe ----------------------------------------------------------

    def state(self, timeout=5):
        check(self.app is not None and self.app.poll() is None, 'the program is not running')
        try:
            os.unlink(self.state_file)
        except FileNotFoundError:
            pass
        self.app.send_signal(signal.SIGUSR1)
        deadline = time.monotonic() + timeout
        while not os.path.exists(self.state_file):
            check(self.app.poll() is None, 'the program ended (exit status %s)' % self.app.poll())
            check(time.monotonic() < deadline, 'the state probe did not answer within %ss' % timeout)
            time.sleep(0.01)
        with open(self.state_file, encoding='utf-8') as f:
            self.last_state = json.load(f)
        return self.last_state

    def wait_state(self, predicate, what, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            state = self.state()
            try:
                if predicate(state):
                    return state
            except (KeyError, TypeError, IndexError):
                pass
            if time.monotonic() > deadline:
                raise Failure('timed out waiting for: ' + what)
            time.sleep(0.03)

    def wait_text(self, name, expected, timeout=10):
        return self.wait_state(lambda s: s['texts'][name] == expected,
                               '%s == %r' % (name, expected), timeout)

    def wait_file(self, path, predicate, what, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            data = read_bytes(path)
            if predicate(data):
                return data
            if time.monotonic() > deadline:
                raise Failure('timed out waiting for %s: %s holds %r' % (path, what, data))
            time.sleep(0.03)

    # ---- input --------------------------------------------------------------------

    def keys(self, *codes, delay=15):
        """Presses physical keys by X key code: what they type depends on the layout."""
        self.run('xdotool', 'key', '--delay', str(delay), *[str(KEY.get(c, c)) for c in codes])

    def chord(self, modifier, key):
        """Holds one modifier key while pressing another, both by key code."""
        self.run('xdotool', 'keydown', str(KEY[modifier]), 'key', str(KEY.get(key, key)), 'keyup', str(KEY[modifier]))

    def alt(self, key):
        self.chord('alt', key)

    def type_text(self, text, delay=15):
        """Types text; each character must be on the active layout (no keysym remapping)."""
        for i, line in enumerate(text.split('\n')):
            if i:
                self.keys('return')
            if line:
                self.run('xdotool', 'type', '--delay', str(delay), line)

    def centre(self, state, name):
        rect = state['rects'][name]
        check(rect[4], '%s is not visible' % name)
        return rect[0] + rect[2] // 2, rect[1] + rect[3] // 2

    def click(self, name, shift=False, state=None):
        x, y = self.centre(state or self.state(), name)
        command = ['xdotool']
        if shift:
            command += ['keydown', str(KEY['shift'])]
        # No --sync: it waits forever when the pointer is already there, and the server
        # handles the motion before the button press anyway.
        command += ['mousemove', str(x), str(y), 'click', '1']
        if shift:
            command += ['keyup', str(KEY['shift'])]
        self.run(*command)

    # ---- stand-ins on PATH --------------------------------------------------------

    def stand_in(self, program):
        """A script named program first on the program's PATH that records its arguments."""
        record = os.path.join(self.root, program + '.args')
        script = os.path.join(self.bin, program)
        with open(script, 'w') as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s.tmp"\nmv "%s.tmp" "%s"\n' % (record, record, record))
        os.chmod(script, 0o755)
        return record

    # ---- results ------------------------------------------------------------------

    def set_clipboard(self, text):
        # xclip stays in the background as the selection owner until the server ends.
        subprocess.run(['xclip', '-selection', 'clipboard', '-i'], input=text.encode('utf-8'), env=self.x_env(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10, check=True)

    def clipboard(self):
        return self.run('xclip', '-selection', 'clipboard', '-o')

    def listing(self):
        return sorted(os.listdir(self.prog))

    def report_failure(self):
        os.makedirs(self.artifacts, exist_ok=True)
        print('--- last probe state:', file=sys.stderr)
        state = self.last_state
        if self.app is not None and self.app.poll() is None:
            try:
                state = self.state()
            except Failure as error:
                print('(probe: %s)' % error, file=sys.stderr)
        if state:
            shown = dict(state)
            shown.pop('rects', None)
            print(json.dumps(shown, ensure_ascii=False, indent=2), file=sys.stderr)
            with open(os.path.join(self.artifacts, 'state.json'), 'w', encoding='utf-8') as f:
                json.dump(state, f, ensure_ascii=False, indent=2)
        print('--- program folder: %s' % self.listing(), file=sys.stderr)
        if self.display:
            shot = os.path.join(self.artifacts, 'screen.png')
            try:
                self.run('import', '-window', 'root', shot, timeout=20)
                print('--- screenshot: ' + shot, file=sys.stderr)
            except (Failure, OSError, subprocess.TimeoutExpired) as error:
                print('--- no screenshot: %s' % error, file=sys.stderr)
        for run in range(max(1, self.app_runs - 1), self.app_runs + 1):
            log = os.path.join(self.root, 'app-%d.log' % run)
            if os.path.exists(log):
                with open(log, 'rb') as f:
                    text = f.read()[-3000:].decode('utf-8', 'replace')
                if text.strip():
                    print('--- program output (run %d):\n%s' % (run, text), file=sys.stderr)
        keep = os.path.join(self.artifacts, 'prog')
        shutil.rmtree(keep, ignore_errors=True)
        shutil.copytree(self.prog, keep, ignore=shutil.ignore_patterns('mirvak'))
        print('--- files kept in ' + keep, file=sys.stderr)

    def close(self):
        self.kill_app()
        if self.bus and self.bus.poll() is None:
            self.bus.kill()
            self.bus.wait()
        for server in (self.wm, self.window_manager, self.xvfb):
            if server:
                stop(server)
        shutil.rmtree(self.root, ignore_errors=True)


def stop(process):
    """Asks a helper process (a server, a compositor) to end, and kills it when it does not
    within five seconds."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def read_bytes(path):
    try:
        with open(path, 'rb') as f:
            return f.read()
    except (FileNotFoundError, IsADirectoryError):
        return None


# Shared by the scenarios: the page table and the start-up lines.
ERROR_HEADER = '<< Текущие ошибки >>'
MISSING_LINES = ['Не существует файла: "%s"' % name for name in ('NOTE.mvk', 'LINKS.mvk', 'HELP.hlp', 'LOGO HELP.hlp')]

# Command key -> (all_PageControl page, PageControl_note page or None when it does not matter)
PAGE_KEYS = [
    ('a', 'TabSheet_NOTE', 'TabSheet__LINKS'),
    ('z', 'TabSheet_NOTE', 'TabSheet_KALK'),
    ('x', 'TabSheet_NOTE', 'TabSheet_BUFER'),
    ('c', 'TabSheet_NOTE', 'TabSheet_HELP'),
    ('w', 'TabSheet_ORG', None),
    ('e', 'TabSheet_BUDIL', None),
    ('r', 'TabSheet_OPTION', None),
    ('t', 'TabSheet_ABOUT', None),
    ('q', 'TabSheet_NOTE', 'TabSheet__NOTE'),
]

EDITABLE = ('note', 'links', 'errors', 'kalk')


def on_page(state, top, note_page):
    return state['pages']['all_PageControl'] == top and (
        note_page is None or state['pages']['PageControl_note'] == note_page)


# Window-manager requests and mouse drags.
class _ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [('xclient', _ClientMessage), ('pad', ctypes.c_long * 24)]


def request_close(display, window):
    """Asks a window to close the way a window manager's close button does (WM_DELETE_WINDOW).

    "xdotool windowclose" destroys the X window behind the program's back instead of asking it.
    """
    x11 = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    # XOpenDisplay gives NULL when the server cannot be reached.
    connection = x11.XOpenDisplay(display.encode())
    check(connection, 'cannot open display %s' % display)
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(connection, b'WM_PROTOCOLS', 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(connection, b'WM_DELETE_WINDOW', 0)
        event.xclient.data[1] = 0  # CurrentTime
        # XSendEvent gives 0 when the event could not be converted for the wire.
        check(x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event)), 'XSendEvent failed')
        x11.XSync(connection, 0)
    finally:
        x11.XCloseDisplay(connection)


def _x11(display):
    x11 = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    check(connection, 'cannot open display %s' % display)
    return x11, connection


def lock_group(display, group):
    """Makes group (0, 1, ...) of the keyboard's layouts the active one, as the desktop's layout switch does."""
    x11, connection = _x11(display)
    try:
        x11.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
        check(x11.XkbLockGroup(connection, 0x100, group), 'XkbLockGroup failed')  # XkbUseCoreKbd
        x11.XSync(connection, 0)
    finally:
        x11.XCloseDisplay(connection)


def raw_keys(display, *events):
    """Presses (code, True) and releases (code, False) keys by X key code through XTEST, in the
    active group; xdotool switches to the first group for the time of its key presses."""
    x11, connection = _x11(display)
    try:
        xtst = ctypes.CDLL(ctypes.util.find_library('Xtst') or 'libXtst.so.6')
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        for code, down in events:
            check(xtst.XTestFakeKeyEvent(connection, code, 1 if down else 0, 0), 'XTestFakeKeyEvent failed')
        x11.XSync(connection, 0)
    finally:
        x11.XCloseDisplay(connection)


def drag(s, start, end, steps=4):
    """Left button down at start, a few moves, up at end: a real drag, not a single jump."""
    command = ['xdotool', 'mousemove', str(start[0]), str(start[1]), 'mousedown', '1']
    for step in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * step // steps
        y = start[1] + (end[1] - start[1]) * step // steps
        command += ['sleep', '0.03', 'mousemove', str(x), str(y)]
    s.run(*command, 'sleep', '0.03', 'mouseup', '1')


def floating_calc_windows(s):
    # --all: xdotool's default joins --pid and --name with "or".
    result = subprocess.run(['xdotool', 'search', '--all', '--onlyvisible', '--pid', str(s.app.pid),
                             '--name', '^Калькулятор'], env=s.x_env(), timeout=10,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return [window for window in result.stdout.split() if window != s.window]


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]
