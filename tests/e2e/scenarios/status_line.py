"""The status line: the error notice never changes the window's size."""

import os
import subprocess
import time

from harness import STATUS_NORMAL, STATUS_NOTICE, Failure, check


def _visible_windows(s):
    result = subprocess.run(['xdotool', 'search', '--all', '--onlyvisible', '--pid', str(s.app.pid),
                             '--name', '^Mirvak$'], env=s.x_env(), timeout=10,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return result.stdout.split()


def _x_size(s, window):
    """The window's size as the X server has it."""
    out = s.run('xdotool', 'getwindowgeometry', window)
    for line in out.splitlines():
        if 'Geometry:' in line:
            width, height = line.split('Geometry:')[1].strip().split('x')
            return int(width), int(height)
    raise Failure('no geometry for window %s: %r' % (window, out))


def _check_line(s, state, what):
    rects = state['rects']
    window = rects['window']
    check(window[2:4] == [354, 411], '%s: the window is %dx%d' % (what, window[2], window[3]))
    check(_x_size(s, s.window) == (354, 411), '%s: the X window is %r' % (what, _x_size(s, s.window)))
    notice, clock, blank, language = rects['chL'], rects['tl'], rects['Label1'], rects['language']
    check(notice[0] + notice[2] <= clock[0], '%s: the status text %r runs into the clock %r' % (what, notice, clock))
    check(blank[2] == 15 and language[2] == 19 and clock[2] >= 42,
          '%s: parts %r %r %r' % (what, clock, blank, language))
    check(language[0] + language[2] <= window[0] + window[2], '%s: the switch %r is cut off' % (what, language))


def scenario_notice_keeps_window_size(s):
    """After a start-up error the window opens at its own size, and a later notice keeps it."""
    s.start_x()
    # A folder where the slot 1 file should be: the start-up reload cannot create the file,
    # shows the error box and stops with the error notice in the status line.
    os.mkdir(os.path.join(s.prog, 'note1.mvk'))
    s.start_app(focus=False)
    box = s.window
    s.run('xdotool', 'windowfocus', '--sync', box)
    s.run('xdotool', 'key', 'Return')
    deadline = time.monotonic() + 20
    while True:
        windows = [w for w in _visible_windows(s) if w != box]
        if windows:
            s.window = windows[0]
            break
        check(time.monotonic() < deadline, 'the main window did not appear after the error box')
        time.sleep(0.1)
    state = s.wait_state(lambda st: st['visibleFlag'] and 'messageBox' not in st, 'the main window shown')
    check(state['texts']['chL'] == STATUS_NOTICE, 'status text after the start-up error: %r' % state['texts']['chL'])
    _check_line(s, state, 'after the start-up error')

    # Back to normal and the notice again, now while the window is shown.
    s.focus()
    s.click('chL', state=state)
    state = s.wait_state(lambda st: st['texts']['chL'] == STATUS_NORMAL and st['focus'], 'normal status text')
    _check_line(s, state, 'normal text')
    s.click('errors', state=state)
    s.wait_state(lambda st: st['focus'] == 'errors', 'error log focused')
    s.keys('a')
    state = s.wait_state(lambda st: st['texts']['chL'] == STATUS_NOTICE, 'the notice again')
    time.sleep(0.3)
    state = s.state()
    _check_line(s, state, 'notice while shown')
