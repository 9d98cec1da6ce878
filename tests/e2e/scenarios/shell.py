"""Shell requests."""

import os

from harness import check, on_page, read_bytes


def scenario_shell_open(s):
    """Shift+click on the status line opens the current folder; "<-" starts the desktop calculator."""
    opened = s.stand_in('xdg-open')
    started = s.stand_in('gnome-calculator')
    s.start_x()
    s.start_app()
    state = s.state()
    s.click('chL', shift=True, state=state)
    data = s.wait_file(opened, lambda d: d is not None, 'the stand-in xdg-open called', timeout=15)
    targets = data.decode('utf-8').split('\n')[:-1]
    check(targets in (['file://' + s.prog], ['file://' + s.prog + '/'], [s.prog]),
          'xdg-open got %r, wanted the current folder %s' % (targets, s.prog))
    # Without the notice the click changes no page.
    state = s.state()
    check(on_page(state, 'TabSheet_NOTE', 'TabSheet__NOTE'), 'pages after the click: %r' % state['pages'])
    # A plain click opens nothing.
    os.unlink(opened)
    s.click('chL', state=state)

    s.alt('z')
    state = s.wait_state(lambda st: st['rects']['SpeedButton_r'][4], 'calculator page shown')
    s.click('SpeedButton_r', state=state)
    data = s.wait_file(started, lambda d: d is not None, 'the stand-in gnome-calculator started', timeout=15)
    check(data == b'\n', 'the calculator got arguments: %r' % data)
    s.state()
    check(read_bytes(opened) is None, 'a click without Shift made a shell request')
