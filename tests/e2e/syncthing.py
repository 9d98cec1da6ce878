"""Two Syncthing devices on this machine keeping two folders in step, for end-to-end tests
of notes kept on several computers.

Everything stays on 127.0.0.1 and in throw-away folders: keys made by `syncthing generate`,
listening and the GUI/REST interface on loopback ports, global and local discovery, relays,
NAT traversal (UPnP and STUN), usage reporting, crash reporting and upgrade checks all off.
The devices know each other by ID and address from their configuration; each shares one
folder with the other, its file watcher gathering changes for one second. Both are stopped
by their process ids.

    pair = SyncPair(root, folder_a, folder_b, ignore=['/mirvak'])
    pair.start()                # returns once the two devices are connected
    ... write into folder_a ...
    pair.wait_in_sync()         # both have scanned and hold the same files
    pair.stop()

Needs Debian's `syncthing` package.
"""

import json
import os
import secrets
import shutil
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.request
import xml.etree.ElementTree as ET

from harness import Session, as_user, check, stop

FOLDER_ID = 'mirvak'
# Requests to the devices never go through a proxy of the environment.
_OPENER = urllib.request.build_opener(urllib.request.ProxyHandler({}))


def available():
    return shutil.which('syncthing') is not None


def free_port():
    """A TCP port on 127.0.0.1 that nothing listens on at this moment."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def _set(parent, tag, value):
    element = parent.find(tag)
    if element is None:
        element = ET.SubElement(parent, tag)
    element.text = str(value)


class Device:
    """One Syncthing instance: its home (keys, configuration, database), its folder, its
    ports and its process."""

    def __init__(self, root, name, folder):
        self.name = name
        self.folder = folder
        self.home = os.path.join(root, 'syncthing-' + name)
        self.log = os.path.join(self.home, 'syncthing.log')
        self.listen_port = free_port()
        self.gui_port = free_port()
        self.api_key = secrets.token_hex(16)
        self.process = None
        self.env = dict(os.environ)
        for variable in ('http_proxy', 'https_proxy', 'HTTP_PROXY', 'HTTPS_PROXY', 'all_proxy', 'ALL_PROXY'):
            self.env.pop(variable, None)
        # Its own $HOME: nothing of the user's is read or written.
        # STMONITORED: one process, without the monitor that would otherwise start it as its
        # child, so that its process id is the one to stop. STHASHING: no hashing benchmark
        # at each start.
        self.env.update({'HOME': self.home, 'STNODEFAULTFOLDER': '1', 'STNOUPGRADE': '1', 'STNORESTART': '1',
                         'STMONITORED': '1', 'STHASHING': 'minio'})
        os.makedirs(self.home)
        result = subprocess.run(['syncthing', 'generate', '--home=' + self.home, '--no-default-folder',
                                 '--skip-port-probing'], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, timeout=60)
        check(result.returncode == 0, 'syncthing generate failed: ' + result.stdout)
        ids = [line.split()[-1] for line in result.stdout.splitlines() if 'Device ID:' in line]
        check(ids, 'syncthing generate printed no device ID: ' + result.stdout)
        self.device_id = ids[0]

    def configure(self, peer, ignore=()):
        """Writes the configuration: loopback only, nothing sent out, the peer by address,
        and the shared folder with its marker and ignore patterns."""
        path = os.path.join(self.home, 'config.xml')
        tree = ET.parse(path)
        config = tree.getroot()
        gui = config.find('gui')
        gui.set('enabled', 'true')
        gui.set('tls', 'false')
        _set(gui, 'address', '127.0.0.1:%d' % self.gui_port)
        _set(gui, 'apikey', self.api_key)
        options = config.find('options')
        for tag in ('listenAddress', 'globalAnnounceServer'):
            for element in options.findall(tag):
                options.remove(element)
        _set(options, 'listenAddress', 'tcp://127.0.0.1:%d' % self.listen_port)
        for tag, value in (('globalAnnounceEnabled', 'false'), ('localAnnounceEnabled', 'false'),
                           ('relaysEnabled', 'false'), ('natEnabled', 'false'), ('startBrowser', 'false'),
                           ('urAccepted', '-1'), ('urSeen', '3'), ('crashReportingEnabled', 'false'),
                           ('autoUpgradeIntervalH', '0'), ('stunKeepaliveStartS', '0'),
                           ('stunKeepaliveMinS', '0'), ('announceLANAddresses', 'false'),
                           ('reconnectionIntervalS', '1'), ('setLowPriority', 'false')):
            _set(options, tag, value)
        for element in options.findall('stunServer'):
            options.remove(element)
        # No question about usage reporting or a GUI password waits for anyone.
        for element in options.findall('unackedNotificationID'):
            options.remove(element)

        device = ET.SubElement(config, 'device', {'id': peer.device_id, 'name': peer.name, 'compression': 'never',
                                                  'introducer': 'false', 'skipIntroductionRemovals': 'false',
                                                  'introducedBy': ''})
        _set(device, 'address', 'tcp://127.0.0.1:%d' % peer.listen_port)
        folder = ET.Element('folder', {'id': FOLDER_ID, 'label': 'Mirvak', 'path': self.folder,
                                       'type': 'sendreceive', 'rescanIntervalS': '3600',
                                       'fsWatcherEnabled': 'true', 'fsWatcherDelayS': '1',
                                       'ignorePerms': 'false', 'autoNormalize': 'true'})
        for member in (self.device_id, peer.device_id):
            ET.SubElement(folder, 'device', {'id': member, 'introducedBy': ''})
        # A pull that meets a local change not yet scanned waits this long before it tries
        # again (60 s by default): a test of two writers at once would wait for it.
        _set(folder, 'pullerPauseS', '1')
        # A folder written here gets no defaults for what it leaves out: without this,
        # Syncthing keeps no conflict file and the older of two concurrent versions is lost.
        _set(folder, 'maxConflicts', '10')
        # Before the devices: the order of config.xml.
        config.insert(list(config).index(config.find('device')), folder)
        tree.write(path)

        os.makedirs(os.path.join(self.folder, '.stfolder'), exist_ok=True)
        if ignore:
            with open(os.path.join(self.folder, '.stignore'), 'w') as f:
                f.write('\n'.join(ignore) + '\n')

    def start(self):
        self.process = subprocess.Popen(
            ['syncthing', 'serve', '--home=' + self.home, '--no-browser', '--no-restart', '--no-upgrade',
             '--logflags=3'], env=self.env, stdout=open(self.log, 'wb'), stderr=subprocess.STDOUT,
            preexec_fn=as_user(None))

    def stop(self):
        if self.process:
            stop(self.process)
            self.process = None

    def rest(self, path, method='GET', timeout=30):
        check(self.process is not None and self.process.poll() is None,
              'syncthing %s is not running (see %s)' % (self.name, self.log))
        request = urllib.request.Request('http://127.0.0.1:%d%s' % (self.gui_port, path), method=method,
                                         headers={'X-API-Key': self.api_key})
        with _OPENER.open(request, timeout=timeout) as response:
            body = response.read()
        return json.loads(body) if body.strip() else None

    def wait_ready(self, deadline):
        while True:
            try:
                return self.rest('/rest/system/ping', timeout=2)
            except (urllib.error.URLError, ConnectionError, OSError):
                check(time.monotonic() < deadline, 'syncthing %s did not answer (see %s)' % (self.name, self.log))
                time.sleep(0.1)

    def connected(self, peer):
        return self.rest('/rest/system/connections')['connections'].get(peer.device_id, {}).get('connected')

    def tail(self, lines=30):
        try:
            with open(self.log, 'rb') as f:
                return b''.join(f.readlines()[-lines:]).decode('utf-8', 'replace')
        except OSError:
            return ''


class SyncPair:
    """Two devices, a and b, keeping folder_a and folder_b in step. ignore: .stignore
    patterns for both folders (e.g. '/mirvak' for the program's own copy)."""

    def __init__(self, root, folder_a, folder_b, ignore=()):
        self.a = Device(root, 'a', folder_a)
        self.b = Device(root, 'b', folder_b)
        self.ignore = list(ignore)

    def start(self, timeout=60):
        self.a.configure(self.b, self.ignore)
        self.b.configure(self.a, self.ignore)
        self.a.start()
        self.b.start()
        deadline = time.monotonic() + timeout
        for device in (self.a, self.b):
            device.wait_ready(deadline)
        while not (self.a.connected(self.b) and self.b.connected(self.a)):
            check(time.monotonic() < deadline, 'the devices did not connect:\n%s\n%s' % (self.a.tail(), self.b.tail()))
            time.sleep(0.1)
        self.wait_in_sync(timeout=max(1, deadline - time.monotonic()))

    def _in_sync(self):
        for here, there in ((self.a, self.b), (self.b, self.a)):
            status = here.rest('/rest/db/status?folder=' + FOLDER_ID)
            if status.get('state') != 'idle' or status.get('needTotalItems', 0) or status.get('pullErrors', 0):
                return False
            completion = here.rest('/rest/db/completion?folder=%s&device=%s' % (FOLDER_ID, there.device_id))
            if completion.get('completion') != 100 or completion.get('needItems', 0) or completion.get('needDeletes', 0):
                return False
        a = self.a.rest('/rest/db/status?folder=' + FOLDER_ID)
        b = self.b.rest('/rest/db/status?folder=' + FOLDER_ID)
        return a.get('globalFiles') == b.get('globalFiles') and a.get('globalBytes') == b.get('globalBytes')

    def wait_in_sync(self, timeout=30):
        """Scans both folders now (a write the file watcher has not reported yet counts too)
        and waits until each device holds everything and knows the other does."""
        deadline = time.monotonic() + timeout
        for device in (self.a, self.b):
            device.rest('/rest/db/scan?folder=' + FOLDER_ID, method='POST', timeout=timeout)
        while not self._in_sync():
            check(time.monotonic() < deadline, 'the folders did not get in step:\n%s\n%s' % (self.a.tail(),
                                                                                            self.b.tail()))
            time.sleep(0.1)

    def stop(self):
        for device in (self.a, self.b):
            device.stop()


class TwoComputers:
    """Mirvak A (the scenario's own session) and Mirvak B (a second session, with an X server
    and openbox of its own), each on its own program folder, the two folders kept in step
    by a SyncPair. The program's own copy in each folder is left out of the sync.

        with TwoComputers(s) as two:
            two.start_apps()
            ... two.a, two.b (sessions), two.pair ...

    On a failure B's state, screenshot and folder are kept beside A's, and both devices'
    logs are printed. Leaving the block stops both devices and closes B; the runner closes A.
    """

    def __init__(self, session):
        check(available(), 'syncthing missing (Debian: syncthing)')
        self.a = session
        self.b = Session(session.exe, os.path.dirname(session.artifacts), session.name + '_b')
        self.pair = SyncPair(session.root, session.prog, self.b.prog, ignore=['/mirvak'])

    def __enter__(self):
        try:
            self.pair.start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def start_apps(self):
        """Both programs under openbox, each focused on its notepad, then the folders in step
        (the files a first start makes)."""
        for session in (self.a, self.b):
            if not session.display:
                session.start_x()
            session.start_app()
            session.wait_state(lambda st: st['focus'] == 'note', 'notepad focused')
        self.pair.wait_in_sync()

    def files(self, session, prefix):
        """The names in session's folder that begin with prefix, sorted."""
        return sorted(name for name in os.listdir(session.prog) if name.startswith(prefix))

    def __exit__(self, kind, error, trace):
        try:
            if kind is not None:
                print('--- syncthing a:\n%s\n--- syncthing b:\n%s' % (self.pair.a.tail(), self.pair.b.tail()),
                      file=sys.stderr)
                try:
                    self.b.report_failure()
                except Exception as failure:  # noqa: BLE001 - the report must not hide the failure
                    print('(report of B: %s)' % failure, file=sys.stderr)
        finally:
            self.pair.stop()
            self.b.close()
        return False
