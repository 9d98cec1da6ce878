"""The option pages: the task-bar switch, the configuration backup, the file-type script and the
desktop launcher, driven through the real window."""

import os
import shutil
import stat
import subprocess

from harness import Failure, check, line_file_bytes, on_page, read_bytes


def _need(*tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        raise Failure('missing %s (Debian: x11-utils xdg-utils shared-mime-info libfile-mimeinfo-perl '
                      'desktop-file-utils)' % ', '.join(missing))


def _options_page(s, sub_page):
    """Shows the Options page (Alt+R) and one of its sub-pages by a click on its tab."""
    s.alt('r')
    state = s.wait_state(lambda st: on_page(st, 'TabSheet_OPTION', None), 'options page shown')
    if state['pages']['PageControl1'] != sub_page:
        s.click('tab:' + sub_page, state=state)
        state = s.wait_state(lambda st: st['pages']['PageControl1'] == sub_page, sub_page + ' shown')
    return state


def _skips_taskbar(s):
    out = s.run('xprop', '-id', s.window, '_NET_WM_STATE')
    return '_NET_WM_STATE_SKIP_TASKBAR' in out


def scenario_taskbar_switch(s):
    """cb_1 takes the window's button off the task bar and, unchecked, puts it back."""
    _need('xprop')
    s.start_x()
    s.start_app()
    state = _options_page(s, 'TabSheet9')
    check(not state['checked']['cb_1'] and not _skips_taskbar(s), 'the button is off the task bar at start')
    check(not state['enabled']['cb_2'], 'cb_2 is enabled')
    s.click('cb_1', state=state)
    state = s.wait_state(lambda st: st['checked']['cb_1'], 'cb_1 checked')
    check(_skips_taskbar(s), 'checking cb_1 left the button on the task bar')
    s.click('cb_1', state=state)
    state = s.wait_state(lambda st: not st['checked']['cb_1'], 'cb_1 unchecked')
    check(not _skips_taskbar(s), 'unchecking cb_1 did not bring the button back')
    check(state['visibleFlag'] and 'messageBox' not in state, 'the window changed: %r' % state)


def scenario_config_backup(s):
    """"RT" unlocks the configuration text; the backup is written to configR.ini and read back."""
    s.start_x()
    s.start_app()
    backup = os.path.join(s.prog, 'configR.ini')
    state = _options_page(s, 'TabSheet3')
    check(not state['enabled']['configRL'], 'configRL enabled without a backup')
    s.click('configRS', state=state)
    s.wait_file(backup, lambda data: data == b'', 'an empty backup of the empty text')
    state = s.wait_state(lambda st: st['enabled']['configRL'], 'configRL enabled by the backup')

    # Read-only: typing changes nothing until "RT".
    s.click('config', state=state)
    s.type_text('x')
    s.click('SpeedButton1', state=state)
    s.click('config', state=state)
    s.set_layout('ru')
    s.type_text('ключ')
    s.set_layout('us')
    s.type_text('=1\n')
    s.wait_text('config', 'ключ=1\n')
    check(read_bytes(backup) == b'', 'typing saved the configuration text')
    s.click('configRS', state=state)
    s.wait_file(backup, lambda data: data == line_file_bytes('ключ=1\n'), 'the backup in cp1251 with CR LF')

    s.type_text('more')
    s.wait_text('config', 'ключ=1\nmore')
    s.click('configRL', state=state)
    s.wait_text('config', 'ключ=1\n')

    # A reload in a later run enables the restore at once.
    s.kill_app()
    s.start_app()
    state = _options_page(s, 'TabSheet3')
    check(state['enabled']['configRL'], 'the start-up reload did not enable configRL')


def scenario_register_mvk_type(s):
    """The default script of the Install page, written and run by si1, registers *.mvk for the user."""
    _need('xdg-mime', 'update-mime-database', 'mimetype')
    s.start_x()
    s.start_app()
    env = s.app_env()
    data_home = env['XDG_DATA_HOME']
    config_home = env['XDG_CONFIG_HOME']
    state = _options_page(s, 'tin')
    script = state['texts']['rash']
    check(len(script.splitlines()) == 6, 'rash holds %r' % script)

    s.click('si1', state=state)
    written = s.wait_file(os.path.join(s.prog, 'regedit.sh'), lambda data: data is not None, 'regedit.sh written')
    check(written == line_file_bytes(script), 'regedit.sh differs from the memo: %r' % written)
    cache = os.path.join(data_home, 'mime', 'mime.cache')
    s.wait_file(cache, lambda data: data is not None, 'the user MIME database built', timeout=30)
    mimeapps = os.path.join(config_home, 'mimeapps.list')
    s.wait_file(mimeapps, lambda data: data is not None and b'application/x-mirvak=mirvak.desktop' in data,
                'mirvak.desktop the default for the type', timeout=30)
    check(read_bytes(os.path.join(data_home, 'mime', 'packages', 'mirvak-mvk.xml')) is not None,
          'the type description is not installed')

    sample = os.path.join(s.root, 'x.mvk')
    with open(sample, 'wb') as f:
        f.write(line_file_bytes('Заметка\n'))
    query_env = dict(env)
    for name in ('XDG_CURRENT_DESKTOP', 'DESKTOP_SESSION', 'KDE_FULL_SESSION', 'GNOME_DESKTOP_SESSION_ID'):
        query_env.pop(name, None)

    def filetype(environment):
        result = subprocess.run(['xdg-mime', 'query', 'filetype', sample], env=environment, timeout=30,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        return result.stdout.strip()

    answer = filetype(query_env)
    check(answer == 'application/x-mirvak', 'xdg-mime query filetype x.mvk answered %r' % answer)
    # Registered for this user only: a fresh home does not know the type.
    other = dict(query_env)
    other_home = os.path.join(s.root, 'other-home')
    os.makedirs(other_home)
    other.update({'HOME': other_home, 'XDG_DATA_HOME': os.path.join(other_home, '.local', 'share'),
                  'XDG_CONFIG_HOME': os.path.join(other_home, '.config')})
    check(filetype(other) != 'application/x-mirvak', 'the type leaked outside the user\'s folders')


def scenario_desktop_launcher(s):
    """si2 puts a launcher of the running program on the desktop under the name in eln."""
    _need('desktop-file-validate')
    desktop = os.path.join(s.home, 'Desktop')
    os.makedirs(desktop)
    s.start_x()
    s.start_app()
    state = _options_page(s, 'tin')
    check(state['texts']['eln'] == 'Mirvak', 'eln starts with %r' % state['texts']['eln'])
    s.click('si2', state=state)
    launcher = os.path.join(desktop, 'Mirvak.desktop')
    data = s.wait_file(launcher, lambda d: d is not None, 'the launcher written')
    check(os.stat(launcher).st_mode & 0o7777 == 0o755, 'launcher mode %o' % stat.S_IMODE(os.stat(launcher).st_mode))
    lines = data.decode('utf-8').splitlines()
    check('Exec=' + s.exe in lines, 'the launcher does not start %s: %r' % (s.exe, lines))
    result = subprocess.run(['desktop-file-validate', launcher], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True, timeout=30)
    check(result.returncode == 0 and 'error' not in result.stdout, 'desktop-file-validate: %s' % result.stdout)
    check(sorted(os.listdir(desktop)) == ['Mirvak.desktop'], 'desktop holds %r' % os.listdir(desktop))
