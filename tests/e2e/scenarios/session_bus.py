"""The session bus at start: one that accepts and never answers does not hold the window
back, and without one no bus is started for the program (and left behind)."""

import os
import signal
import socket
import subprocess
import threading
import time

from harness import check


class SilentBus:
    """A socket that accepts connections and never says a byte, as a hung bus does."""

    def __init__(self, path):
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.bind(path)
        self.server.listen(16)
        self.held = []
        self.address = 'unix:path=' + path
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                connection, _ = self.server.accept()
            except OSError:
                return
            self.held.append(connection)

    def close(self):
        self.server.close()
        for connection in self.held:
            connection.close()


def _window_within(s, pid, name, seconds):
    """Seconds until a visible window of the process named `name` appeared, or None."""
    started = time.monotonic()
    while time.monotonic() - started < seconds:
        out = subprocess.run(['xdotool', 'search', '--onlyvisible', '--pid', str(pid), '--name', name],
                             env=s.x_env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
        if out.strip():
            return time.monotonic() - started
        time.sleep(0.1)
    return None


def scenario_silent_session_bus(s):
    """A session bus that accepts and never answers: the window appears all the same."""
    s.start_x()
    bus = SilentBus(os.path.join(s.root, 'silent-bus'))
    try:
        s.bus_address = bus.address
        started = time.monotonic()
        s.start_app()
        took = time.monotonic() - started
        check(bus.held, 'the program never tried the bus')
        # Held back at most by the program's one-second question to the bus.
        check(took < 10, 'the window appeared only after %.1f s' % took)
        print('window after %.1f s on a silent bus' % took)
        s.type_text('bus')
        s.wait_text('note', 'bus')
        with open(os.path.join(s.root, 'app-1.log'), 'rb') as f:
            log = f.read().decode('utf-8', 'replace')
        check('D-Bus' in log and 'does not answer' in log, 'no word of the silent bus: %r' % log)

        # The same bus under a bare Qt window, for the record: Qt's accessibility bridge
        # waits for it at the first show.
        if s.bare_editor:
            env = dict(s.app_env())
            bare = subprocess.Popen([s.bare_editor, os.path.join(s.root, 'bare.txt')], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                shown = _window_within(s, bare.pid, '^Bare editor$', 5)
                print('a bare Qt window on the same bus: %s' % ('after %.1f s' % shown if shown is not None
                                                                 else 'none within 5 s'))
            finally:
                bare.kill()
                bare.wait()
    finally:
        s.kill_app()
        bus.close()


def _bus_daemons(display):
    """The pids of dbus-daemon and dbus-launch processes started for this X display."""
    found = []
    for name in os.listdir('/proc'):
        if not name.isdigit():
            continue
        try:
            with open('/proc/%s/comm' % name) as f:
                command = f.read().strip()
            if command not in ('dbus-daemon', 'dbus-launch'):
                continue
            with open('/proc/%s/environ' % name, 'rb') as f:
                environment = f.read().split(b'\0')
        except OSError:
            continue
        if ('DISPLAY=' + display).encode() in environment:
            found.append(int(name))
    return found


def scenario_no_session_bus_starts_none(s):
    """Without a session bus the program starts none: no bus daemon is left after it ends."""
    s.start_x()
    check(not _bus_daemons(s.display), 'a bus daemon ran for the display before the test')
    s.start_app()
    s.type_text('no bus')
    s.wait_text('note', 'no bus')
    s.app.send_signal(signal.SIGTERM)
    check(s.app.wait(timeout=10) == 0, 'the program did not end with 0')
    s.app = None
    time.sleep(0.5)
    stray = _bus_daemons(s.display)
    for pid in stray:
        os.kill(pid, signal.SIGKILL)
    check(not stray, 'bus daemons left for the display: %r' % stray)
