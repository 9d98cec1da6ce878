#!/usr/bin/env python3
"""The Debian package, unpacked into a throw-away root and started as a desktop would.

usage: test_package.py --build BUILD_DIR [--artifacts DIR] [--icon-sizes 16,32,...]

Builds the .deb with cpack from BUILD_DIR, checks its fields and contents (launcher, metainfo,
file type, icons of every size), unpacks it with dpkg -x, runs the Exec line of the installed
launcher under Xvfb as an unprivileged user with a throw-away HOME: the notes a run-command
copy left in ~/Mirvak show, a note an earlier version left in ~/.local/share/mirvak/ moves into
~/Mirvak with one log line, a typed note lands in ~/Mirvak beside the help texts copied there,
and a desktop launcher made by si2, started with `gio launch`, runs in ~/Mirvak and shows the
help text; with a home folder that cannot be made, the launcher's fallback reaches the error
log. Exit status 77 when a tool is missing.
"""

import argparse
import gzip
import os
import pwd
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'e2e'))

from harness import (SKIP, MISSING_LINES, TOOL_PACKAGES, Failure, Session, as_user, check, line_file_bytes,  # noqa: E402
                     missing_tools, read_bytes)
from run_e2e import run_one  # noqa: E402

FIELD_CODES = re.compile(r'^%[fFuUdDnNickvm]$')


def run(*command, **kwargs):
    result = subprocess.run(list(command), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            timeout=kwargs.pop('timeout', 300), **kwargs)
    if result.returncode != 0:
        raise Failure('%s failed (%d):\n%s' % (' '.join(command), result.returncode, result.stdout.strip()))
    return result.stdout


def build_deb(build, out):
    cpack = os.path.join(os.path.dirname(shutil.which('cmake') or '/usr/bin/cmake'), 'cpack')
    started = time.monotonic()
    run(cpack, '-G', 'DEB', '--config', os.path.join(build, 'CPackConfig.cmake'), '-B', out, cwd=build)
    print('package built in %.1f s' % (time.monotonic() - started))
    debs = [name for name in os.listdir(out) if name.endswith('.deb')]
    check(len(debs) == 1, 'cpack made %r' % debs)
    check(re.match(r'^mirvak_[0-9.]+_[a-z0-9]+\.deb$', debs[0]), 'package file name %s' % debs[0])
    return os.path.join(out, debs[0])


def check_fields(deb):
    fields = {}
    for name in ('Package', 'Version', 'Depends', 'Maintainer', 'Description', 'Section'):
        fields[name] = run('dpkg-deb', '-f', deb, name).strip()
    check(fields['Package'] == 'mirvak', 'Package: %r' % fields['Package'])
    depends = {item.split()[0] for item in fields['Depends'].replace('|', ',').split(',') if item.strip()}
    # The libraries the program links, found by dpkg-shlibdeps, and the X11 plugin beside them.
    # xdg-utils: the Install page and the links need xdg-mime and xdg-open.
    for package in ('libqt6core6', 'libqt6gui6', 'libqt6widgets6', 'qt6-qpa-plugins', 'qt6-wayland', 'xdg-utils',
                    'libc6'):
        check(package in depends, '%s missing from Depends: %s' % (package, fields['Depends']))
    # The program speaks to its running copy over a plain socket: Qt's network library,
    # loaded at every start, has no place among its libraries.
    check('libqt6network6' not in depends, 'libqt6network6 in Depends: %s' % fields['Depends'])
    check(re.match(r'^.+ <[^@ ]+@[^@ ]+>$', fields['Maintainer']), 'Maintainer: %r' % fields['Maintainer'])
    check('\n' in fields['Description'], 'no long description: %r' % fields['Description'])


def check_lintian(deb):
    """No errors and no warnings from Debian's package checker, when it is installed (some 20 s)."""
    if shutil.which('lintian') is None:
        print('lintian not installed: package not checked by it')
        return
    started = time.monotonic()
    # It exits with 1 when it finds an error, with 2 and up when it could not check.
    result = subprocess.run(['lintian', '--fail-on', 'error,warning', deb], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, timeout=240)
    print('lintian ran in %.1f s' % (time.monotonic() - started))
    errors = [line for line in result.stdout.splitlines() if line.startswith(('E: ', 'W: '))]
    check(not errors and result.returncode == 0, 'lintian (%d):\n%s' % (result.returncode, result.stdout))
    if result.stdout.strip():
        print(result.stdout.strip())


