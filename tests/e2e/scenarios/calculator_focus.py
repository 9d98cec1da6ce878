"""The calculator page's focus rule under a real mouse click on its tab."""

import time

from harness import check, on_page


def scenario_calculator_tab_click_focus(s):
    """After a click on the calculator panel, a click on the calculator tab leaves the display unfocused."""
    s.start_x()
    s.start_app()
    state = s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused')
    # While the panel sits in its page, a click on the tab focuses the display.
    s.click('tab:TabSheet_KALK', state=state)
    state = s.wait_state(lambda st: on_page(st, 'TabSheet_NOTE', 'TabSheet_KALK') and st['focus'] == 'kalk',
                         'calculator page with the display focused')
    # One click on the panel's own margin, left of its frames and keys.
    panel = state['rects']['kalk_panel']
    grip = (panel[0] + 10, panel[1] + 150)
    check(grip[0] < state['rects']['kalk'][0] and grip[0] < state['rects']['f1'][0],
          'the grip %r is not left of the keypad' % (grip,))
    s.run('xdotool', 'mousemove', str(grip[0]), str(grip[1]), 'click', '1')
    state = s.wait_state(lambda st: st['tags']['kalk_panel'] == 1, 'panel Tag 1 after a click on its margin')

    # Away to the notepad and back with the mouse.
    s.click('tab:TabSheet__NOTE', state=state)
    state = s.wait_state(lambda st: on_page(st, 'TabSheet_NOTE', 'TabSheet__NOTE') and st['focus'] == 'note',
                         'notepad focused')
    s.click('tab:TabSheet_KALK', state=state)
    s.wait_state(lambda st: on_page(st, 'TabSheet_NOTE', 'TabSheet_KALK'), 'calculator page again')
    time.sleep(0.3)
    state = s.state()
    check(state['focus'] != 'kalk', 'the display took the focus after the panel was clicked')
    # A digit typed now reaches neither the display nor the notepad.
    s.keys('5')
    time.sleep(0.3)
    state = s.state()
    check(state['texts']['kalk'] == '0', 'the display shows %r' % state['texts']['kalk'])
    check(state['texts']['note'] == '', 'the notepad holds %r' % state['texts']['note'])
