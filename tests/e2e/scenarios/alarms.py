"""The alarms page: an entry made with the real controls rings at its time and reads back."""

import datetime
import time

from harness import Failure, check, on_page  # noqa: F401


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


def _add_ringing_entry(s):
    """Adds an entry switched on for a few seconds ahead; returns its time text, or None
    when the clock passed that time before the entry was in the list."""
    target = (_now_utc() + datetime.timedelta(seconds=2)).replace(microsecond=0)
    text = target.strftime('%H:%M:%S')
    _type_time(s, text)
    state = s.state()
    if not state['checked']['c1']:
        s.click('c1', state=state)
        s.wait_state(lambda st: st['checked']['c1'], 'c1 checked')
    s.click('SpeedButton7')
    entry = text + '/01.01.2004/Y/'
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
    check(labels == [text], 'alarm window shows %r, not %r' % (labels, text))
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
