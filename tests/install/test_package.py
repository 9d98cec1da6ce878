#!/usr/bin/env python3
"""The Debian package, unpacked into a throw-away root and started as a desktop would.

usage: test_package.py --build BUILD_DIR [--artifacts DIR] [--icon-sizes 16,32,...]

Builds the .deb with cpack from BUILD_DIR, checks its fields and contents (launcher, metainfo,
file type, icons of every size), unpacks it with dpkg -x, runs the Exec line of the installed
launcher under Xvfb with a throw-away HOME, types a note and finds it in the fallback folder
~/.local/share/mirvak/ (the installed executable's folder is not writable), with the help
texts copied to ~/Mirvak, where the program runs. Exit status 77 when a tool is missing.
"""

import argparse
import ctypes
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

from harness import (SKIP, MISSING_LINES, TOOL_PACKAGES, Failure, Session, check, line_file_bytes,  # noqa: E402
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
    # The libraries the program links, found by dpkg-shlibdeps, and the X11 and Wayland plugins.
    for package in ('libqt6core6', 'libqt6gui6', 'libqt6widgets6', 'qt6-qpa-plugins', 'qt6-wayland', 'libc6'):
        check(package in depends, '%s missing from Depends: %s' % (package, fields['Depends']))
    check(re.match(r'^.+ <[^@ ]+@[^@ ]+>$', fields['Maintainer']), 'Maintainer: %r' % fields['Maintainer'])
    check('\n' in fields['Description'], 'no long description: %r' % fields['Description'])


def check_lintian(deb):
    """No errors from Debian's package checker, when it is installed (it takes some 20 s)."""
    if shutil.which('lintian') is None:
        print('lintian not installed: package not checked by it')
        return
    started = time.monotonic()
    # It exits with 1 when it finds an error, with 2 and up when it could not check.
    result = subprocess.run(['lintian', '--fail-on', 'error', deb], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, timeout=240)
    print('lintian ran in %.1f s' % (time.monotonic() - started))
    errors = [line for line in result.stdout.splitlines() if line.startswith('E: ')]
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
    # Every image, also one of a size the build did not announce, fits its folder's size.
    for folder in os.listdir(hicolor):
        icon = os.path.join(hicolor, folder, 'apps', 'mirvak.png')
        check(re.match(r'^[0-9]+x[0-9]+$', folder) and os.path.isfile(icon), 'unexpected %s' % folder)
        check(png_size(icon) == tuple(int(n) for n in folder.split('x')), '%s is %r' % (icon, png_size(icon)))
    for doc in ('copyright', 'changelog.gz'):
        check(os.path.isfile(os.path.join(usr, 'share', 'doc', 'mirvak', doc)), 'doc/%s missing' % doc)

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

    metainfo = os.path.join(usr, 'share', 'metainfo')
    files = os.listdir(metainfo)
    check(len(files) == 1 and files[0].endswith('.metainfo.xml'), 'metainfo folder holds %r' % files)
    run('appstreamcli', 'validate', '--no-net', os.path.join(metainfo, files[0]))
    with open(os.path.join(metainfo, files[0]), encoding='utf-8') as f:
        check('<launchable type="desktop-id">mirvak.desktop</launchable>' in f.read(), 'metainfo names no launcher')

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


def unprivileged():
    """uid and gid to run the program as when the test runs as root (root may write anywhere)."""
    if os.geteuid() != 0:
        return None
    user = pwd.getpwnam('nobody')
    return user.pw_uid, user.pw_gid


def start_installed(s, argv, root, ids):
    env = s.app_env()
    env['PATH'] = os.path.join(root, 'usr', 'bin') + os.pathsep + env['PATH']
    env.pop('MIRVAK_HOME', None)
    env['MIRVAK_STATE_FILE'] = s.state_file

    def child():
        if ids:
            os.setgroups([])
            os.setgid(ids[1])
            os.setuid(ids[0])
        # After the change of user: it clears the parent-death signal.
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)

    s.app_runs += 1
    log = open(os.path.join(s.root, 'app-%d.log' % s.app_runs), 'wb')
    s.app = subprocess.Popen(argv, cwd=s.home, env=env, stdout=log, stderr=subprocess.STDOUT, preexec_fn=child)
    out = s.run('xdotool', 'search', '--sync', '--all', '--onlyvisible', '--pid', str(s.app.pid),
                '--name', '^Mirvak$', timeout=30)
    s.window = out.split()[0]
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

        s.start_x()
        start_installed(s, argv, root, ids)
        state = s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused at start')
        workdir = os.path.join(s.home, 'Mirvak')
        for name in ('HELP.hlp', 'LOGO HELP.hlp'):
            check(read_bytes(os.path.join(workdir, name)) == read_bytes(os.path.join(root, 'usr', 'share', 'mirvak',
                                                                                     name)),
                  '%s not copied to ~/Mirvak' % name)
        # Started in ~/Mirvak: the help texts were found there, only the notes are missing.
        errors = state['texts']['errors']
        check(MISSING_LINES[2] not in errors and MISSING_LINES[3] not in errors,
              'help texts not found at start: %r' % errors)
        check(state['texts']['HELP'].strip(), 'the help page is empty')

        s.set_layout('us')
        text = 'Installed, 42'
        s.type_text(text)
        note = os.path.join(s.home, '.local', 'share', 'mirvak', 'note1.mvk')
        s.wait_file(note, lambda data: data == line_file_bytes(text), 'the typed note')
        check(not os.path.exists(os.path.join(lib, 'note1.mvk')), 'note1.mvk written beside the executable')
        check(not os.path.exists(os.path.join(workdir, 'note1.mvk')), 'note1.mvk written to ~/Mirvak')
    finally:
        # Writable again, so the session can remove its folder.
        os.chmod(lib, 0o755)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', required=True)
    parser.add_argument('--artifacts', default=os.path.join(os.getcwd(), 'install-artifacts'))
    parser.add_argument('--icon-sizes', default='16,32,48,64,72', help='the sizes the build draws, comma-separated')
    args = parser.parse_args()
    tools = ['dpkg-deb', 'desktop-file-validate', 'appstreamcli', 'update-mime-database', 'cmake']
    missing = missing_tools() + [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print('skipped: missing %s (Debian: %s dpkg-dev desktop-file-utils appstream '
              'shared-mime-info)' % (', '.join(missing), TOOL_PACKAGES))
        return SKIP
    signal.signal(signal.SIGTERM, lambda *_: sys.exit('terminated'))

    passed, _ = run_one(Session(os.path.join(args.build, 'mirvak'), args.artifacts, 'installed_package'),
                        lambda s: scenario(s, args))
    return 0 if passed else 1


if __name__ == '__main__':
    sys.exit(main())
