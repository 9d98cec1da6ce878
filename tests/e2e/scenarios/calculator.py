"""The calculator: keys and the panel dragged out of its page."""

import time

from harness import check, drag, floating_calc_windows, on_page, overlaps, request_close


def scenario_calculator(s):
    """The calculator's keys clicked with the mouse."""
    s.start_x()
    s.start_app()
    s.alt('z')
    state = s.wait_state(lambda st: on_page(st, 'TabSheet_NOTE', 'TabSheet_KALK') and st['rects']['f1'][4],
                         'calculator page shown')
    check(state['texts']['kalk'] == '0', 'display starts as %r' % state['texts']['kalk'])

    def press(*names):
        for name in names:
            s.click(name, state=state)

    press('f0', 'ff2', 'f1')
    s.wait_text('kalk', '0,1')
    press('SpeedButton_o4', 'f0', 'ff2', 'f2', 'SpeedButton_')
    s.wait_text('kalk', '0,3')
    press('SpeedButton10', 'f1', 'SpeedButton_o1', 'f3', 'SpeedButton_')
    s.wait_text('kalk', '0,333333333333333')
    # Memory: M+ of the display, then Reset clears display and memory label.
    press('SpeedButton_m2')
    s.wait_text('Label_memory', 'Память = 0,3333')
    press('SpeedButton9')
    s.wait_state(lambda st: st['texts']['kalk'] == '0' and st['texts']['Label_memory'] == 'Память = 0', 'Reset')


def scenario_calculator_panel(s):
    """The calculator panel dragged out of its page floats in a window of its own and goes back."""
    s.start_x()
    s.start_app()
    s.alt('z')
    state = s.wait_state(lambda st: on_page(st, 'TabSheet_NOTE', 'TabSheet_KALK')
                         and st['rects']['kalk_panel'][4], 'calculator page shown')
    check(state['kalkWindow'] == {'title': 'Mirvak', 'main': True},
          'panel starts in %r' % state['kalkWindow'])
    check(state['tags']['kalk_panel'] == 0, 'panel Tag starts as %r' % state['tags']['kalk_panel'])
    window = state['rects']['window']
    docked = state['rects']['kalk_panel']
    # A point of the panel's own margin, left of its frames and keys.
    held = (10, 150)
    grip = (docked[0] + held[0], docked[1] + held[1])
    check(grip[0] < state['rects']['kalk'][0] and grip[0] < state['rects']['f1'][0],
          'the grip %r is not left of the keypad' % (grip,))
    # Dropped here the floating panel lies left of the main window, clear of it and on screen.
    drop = (window[0] - docked[2] - 20 + held[0], grip[1])
    check(drop[0] - held[0] >= 0, 'no room left of the main window %r for the panel %r' % (window, docked))

    # Inside the outer frame, clear of the keys: the frame's, not the panel's surface.
    frame = (docked[0] + 70, docked[1] + 150)

    # Neither a click on the frame nor a drag before the panel's first click does anything.
    # Each step ends with a key whose result the probe shows: by then the steps before it
    # have been handled too.
    s.run('xdotool', 'mousemove', str(frame[0]), str(frame[1]), 'click', '1')
    drag(s, grip, drop)
    s.click('f1')
    state = s.wait_text('kalk', '1')
    check(state['tags']['kalk_panel'] == 0 and state['kalkWindow']['main'],
          'after a click on the frame and a drag: Tag %r, panel in %r' % (state['tags']['kalk_panel'],
                                                                          state['kalkWindow']))
    s.run('xdotool', 'mousemove', str(grip[0]), str(grip[1]), 'click', '1')
    state = s.wait_state(lambda st: st['tags']['kalk_panel'] == 1, 'panel Tag 1 after a click on its margin')
    # A drag that starts on the frame still leaves the panel where it is.
    drag(s, frame, drop)
    s.click('SpeedButton10', state=state)
    state = s.wait_text('kalk', '0')
    check(state['kalkWindow']['main'], 'a drag from the frame floated the panel: %r' % state['kalkWindow'])

    # Dragged out and released outside the main window: its own window, the held point under the mouse.
    drag(s, grip, drop)
    state = s.wait_state(lambda st: not st['kalkWindow']['main'], 'panel in a window of its own')
    check(state['kalkWindow']['title'] == 'Калькулятор',
          'floating window titled %r' % state['kalkWindow']['title'])
    floating = state['rects']['kalk_panel']
    check((floating[0] + held[0], floating[1] + held[1]) == drop and floating[2:4] == docked[2:4],
          'floating panel at %r, dropped at %r' % (floating, drop))
    check(not overlaps(floating, state['rects']['window']),
          'floating panel %r over the main window' % floating)
    for name in ('f7', 'SpeedButton_o4', 'f2', 'SpeedButton_'):
        s.click(name, state=state)
    s.wait_text('kalk', '9')

    # Closed as a window manager closes it: back in its page, and its keys still work.
    windows = floating_calc_windows(s)
    check(len(windows) == 1, 'floating windows found: %r' % windows)
    request_close(s.display, int(windows[0]))
    state = s.wait_state(lambda st: st['kalkWindow']['main'], 'panel back in the main window after the close')
    check(state['rects']['kalk_panel'] == docked,
          'docked panel at %r, was %r' % (state['rects']['kalk_panel'], docked))
    check(state['texts']['kalk'] == '9', 'display after docking: %r' % state['texts']['kalk'])
    s.click('SpeedButton10', state=state)
    s.wait_text('kalk', '0')
    deadline = time.monotonic() + 5
    while floating_calc_windows(s):
        check(time.monotonic() < deadline, 'the closed window is still shown')
        time.sleep(0.03)

    # Out again into a new window, then dropped over the main window: back in its page.
    drag(s, grip, drop)
    state = s.wait_state(lambda st: not st['kalkWindow']['main'], 'panel floating a second time')
    s.click('f5', state=state)
    s.wait_text('kalk', '5')
    floating = state['rects']['kalk_panel']
    drag(s, (floating[0] + held[0], floating[1] + held[1]),
         (window[0] + window[2] // 2, window[1] + window[3] // 2))
    state = s.wait_state(lambda st: st['kalkWindow']['main'], 'panel back in the main window after the drop')
    check(state['rects']['kalk_panel'] == docked,
          'docked panel at %r, was %r' % (state['rects']['kalk_panel'], docked))
    s.click('f1', state=state)
    s.wait_text('kalk', '51')
