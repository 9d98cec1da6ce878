"""The alarms page: an entry made with the real controls rings at its time and reads back;
under a window manager a ring never takes the keyboard, rings cascade, the list outlives
the program, and a ring reaches the desktop's notification service."""

import datetime
import json
import os
import subprocess
import sys
import time

from harness import Failure, check, line_file_bytes, on_page, overlaps, request_close


def _now_utc():
    # The program runs with TZ=UTC: its local time of day is the UTC one.
    return datetime.datetime.now(datetime.timezone.utc)


def _alarm_windows(state):
    return [w for w in state.get('windows', []) if w['title'] == 'Будильник']


def _accessible(window, role):
    return [item for item in window['accessible'] if item['role'] == role]


def _type_time(s, text):
    """Types a time into t1 the way a user does: a click on its hours, then the digits."""
    x, y, _, h, visible = s.state()['rects']['t1']
    check(visible, 't1 is not visible')
    s.run('xdotool', 'mousemove', str(x + 8), str(y + h // 2), 'click', '1')
    s.wait_state(lambda st: st['focus'] == 't1', 't1 focused')
    s.type_text(text.replace(':', ''))
    s.wait_state(lambda st: st['texts']['t1'] == text, 't1 shows %s' % text)


def _add_switched_on(s, text):
    """Types the time text, switches the entry on and presses Add; returns the entry's text
    as the list shows it (the caller waits for it)."""
    _type_time(s, text)
    state = s.state()
    if not state['checked']['c1']:
        s.click('c1', state=state)
        s.wait_state(lambda st: st['checked']['c1'], 'c1 checked')
    s.click('SpeedButton7')
    return text + '/01.01.2004/Y/'


def _add_ringing_entry(s, lead=2):
    """Adds an entry switched on for `lead` seconds ahead; returns its time text, or None
    when the clock passed that time before the entry was in the list."""
    target = (_now_utc() + datetime.timedelta(seconds=lead)).replace(microsecond=0)
    text = target.strftime('%H:%M:%S')
    entry = _add_switched_on(s, text)
    s.wait_state(lambda st: entry in st['lists']['LBB']['items'], 'entry %s in the list' % entry)
    if _now_utc().replace(microsecond=0) >= target:
        return None
    return text


def scenario_alarm_rings(s):
    """An entry switched on rings at its time: a window "Будильник" with its time and OK."""
    s.start_x()
    s.start_app()
    s.alt('e')
    state = s.wait_state(lambda st: on_page(st, 'TabSheet_BUDIL', None), 'Alt+E shows the alarms page')
    check(state['texts']['t1'] == '00:00:00' and state['texts']['d1'] == '01.01.2004',
          'editor at start: %r %r' % (state['texts']['t1'], state['texts']['d1']))
    check(state['lists']['LBB']['items'] == [], 'list at start: %r' % state['lists']['LBB'])

    # A slow machine may take longer than two seconds to type and click: then try again.
    for _ in range(3):
        text = _add_ringing_entry(s)
        if text:
            break
    check(text, 'could not add an entry before its time three times over')
    entry = text + '/01.01.2004/Y/'

    state = s.wait_state(lambda st: _alarm_windows(st), 'the alarm window', timeout=10)
    window = _alarm_windows(state)[0]
    labels = [item['name'] for item in _accessible(window, 'StaticText')]
    check(labels == [entry], 'alarm window shows %r, not %r' % (labels, entry))
    found = s.run('xdotool', 'search', '--all', '--onlyvisible', '--pid', str(s.app.pid), '--name', '^Будильник$')
    check(found.split(), 'no X window titled Будильник')
    # It rings once: a second later there is still one window.
    time.sleep(1.2)
    check(len(_alarm_windows(s.state())) == 1, 'the alarm rang more than once')

    # Not modal: the main window still takes clicks while the alarm window is open.
    s.click('c1')
    s.wait_state(lambda st: not st['checked']['c1'] and _alarm_windows(st), 'c1 unchecked beside the alarm window')
    ok = [item for item in _accessible(window, 'Button') if item['name'] == 'OK']
    check(len(ok) == 1, 'alarm window buttons: %r' % window['accessible'])
    x, y, w, h, _ = ok[0]['rect']
    s.run('xdotool', 'mousemove', str(x + w // 2), str(y + h // 2), 'click', '1')
    s.wait_state(lambda st: not _alarm_windows(st), 'the alarm window closed by OK')

    # Selecting the entry reads its fields back into the editor.
    s.focus()
    _type_time(s, '01:02:03')
    s.click('LBB:0')
    state = s.wait_state(lambda st: st['texts']['t1'] == text and st['checked']['c1'],
                         'the entry read back into t1 and c1')
    listing = state['lists']['LBB']
    check(listing['items'] == [entry] and listing['selected'] == 0, 'list: %r' % listing)
    check(state['texts']['d1'] == '01.01.2004', 'd1 shows %r' % state['texts']['d1'])
    check('messageBox' not in state, 'an error box: %r' % state.get('messageBox'))


def _add_entries(s, leads):
    """Adds one entry switched on for each lead (seconds ahead, ascending); retries the lot
    when the clock passed the first time before its entry was in the list. Returns the
    entries' texts."""
    for _ in range(3):
        start = _now_utc()
        texts = []
        for lead in leads:
            target = (start + datetime.timedelta(seconds=lead)).replace(microsecond=0)
            text = target.strftime('%H:%M:%S')
            entry = _add_switched_on(s, text)
            s.wait_state(lambda st: st['lists']['LBB']['items'].count(entry) > texts.count(entry),
                         'entry %s in the list' % entry)
            texts.append(entry)
        first = (start + datetime.timedelta(seconds=leads[0])).replace(microsecond=0)
        if _now_utc().replace(microsecond=0) < first:
            return texts
        # Too slow: the first rang or was skipped. Close what rang and start again later.
        for window in _alarm_windows(s.state()):
            _click_ok(s, window)
        time.sleep(1)
    raise Failure('could not add the entries before their times three times over')


def _click_ok(s, window):
    ok = [item for item in _accessible(window, 'Button') if item['name'] == 'OK']
    check(len(ok) == 1, 'alarm window buttons: %r' % window['accessible'])
    x, y, w, h, _ = ok[0]['rect']
    s.run('xdotool', 'mousemove', str(x + w // 2), str(y + h // 2), 'click', '1')


def _x_active_window(s):
    return s.run('xdotool', 'getactivewindow').strip()


def scenario_alarm_keeps_the_keyboard(s):
    """Under openbox, typing into the notepad across a ring loses no character: the ringing
    window shows without taking the keyboard and stays open until its OK is clicked."""
    s.start_x()
    s.start_openbox()
    s.start_app()
    main_window = _x_active_window(s)
    s.alt('e')
    s.wait_state(lambda st: on_page(st, 'TabSheet_BUDIL', None), 'Alt+E shows the alarms page')
    [entry] = _add_entries(s, [5])

    s.alt('q')
    s.wait_state(lambda st: on_page(st, 'TabSheet_NOTE', 'TabSheet__NOTE') and st['focus'] == 'note',
                 'the notepad with the focus')
    # Slow typing that the ring falls into: it starts at most five seconds before the ring
    # and lasts some ten seconds (xdotool's --delay 160 makes about 80 ms a character).
    words = ('one two three four five six seven eight nine ten eleven twelve thirteen fourteen'
             ' fifteen sixteen seventeen eighteen nineteen twenty')
    typing = subprocess.Popen(['xdotool', 'type', '--delay', '160', words], env=s.x_env())
    state = s.wait_state(lambda st: _alarm_windows(st), 'the alarm window', timeout=15)
    check(typing.poll() is None, 'the typing ended before the ring: it did not fall into the typing')
    typing.wait(timeout=30)
    check(typing.returncode == 0, 'xdotool type failed')

    state = s.wait_state(lambda st: st['texts']['note'].endswith(words), 'every character in the notepad')
    check(state['texts']['note'] == words, 'notepad holds %r' % state['texts']['note'])
    windows = _alarm_windows(state)
    check(len(windows) == 1, 'alarm windows: %r' % windows)
    labels = [item['name'] for item in _accessible(windows[0], 'StaticText')]
    check(labels == [entry], 'alarm window shows %r' % labels)
    check(state['active'] and state['focus'] == 'note', 'the main window lost the keyboard: %r %r'
          % (state['active'], state['focus']))
    check(_x_active_window(s) == main_window, 'the window manager activated another window')
    s.wait_file(os.path.join(s.prog, 'note1.mvk'), lambda data: data == line_file_bytes(words), 'the typed text')

    # Enter and a blank typed into the main window go there and leave it open.
    s.keys('return', 'space')
    s.wait_state(lambda st: st['texts']['note'] == words + '\n ', 'Enter and a blank in the notepad')
    check(len(_alarm_windows(s.state())) == 1, 'a key typed elsewhere closed the alarm window')

    # A click on its text lets it take the keyboard: then Enter presses its OK.
    x, y, w, h, _ = _accessible(windows[0], 'StaticText')[0]['rect']
    s.run('xdotool', 'mousemove', str(x + w // 2), str(y + h // 2), 'click', '1')
    s.wait_state(lambda st: not st['active'], 'the main window no longer active')
    check(_x_active_window(s) != main_window, 'the clicked alarm window is not active')
    s.keys('return')
    s.wait_state(lambda st: not _alarm_windows(st), 'the alarm window closed by Enter on OK')
    state = s.state()
    check(state['texts']['note'] == words + '\n ', 'the Enter went into the notepad: %r' % state['texts']['note'])


def scenario_alarm_rings_cascade(s):
    """Under openbox, two rings give two windows, each offset from the other so that neither
    hides the other, and neither covers the main window. A session bus without a
    notification service changes nothing: no error."""
    s.start_x()
    s.start_openbox()
    s.start_session_bus()
    s.start_app()
    s.alt('e')
    s.wait_state(lambda st: on_page(st, 'TabSheet_BUDIL', None), 'Alt+E shows the alarms page')
    entries = _add_entries(s, [4, 6])
    state = s.wait_state(lambda st: len(_alarm_windows(st)) == 2, 'two alarm windows', timeout=15)
    # The probe lists windows in no particular order: the first to ring names the first entry.
    windows = sorted(_alarm_windows(state),
                     key=lambda w: entries.index([i['name'] for i in _accessible(w, 'StaticText')][0]))
    first, second = windows
    main = state['rects']['window']
    a, b = first['rect'], second['rect']
    check(a[:2] != b[:2], 'both alarm windows at %r' % (a[:2],))
    # The second sits lower and further right: the first one's title bar and its left
    # edge stay in sight.
    check(b[0] > a[0] and b[1] > a[1], 'second window %r not below and right of the first %r' % (b, a))
    for rect in (a, b):
        check(not overlaps(rect, main), 'alarm window %r covers the main window %r' % (rect, main))
    # Both on the screen of 1024 x 768.
    for rect in (a, b):
        check(rect[0] >= 0 and rect[1] >= 0 and rect[0] + rect[2] <= 1024 and rect[1] + rect[3] <= 768,
              'alarm window %r leaves the screen' % (rect,))
    check('messageBox' not in state, 'an error box: %r' % state.get('messageBox'))
    check(state['texts']['errors'].split('\n')[-1] == 'Не существует файла: "LOGO HELP.hlp"',
          'error log: %r' % state['texts']['errors'])


def scenario_alarm_list_kept(s):
    """The list is written to ALARMS.mvk on every Add and Delete and read back at the next
    start, as it was shown."""
    s.start_x()
    s.start_app()
    s.alt('e')
    s.wait_state(lambda st: on_page(st, 'TabSheet_BUDIL', None), 'Alt+E shows the alarms page')
    _type_time(s, '06:45:00')
    s.click('c1')
    s.wait_state(lambda st: st['checked']['c1'], 'c1 checked')
    s.click('SpeedButton7')
    _type_time(s, '21:10:05')
    s.click('c1')
    s.wait_state(lambda st: not st['checked']['c1'], 'c1 unchecked')
    s.click('SpeedButton7')
    entries = ['06:45:00/01.01.2004/Y/', '21:10:05/01.01.2004/N/']
    s.wait_state(lambda st: st['lists']['LBB']['items'] == entries, 'two entries in the list')
    path = os.path.join(s.prog, 'ALARMS.mvk')
    s.wait_file(path, lambda data: data == line_file_bytes('\n'.join(entries) + '\n'), 'the two entries')

    request_close(s.display, int(s.window))
    s.app.wait(timeout=10)
    s.app = None
    s.start_app()
    s.alt('e')
    state = s.wait_state(lambda st: on_page(st, 'TabSheet_BUDIL', None), 'Alt+E shows the alarms page')
    check(state['lists']['LBB']['items'] == entries, 'list after the restart: %r' % state['lists']['LBB'])
    check(state['texts']['errors'].split('\n')[-4:] == [
        'Не существует файла: "%s"' % name for name in ('NOTE.mvk', 'LINKS.mvk', 'HELP.hlp', 'LOGO HELP.hlp')],
          'error log: %r' % state['texts']['errors'])

    # Delete the first: the file follows.
    s.click('LBB:0')
    s.wait_state(lambda st: st['lists']['LBB']['selected'] == 0, 'the first entry selected')
    s.click('SpeedButton8')
    s.wait_file(path, lambda data: data == line_file_bytes(entries[1] + '\n'), 'the second entry only')


def scenario_alarm_notification(s):
    """With a notification service on the session bus, a ring sends it a notification
    titled "Будильник" with the entry's time and the program's icon."""
    s.start_x()
    s.start_session_bus()
    record = os.path.join(s.root, 'notifications.jsonl')
    daemon = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(os.path.dirname(__file__)),
                                                            'notification_daemon.py'), record],
                              env=dict(s.app_env()), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        if daemon.stdout.readline().strip() != 'ready':
            daemon.wait(timeout=10)
            raise Failure('notification service did not start: %s' % daemon.stderr.read())
        s.start_app()
        s.alt('e')
        s.wait_state(lambda st: on_page(st, 'TabSheet_BUDIL', None), 'Alt+E shows the alarms page')
        [entry] = _add_entries(s, [3])
        s.wait_state(lambda st: _alarm_windows(st), 'the alarm window', timeout=10)
        data = s.wait_file(record, lambda data: data, 'a notification')
        notes = [json.loads(line) for line in data.decode('utf-8').splitlines()]
        check(len(notes) == 1, 'notifications: %r' % notes)
        note = notes[0]
        check(note['summary'] == 'Будильник' and note['body'] == entry.split('/')[0], 'notification: %r' % note)
        check(note['app_name'] == 'Mirvak' and note['app_icon'] == 'mirvak', 'notification: %r' % note)
        check(note['image'] == [48, 48], 'notification image: %r' % note)
    finally:
        daemon.kill()
        daemon.wait()