def png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    check(head[:8] == b'\x89PNG\r\n\x1a\n' and head[12:16] == b'IHDR', '%s is not a PNG' % path)
    return struct.unpack('>II', head[16:24])


def check_tree(root, icon_sizes):
    usr = os.path.join(root, 'usr')
    launcher = os.path.join(usr, 'bin', 'mirvak')
    program = os.path.join(usr, 'lib', 'mirvak', 'mirvak')
    for path in (launcher, program):
        check(os.path.isfile(path) and os.access(path, os.X_OK), '%s missing or not executable' % path)
    with open(program, 'rb') as f:
        check(f.read(4) == b'\x7fELF', '%s is not the executable' % program)
    for name in ('HELP.hlp', 'LOGO HELP.hlp'):
        shipped = os.path.join(usr, 'share', 'mirvak', name)
        check(os.path.isfile(shipped) and os.path.getsize(shipped) > 0, '%s missing' % shipped)
    hicolor = os.path.join(usr, 'share', 'icons', 'hicolor')
    for size in icon_sizes:
        icon = os.path.join(hicolor, '%dx%d' % (size, size), 'apps', 'mirvak.png')
        check(os.path.isfile(icon), '%s missing' % icon)
    # The scalable icon: the same logo as SVG.
    svg = os.path.join(hicolor, 'scalable', 'apps', 'mirvak.svg')
    check(os.path.isfile(svg), '%s missing' % svg)
    with open(svg, encoding='utf-8') as f:
        check('<svg xmlns="http://www.w3.org/2000/svg"' in f.read(), '%s is not an SVG image' % svg)
    # Every image, also one of a size the build did not announce, fits its folder's size.
    for folder in os.listdir(hicolor):
        if folder == 'scalable':
            continue
        icon = os.path.join(hicolor, folder, 'apps', 'mirvak.png')
        check(re.match(r'^[0-9]+x[0-9]+$', folder) and os.path.isfile(icon), 'unexpected %s' % folder)
        check(png_size(icon) == tuple(int(n) for n in folder.split('x')), '%s is %r' % (icon, png_size(icon)))
    for doc in ('copyright', 'changelog.gz'):
        check(os.path.isfile(os.path.join(usr, 'share', 'doc', 'mirvak', doc)), 'doc/%s missing' % doc)
    check_licence(usr)
    check_manual(usr)

    desktop = os.path.join(usr, 'share', 'applications', 'mirvak.desktop')
    run('desktop-file-validate', desktop)
    entry = {}
    with open(desktop, encoding='utf-8') as f:
        for line in f:
            key, sep, value = line.rstrip('\n').partition('=')
            if sep:
                entry[key] = value
    check(entry.get('Icon') == 'mirvak', 'Icon=%r' % entry.get('Icon'))
    check('application/x-mirvak' in entry.get('MimeType', '').split(';'), 'MimeType=%r' % entry.get('MimeType'))
    # The window's class is the application name (WM_CLASS "mirvak", "mirvak").
    check(entry.get('StartupNotify') == 'true', 'StartupNotify=%r' % entry.get('StartupNotify'))
    check(entry.get('StartupWMClass') == 'mirvak', 'StartupWMClass=%r' % entry.get('StartupWMClass'))

    metainfo = os.path.join(usr, 'share', 'metainfo')
    files = os.listdir(metainfo)
    check(len(files) == 1 and files[0].endswith('.metainfo.xml'), 'metainfo folder holds %r' % files)
    run('appstreamcli', 'validate', '--pedantic', '--no-net', os.path.join(metainfo, files[0]))
    with open(os.path.join(metainfo, files[0]), encoding='utf-8') as f:
        text = f.read()
    check('<launchable type="desktop-id">mirvak.desktop</launchable>' in text, 'metainfo names no launcher')
    check('<project_license>GPL-3.0-or-later</project_license>' in text, 'metainfo names no project licence')
    check('<metadata_license>' in text, 'metainfo names no metadata licence')

    # Caches are the system's to build from every package's files: one shipped would hide theirs.
    for folder, expected in (('mime', [os.path.join('packages', 'mirvak.xml')]), ('applications', ['mirvak.desktop'])):
        top = os.path.join(usr, 'share', folder)
        found = sorted(os.path.relpath(os.path.join(d, f), top) for d, _, names in os.walk(top) for f in names)
        check(found == expected, 'share/%s holds %r' % (folder, found))

    # The file type as shared-mime-info compiles it: *.mvk is application/x-mirvak.
    mime = tempfile.mkdtemp(prefix='mirvak-mime-')
    try:
        os.makedirs(os.path.join(mime, 'packages'))
        shutil.copy(os.path.join(usr, 'share', 'mime', 'packages', 'mirvak.xml'), os.path.join(mime, 'packages'))
        run('update-mime-database', mime)
        with open(os.path.join(mime, 'globs2'), encoding='utf-8') as f:
            globs = [line.strip().split(':', 2)[1:] for line in f if not line.startswith('#')]
        check(['application/x-mirvak', '*.mvk'] in globs, 'globs2 holds %r' % globs)
    finally:
        shutil.rmtree(mime)
    return entry['Exec']


def check_licence(usr):
    """A machine-readable copyright file naming the licence and where its text lies."""
    with open(os.path.join(usr, 'share', 'doc', 'mirvak', 'copyright'), encoding='utf-8') as f:
        text = f.read()
    check(text.startswith('Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n'),
          'copyright is not machine-readable: %r' % text[:80])
    check(re.search(r'^License: GPL-3\+$', text, re.M) and '/usr/share/common-licenses/GPL-3' in text,
          'copyright names no GPL-3+ licence')


def check_manual(usr):
    """The manual page lists every file of the home folder and points to the tools it uses."""
    with gzip.open(os.path.join(usr, 'share', 'man', 'man1', 'mirvak.1.gz'), 'rt', encoding='utf-8') as f:
        page = f.read()
    sections = re.findall(r'^\.SH (.+)$', page, re.M)
    for section in ('FILES', 'SEE ALSO'):
        check(section in sections, 'man page without %s: %r' % (section, sections))
    files = page.split('.SH FILES', 1)[1].split('.SH ', 1)[0]
    for name in ('note1.mvk', 'note5.mvk', 'NOTE.mvk', 'LINKS.mvk', 'ORG.mvk', 'HELP.hlp', 'LOGO HELP.hlp',
                 'configR.ini', 'regedit.sh', 'logo.ico'):
        check(name in files, 'man page FILES does not name %s' % name)


class Launched:
    """A program started by another (gio launch), known by its process id, in Session.app's place."""

    def __init__(self, pid):
        self.pid = pid

    def poll(self):
        try:
            os.kill(self.pid, 0)
            with open('/proc/%d/stat' % self.pid) as f:
                return 0 if f.read().rsplit(')', 1)[1].split()[0] == 'Z' else None
        except (ProcessLookupError, FileNotFoundError):
            return 0

    def send_signal(self, sig):
        os.kill(self.pid, sig)

    def wait(self, timeout=10):
        deadline = time.monotonic() + timeout
        while self.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)


def seed_notes(s, ids):
    """A note a run-command copy left in ~/Mirvak and one an earlier package left in the data folder."""
    workdir = os.path.join(s.home, 'Mirvak')
    older = os.path.join(s.home, '.local', 'share', 'mirvak')
    for folder, name, text in ((workdir, 'note1.mvk', 'Left by the run command'),
                               (older, 'note2.mvk', 'Left by the older package')):
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(line_file_bytes(text))
    if ids:
        for top, folders, names in os.walk(s.home):
            for name in [top] + [os.path.join(top, n) for n in folders + names]:
                os.chown(name, *ids)
    return workdir, older


def check_notes_at_home(s, state, workdir, older):
    """The notes of ~/Mirvak show, and the older one moved there with one line naming its folder."""
    check(state['texts']['note'] == 'Left by the run command', 'the notepad shows %r' % state['texts']['note'])
    check(read_bytes(os.path.join(workdir, 'note2.mvk')) == line_file_bytes('Left by the older package'),
          'note2.mvk not moved into ~/Mirvak')
    check(not os.path.exists(os.path.join(older, 'note2.mvk')), 'note2.mvk still in %s' % older)
    lines = [line for line in state['texts']['errors'].splitlines() if older in line]
    check(len(lines) == 1 and 'note2.mvk' in lines[0], 'log lines about the move: %r' % state['texts']['errors'])


def check_desktop_shortcut(s, root, ids, workdir):
    """si2's launcher starts the installed command in ~/Mirvak, where the help text is found."""
    desktop = os.path.join(s.home, 'Desktop')
    os.makedirs(desktop, exist_ok=True)
    if ids:
        os.chown(desktop, *ids)
    s.alt('r')
    state = s.wait_state(lambda st: st['pages']['all_PageControl'] == 'TabSheet_OPTION', 'options page shown')
    if state['pages']['PageControl1'] != 'tin':
        s.click('tab:tin', state=state)
        state = s.wait_state(lambda st: st['pages']['PageControl1'] == 'tin', 'install page shown')
    s.click('si2', state=state)
    launcher = os.path.join(desktop, 'Mirvak.desktop')
    data = s.wait_file(launcher, lambda d: d is not None, 'the desktop launcher written')
    entry = dict(line.split('=', 1) for line in data.decode('utf-8').splitlines() if '=' in line)
    command = os.path.join(root, 'usr', 'bin', 'mirvak')
    check(shlex.split(entry.get('Exec', ''))[:1] == [command], 'the launcher starts %r' % entry.get('Exec'))
    check(entry.get('Path') == workdir, 'the launcher starts in %r' % entry.get('Path'))
    s.kill_app(signal.SIGTERM)

    env = s.app_env()
    env['PATH'] = os.path.join(root, 'usr', 'bin') + os.pathsep + env['PATH']
    env.pop('MIRVAK_HOME', None)
    # No session bus: gio must not start one that outlives the test.
    env['DBUS_SESSION_BUS_ADDRESS'] = 'disabled:'
    subprocess.run(['gio', 'launch', launcher], cwd='/', env=env, timeout=30, preexec_fn=as_user(ids),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    out = s.run('xdotool', 'search', '--sync', '--all', '--onlyvisible', '--name', '^Mirvak$', timeout=30)
    s.window = out.split()[0]
    s.app = Launched(int(s.run('xdotool', 'getwindowpid', s.window).strip()))
    check(os.path.realpath('/proc/%d/cwd' % s.app.pid) == workdir,
          'the shortcut runs in %s' % os.path.realpath('/proc/%d/cwd' % s.app.pid))
    state = s.wait_state(lambda st: st['texts']['HELP'].strip(), 'the help text shown')
    check(MISSING_LINES[2] not in state['texts']['errors'], 'HELP.hlp not found: %r' % state['texts']['errors'])
    check('Left by the run command' in state['texts']['note'], 'the notepad shows %r' % state['texts']['note'])


def check_launcher_fallback(s, argv, root, ids):
    """A home folder that cannot be made: the launcher runs the program in its current folder and
    says so in the window's error log, where a menu user sees it."""
    s.kill_app(signal.SIGTERM)
    blocker = os.path.join(s.home, 'not-a-folder')
    with open(blocker, 'wb') as f:
        f.write(b'a file where the home folder would go')
    if ids:
        os.chown(blocker, *ids)
    home = os.path.join(blocker, 'Mirvak')
    start_installed(s, argv, root, ids, home=home, focus=False)
    state = s.wait_state(lambda st: 'недоступна' in st['texts']['errors'], 'the fallback in the error log')
    lines = [line for line in state['texts']['errors'].splitlines() if 'недоступна' in line]
    check(len(lines) == 1 and home in lines[0] and s.home in lines[0],
          'the fallback line: %r' % lines)
    check(os.path.realpath('/proc/%d/cwd' % s.app.pid) == s.home, 'the fallback runs elsewhere')


def unprivileged():
    """uid and gid to run the program as when the test runs as root (root may write anywhere)."""
    if os.geteuid() != 0:
        return None
    user = pwd.getpwnam('nobody')
    return user.pw_uid, user.pw_gid


def start_installed(s, argv, root, ids, home=None, focus=True):
    """Starts the installed program through its launcher, as the user ids, in the home folder
    given (MIRVAK_HOME) or the launcher's own."""
    env = s.app_env()
    env['PATH'] = os.path.join(root, 'usr', 'bin') + os.pathsep + env['PATH']
    env.pop('MIRVAK_HOME', None)
    if home:
        env['MIRVAK_HOME'] = home
    env['MIRVAK_STATE_FILE'] = s.state_file

    s.app_runs += 1
    log = open(os.path.join(s.root, 'app-%d.log' % s.app_runs), 'wb')
    s.app = subprocess.Popen(argv, cwd=s.home, env=env, stdout=log, stderr=subprocess.STDOUT,
                             preexec_fn=as_user(ids))
    out = s.run('xdotool', 'search', '--sync', '--all', '--onlyvisible', '--pid', str(s.app.pid),
                '--name', '^Mirvak$', timeout=30)
    s.window = out.split()[0]
    if focus:
        s.focus()


def scenario(s, args):
    deb = build_deb(os.path.join(args.build), os.path.join(s.root, 'package'))
    check_fields(deb)
    check_lintian(deb)
    root = os.path.join(s.root, 'installed')
    run('dpkg', '-x', deb, root)
    exec_line = check_tree(root, [int(n) for n in args.icon_sizes.split(',')])
    argv = [word for word in shlex.split(exec_line) if not FIELD_CODES.match(word)]
    check(argv and '/' not in argv[0], 'Exec=%s: not a program found on PATH' % exec_line)

    # The program's folder as installed under /usr: not writable by the user.
    lib = os.path.join(root, 'usr', 'lib', 'mirvak')
    os.chmod(lib, 0o555)
    try:
        ids = unprivileged()
        os.chmod(s.root, 0o755)
        s.state_file = os.path.join(s.runtime, 'state.json')
        if ids:
            for folder in (s.home, s.runtime):
                os.chown(folder, *ids)
        workdir, older = seed_notes(s, ids)

        s.start_x()
        start_installed(s, argv, root, ids)
        state = s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused at start')
        for name in ('HELP.hlp', 'LOGO HELP.hlp'):
            check(read_bytes(os.path.join(workdir, name)) == read_bytes(os.path.join(root, 'usr', 'share', 'mirvak',
                                                                                     name)),
                  '%s not copied to ~/Mirvak' % name)
        # Started in ~/Mirvak: the help texts were found there, only the notes are missing.
        errors = state['texts']['errors']
        check(MISSING_LINES[2] not in errors and MISSING_LINES[3] not in errors,
              'help texts not found at start: %r' % errors)
        check(state['texts']['HELP'].strip(), 'the help page is empty')
        check_notes_at_home(s, state, workdir, older)

        s.set_layout('us')
        text = 'Installed, 42'
        s.type_text(text)
        # One home: the typed note goes to ~/Mirvak with the rest.
        note = os.path.join(workdir, 'note1.mvk')
        s.wait_file(note, lambda data: data is not None and text.encode() in data, 'the typed note')
        check(b'Left by the run command' in read_bytes(note), 'the note of ~/Mirvak replaced: %r' % read_bytes(note))
        check(not os.path.exists(os.path.join(lib, 'note1.mvk')), 'note1.mvk written beside the executable')
        check(not os.path.exists(os.path.join(older, 'note1.mvk')), 'note1.mvk written to %s' % older)
        check_desktop_shortcut(s, root, ids, workdir)
        check_launcher_fallback(s, argv, root, ids)
    finally:
        # Writable again, so the session can remove its folder.
        os.chmod(lib, 0o755)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', required=True)
    parser.add_argument('--artifacts', default=os.path.join(os.getcwd(), 'install-artifacts'))
    parser.add_argument('--icon-sizes', default='16,32,48,64,72', help='the sizes the build draws, comma-separated')
    args = parser.parse_args()
    tools = ['dpkg-deb', 'desktop-file-validate', 'appstreamcli', 'update-mime-database', 'cmake', 'gio']
    missing = missing_tools() + [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print('skipped: missing %s (Debian: %s dpkg-dev desktop-file-utils appstream '
              'shared-mime-info libglib2.0-bin)' % (', '.join(missing), TOOL_PACKAGES))
        return SKIP
    signal.signal(signal.SIGTERM, lambda *_: sys.exit('terminated'))

    passed, _ = run_one(Session(os.path.join(args.build, 'mirvak'), args.artifacts, 'installed_package'),
                        lambda s: scenario(s, args))
    return 0 if passed else 1


if __name__ == '__main__':
    sys.exit(main())
