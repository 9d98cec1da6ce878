#!/usr/bin/env python3
"""End-to-end scenarios of mirvak under Xvfb.

usage: run_e2e.py --mirvak PATH [--artifacts DIR] [SCENARIO...]   (no scenario: all of them)
Exit status 0 when every scenario passed, 1 on a failure, 77 when a needed tool is missing.
On a failure the last probe state, a screenshot and the program folder go to
ARTIFACTS/<scenario>/. The kill test prints its random seed; MIRVAK_E2E_SEED replays it.
"""

import argparse
import ctypes
import ctypes.util
import os
import random
import re
import signal
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import (KEY, SKIP, STATUS_NORMAL, STATUS_NOTICE, Failure, Session, check,  # noqa: E402
                     line_file_bytes, missing_tools, read_bytes)

ERROR_HEADER = '<< Текущие ошибки >>'
MISSING_LINES = ['Не существует файла: "%s"' % name for name in ('NOTE.mvk', 'LINKS.mvk', 'HELP.hlp', 'LOGO HELP.hlp')]

# Command key -> (all_PageControl page, PageControl_note page or None when it does not matter)
PAGE_KEYS = [
    ('a', 'TabSheet_NOTE', 'TabSheet__LINKS'),
    ('z', 'TabSheet_NOTE', 'TabSheet_KALK'),
    ('x', 'TabSheet_NOTE', 'TabSheet_BUFER'),
    ('c', 'TabSheet_NOTE', 'TabSheet_HELP'),
    ('w', 'TabSheet_ORG', None),
    ('e', 'TabSheet_BUDIL', None),
    ('r', 'TabSheet_OPTION', None),
    ('t', 'TabSheet_ABOUT', None),
    ('q', 'TabSheet_NOTE', 'TabSheet__NOTE'),
]

EDITABLE = ('note', 'links', 'errors', 'kalk')


def on_page(state, top, note_page):
    return state['pages']['all_PageControl'] == top and (
        note_page is None or state['pages']['PageControl_note'] == note_page)


def scenario_window_keys(s):
    """The window appears and the command keys switch pages, also with a Russian layout."""
    s.start_x()
    s.start_app()
    state = s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused at start')
    check(state['title'] == 'Mirvak', 'title is %r' % state['title'])
    check(on_page(state, 'TabSheet_NOTE', 'TabSheet__NOTE'), 'start page: %r' % state['pages'])
    before = {name: state['texts'][name] for name in EDITABLE}

    # 'ru,us' is the usual desktop: Russian active with a Latin group beside it.
    for layout in ('us', 'ru', 'ru,us'):
        s.set_layout(layout)
        for key, top, note_page in PAGE_KEYS:
            s.alt(key)
            state = s.wait_state(lambda st: on_page(st, top, note_page),
                                 'Alt+%s (key code %d, layout %s) -> %s/%s' % (key.upper(), KEY[key], layout,
                                                                              top, note_page))
        # Alt+Q once more with the notepad focused: under ru the key is "й" and must not be typed.
        s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused after Alt+Q')
        s.alt('q')
        s.alt('a')
        s.wait_state(lambda st: on_page(st, 'TabSheet_NOTE', 'TabSheet__LINKS'), 'Alt+A again')
        s.alt('q')
        state = s.wait_state(lambda st: on_page(st, 'TabSheet_NOTE', 'TabSheet__NOTE'), 'Alt+Q again')
        after = {name: state['texts'][name] for name in EDITABLE}
        check(after == before, 'command keys under %s typed into a text box: %r -> %r' % (layout, before, after))

    # The same keys still type letters when Alt is not held: the Russian layout gives "й".
    s.keys('q', 'a')
    s.wait_text('note', 'йф')


def scenario_startup_files(s):
    """First start in an empty folder: four missing files logged, an empty slot 1 file, nothing else."""
    s.start_x()
    s.start_app()
    state = s.state()
    check(state['texts']['errors'] == '\n'.join([ERROR_HEADER] + MISSING_LINES),
          'error log: %r' % state['texts']['errors'])
    check(state['texts']['chL'] == STATUS_NORMAL, 'status text: %r' % state['texts']['chL'])
    check(MISSING_LINES[2] in state['texts']['HELP'].split('\n'), 'help page: %r' % state['texts']['HELP'])
    check(state['tags']['ps'] == 1, 'current slot %r' % state['tags']['ps'])
    check(state['checkedSlot'] == '', 'a slot button shows pressed: %r' % state['checkedSlot'])
    check(read_bytes(os.path.join(s.prog, 'note1.mvk')) == b'', 'note1.mvk is not an empty file')
    # The start-up loads happen while the window is hidden, so nothing is written back.
    check(s.listing() == ['mirvak', 'note1.mvk'], 'program folder holds %r' % s.listing())


def scenario_notepad_text(s):
    """Latin and Russian typed into the notepad land in note1.mvk as Windows-1251 with CR LF."""
    s.start_x()
    s.start_app()
    s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused')
    note1 = os.path.join(s.prog, 'note1.mvk')
    note2 = os.path.join(s.prog, 'note2.mvk')

    latin = 'Hello, World 42;\n'
    s.set_layout('us')
    s.type_text(latin)
    russian = 'Привет, мир! Ёжик ёлка №5.\nЪ'
    s.set_layout('ru')
    s.type_text(russian)
    text = latin + russian
    s.wait_text('note', text)
    s.wait_file(note1, lambda data: data == line_file_bytes(text), 'the typed text in cp1251 with CR LF')

    # Alt+2 with no note2.mvk: a copy of the text, slot 1 stays current.
    s.alt('2')
    s.wait_file(note2, lambda data: data == line_file_bytes(text), 'a copy of the notepad')
    state = s.state()
    check(state['tags']['ps'] == 1, 'current slot after Alt+2 is %r' % state['tags']['ps'])
    check(state['checkedSlot'] == '', 'Alt+2 pressed a button: %r' % state['checkedSlot'])
    s.keys('e', 'q')
    more = text + 'уй'
    s.wait_text('note', more)
    s.wait_file(note1, lambda data: data == line_file_bytes(more), 'note1.mvk with the new keystrokes')
    check(read_bytes(note2) == line_file_bytes(text), 'note2.mvk changed after typing in slot 1')

    # Alt+2 again: now the file exists, so slot 2 becomes current and typing goes there.
    s.alt('2')
    s.wait_state(lambda st: st['tags']['ps'] == 2 and st['texts']['note'] == text, 'slot 2 loaded')
    s.chord('ctrl', 'end')
    s.keys('w')
    s.wait_file(note2, lambda data: data == line_file_bytes(text + 'ц'), 'note2.mvk with the new keystroke')
    check(read_bytes(note1) == line_file_bytes(more), 'note1.mvk changed after typing in slot 2')

    # A mouse click on button 1 presses it and brings slot 1 back.
    s.click('s1')
    s.wait_state(lambda st: st['tags']['ps'] == 1 and st['texts']['note'] == more and st['checkedSlot'] == 's1',
                 'slot 1 selected by the mouse')


def scenario_layout_switch(s):
    """The RU/EN switch sets the program's own input layout, whatever the desktop's is."""
    s.start_x()
    s.start_app()
    s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused')
    state = s.state()
    check(state['texts']['language'] == 'RU', 'switch starts as %r' % state['texts']['language'])
    x, y, w, _, _ = state['rects']['language']
    window = state['rects']['window']
    check(abs(x + w - (window[0] + window[2])) <= 2, 'language is not at the right edge: %r in %r' % (state['rects']['language'],
                                                                                         window))
    check(w == 19, 'language is %d px wide' % w)

    s.set_layout('ru')
    s.click('language', state=state)
    s.wait_state(lambda st: st['texts']['language'] == 'EN' and st['focus'] == 'note', 'caption EN')
    s.keys('q')
    s.wait_text('note', 'q')
    s.chord('shift', 'w')
    s.wait_text('note', 'qW')

    s.set_layout('us')
    s.click('language')
    s.wait_state(lambda st: st['texts']['language'] == 'RU', 'caption RU')
    s.keys('q')
    s.wait_text('note', 'qWй')
    s.chord('shift', 'w')
    s.wait_text('note', 'qWйЦ')
    s.wait_file(os.path.join(s.prog, 'note1.mvk'), lambda data: data == line_file_bytes('qWйЦ'), 'the typed text')


def scenario_status_click(s):
    """A click on the status line with the notice shown opens Options / Errors."""
    s.start_x()
    s.start_app()
    s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused')
    # A fault: a folder where the slot file should be, so the next save fails.
    note1 = os.path.join(s.prog, 'note1.mvk')
    os.unlink(note1)
    os.mkdir(note1)
    s.keys('a')
    failed = 'Ошибка в записи файла: "%s"' % note1
    state = s.wait_state(lambda st: st['texts']['chL'] == STATUS_NOTICE, 'the error notice')
    check(state['texts']['errors'].split('\n')[-1] == failed, 'error log: %r' % state['texts']['errors'])

    s.click('chL', state=state)
    state = s.wait_state(lambda st: st['texts']['chL'] == STATUS_NORMAL, 'normal status after the click')
    check(state['pages']['all_PageControl'] == 'TabSheet_OPTION' and state['pages']['PageControl1'] == 'TabSheet2',
          'pages after the click: %r' % state['pages'])
    # A second click changes nothing.
    s.click('tl', state=state)
    time.sleep(0.2)
    state = s.state()
    check(state['texts']['chL'] == STATUS_NORMAL, 'second click: %r' % state['texts']['chL'])

    # Typing into the error log raises the notice too; a click on the clock clears it.
    s.click('errors', state=state)
    s.wait_state(lambda st: st['focus'] == 'errors', 'error log focused')
    s.keys('end')
    s.keys('x')
    state = s.wait_state(lambda st: st['texts']['chL'] == STATUS_NOTICE, 'notice after typing into the log')
    s.alt('q')
    s.wait_state(lambda st: st['pages']['all_PageControl'] == 'TabSheet_NOTE', 'back on the notepad')
    s.click('tl')
    state = s.wait_state(lambda st: st['texts']['chL'] == STATUS_NORMAL, 'normal status after a click on the clock')
    check(state['pages']['PageControl1'] == 'TabSheet2' and state['pages']['all_PageControl'] == 'TabSheet_OPTION',
          'pages after the click on the clock: %r' % state['pages'])


def scenario_links(s):
    """Typing on the links page writes LINKS.mvk in Windows-1251 with CR LF."""
    s.start_x()
    s.start_app()
    s.alt('a')
    s.wait_state(lambda st: on_page(st, 'TabSheet_NOTE', 'TabSheet__LINKS') and st['focus'] == 'links',
                 'links page focused')
    links = os.path.join(s.prog, 'LINKS.mvk')
    check(read_bytes(links) is None, 'LINKS.mvk written before any edit')
    s.set_layout('us')
    s.type_text('https://example.org/a?b=1\n')
    s.set_layout('ru')
    s.type_text('Ссылки: ёж\n')
    text = 'https://example.org/a?b=1\nСсылки: ёж\n'
    s.wait_text('links', text)
    s.wait_file(links, lambda data: data == line_file_bytes(text), 'the links text in cp1251 with CR LF')
    check(s.state()['tags']['ps'] == 1 and read_bytes(os.path.join(s.prog, 'note1.mvk')) == b'',
          'editing the links touched the notepad')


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


class _ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [('xclient', _ClientMessage), ('pad', ctypes.c_long * 24)]


def request_close(display, window):
    """Asks a window to close the way a window manager's close button does (WM_DELETE_WINDOW).

    There is no window manager under Xvfb, and "xdotool windowclose" destroys the X window
    behind the program's back instead of asking it.
    """
    x11 = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    # XOpenDisplay gives NULL when the server cannot be reached.
    connection = x11.XOpenDisplay(display.encode())
    check(connection, 'cannot open display %s' % display)
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(connection, b'WM_PROTOCOLS', 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(connection, b'WM_DELETE_WINDOW', 0)
        event.xclient.data[1] = 0  # CurrentTime
        # XSendEvent gives 0 when the event could not be converted for the wire.
        check(x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event)), 'XSendEvent failed')
        x11.XSync(connection, 0)
    finally:
        x11.XCloseDisplay(connection)


def drag(s, start, end, steps=4):
    """Left button down at start, a few moves, up at end: a real drag, not a single jump."""
    command = ['xdotool', 'mousemove', str(start[0]), str(start[1]), 'mousedown', '1']
    for step in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * step // steps
        y = start[1] + (end[1] - start[1]) * step // steps
        command += ['sleep', '0.03', 'mousemove', str(x), str(y)]
    s.run(*command, 'sleep', '0.03', 'mouseup', '1')


def floating_calc_windows(s):
    # --all: xdotool's default joins --pid and --name with "or".
    result = subprocess.run(['xdotool', 'search', '--all', '--onlyvisible', '--pid', str(s.app.pid),
                             '--name', '^Калькулятор'], env=s.x_env(), timeout=10,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return [window for window in result.stdout.split() if window != s.window]


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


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


def scenario_clipboard(s):
    """The clipboard page shows the clipboard when its tab is chosen; pasted text is kept within cp1251."""
    s.start_x()
    s.start_app()
    s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused')
    s.set_clipboard('Из буфера: ok\nвторая строка')
    # A command selects the page without filling it; a click on the tab fills it.
    s.alt('x')
    state = s.wait_state(lambda st: on_page(st, 'TabSheet_NOTE', 'TabSheet_BUFER'), 'Alt+X')
    check(state['texts']['bufer'] != 'Из буфера: ok\nвторая строка', 'Alt+X filled the clipboard page')
    s.alt('q')
    state = s.wait_state(lambda st: on_page(st, 'TabSheet_NOTE', 'TabSheet__NOTE'), 'Alt+Q')
    s.click('tab:TabSheet_BUFER', state=state)
    s.wait_state(lambda st: st['texts']['bufer'] == 'Из буфера: ok\nвторая строка' and st['focus'] == 'bufer',
                 'clipboard page filled')

    # Pasting text that code page 1251 cannot hold: the notepad shows what its file holds.
    s.alt('q')
    s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused')
    s.set_clipboard('Паста ✓ €\u0301!')
    s.chord('ctrl', 'v')
    text = 'Паста ? €?!'
    s.wait_text('note', text)
    s.wait_file(os.path.join(s.prog, 'note1.mvk'), lambda data: data == line_file_bytes(text), 'the pasted text')
    # Copying out of the notepad.
    s.chord('ctrl', 'a')
    s.chord('ctrl', 'c')
    deadline = time.monotonic() + 10
    while s.clipboard() != text:
        check(time.monotonic() < deadline, 'clipboard after Ctrl+C holds %r' % s.clipboard())
        time.sleep(0.05)


# ---- kill test ----------------------------------------------------------------------

# Physical keys typed under the ru layout and what they give; Return is a line break.
KILL_KEYS = [(24, 'й'), (25, 'ц'), (26, 'у'), (27, 'к'), (28, 'е'), (29, 'н'), (38, 'ф'), (39, 'ы'),
             (40, 'в'), (49, 'ё'), (10, '1'), (11, '2'), (65, ' '), (65, ' '), (36, '\n')]
SLOT_FILES = ['note%d.mvk' % n for n in range(1, 6)]


def is_saved_prefix(data, full):
    """True when data is exactly the line file of some prefix of the typed text."""
    if data is None:
        return True
    try:
        text = data.decode('cp1251').replace('\r\n', '\n')
    except UnicodeDecodeError:
        return False
    return '\r' not in text and full.startswith(text) and line_file_bytes(text) == data


TEMPORARY = re.compile(r'^\.note[1-5]\.mvk\.saving(-[0-9a-f]+)?$')


def check_leftovers(folder, earlier, round_, slot1_saved):
    """Temporaries beside the slots after a kill; returns them with their identities.

    A kill between linking a finished temporary in and renaming it over the slot file leaves
    that temporary behind, and no rename-based save can close that gap. What must not
    happen is that such files pile up: at most one per slot, and the one of slot 1 is gone
    once the program has saved slot 1 again.
    """
    stray = {}
    for name in os.listdir(folder):
        if name not in SLOT_FILES + ['mirvak']:
            st = os.stat(os.path.join(folder, name))
            stray[name] = (st.st_ino, st.st_ctime_ns)
    check(all(TEMPORARY.match(name) for name in stray), 'round %d: stray files beside the slots: %r'
          % (round_, sorted(stray)))
    for slot in SLOT_FILES:
        mine = sorted(name for name in stray if name.startswith('.' + slot))
        check(len(mine) <= 1, 'round %d: temporaries pile up beside %s: %r' % (round_, slot, mine))
    if slot1_saved:
        stale = sorted(name for name, identity in earlier.items()
                       if name.startswith('.note1.mvk') and stray.get(name) == identity)
        check(not stale, 'round %d: %s, left by an earlier kill, is still there after slot 1 was saved again'
              % (round_, stale))
    for name in sorted(stray):
        if earlier.get(name) != stray[name]:
            print('round %d: the kill left the temporary %s' % (round_, name))
    return stray


def scenario_kill_restart(s, rounds=30, seed=None):
    """SIGKILL at random moments while typing: every slot file holds a whole text that was typed."""
    seed = seed if seed is not None else int(os.environ.get('MIRVAK_E2E_SEED', time.time()))
    print('kill test seed %d' % seed)
    rng = random.Random(seed)
    plan = [rng.choice(KILL_KEYS) for _ in range(rounds * 40)]
    full = ''.join(char for _, char in plan)
    s.start_x()
    s.set_layout('ru')
    note1 = os.path.join(s.prog, 'note1.mvk')
    saved = 0  # characters of `full` in note1.mvk
    last_note1 = b''
    leftovers = {}
    copies = 0
    interrupted = 0  # rounds in which the kill came before every key was saved
    for round_ in range(rounds):
        s.start_app()
        s.wait_state(lambda st: st['focus'] == 'note' and st['tags']['ps'] == 1, 'notepad ready')
        s.wait_text('note', full[:saved])
        s.chord('ctrl', 'end')
        if rng.random() < 0.25 and copies < 4:
            # A slot without a file gets a copy of the text on screen.
            copies += 1
            s.alt(str(1 + copies))
        count = rng.randint(3, 25)
        codes = [str(code) for code, _ in plan[saved:saved + count]]
        typing = subprocess.Popen(['xdotool', 'key', '--delay', str(rng.randint(0, 12))] + codes, env=s.x_env())
        time.sleep(rng.uniform(0.0, 0.25))
        s.kill_app(signal.SIGKILL)
        typing.wait(timeout=30)

        note1_bytes = read_bytes(note1)
        leftovers = check_leftovers(s.prog, leftovers, round_, note1_bytes != last_note1)
        last_note1 = note1_bytes
        for name in SLOT_FILES:
            data = read_bytes(os.path.join(s.prog, name))
            if not is_saved_prefix(data, full):
                raise Failure('round %d: %s is not a whole typed text: ...%r (typed: ...%r)'
                              % (round_, name, data[-60:], full[max(0, saved - 40):saved + 40]))
        data = read_bytes(note1)
        check(data is not None, 'round %d: note1.mvk is gone' % round_)
        now = len(data.decode('cp1251').replace('\r\n', '\n'))
        check(now >= saved, 'round %d: note1.mvk lost text (%d -> %d characters)' % (round_, saved, now))
        interrupted += now < saved + len(codes)
        saved = now
    check(saved > 0, 'nothing was ever saved')
    print('kill test: %d rounds, %d cut short by the kill, %d characters kept, %d slot copies'
          % (rounds, interrupted, saved, copies))


SCENARIOS = {
    'window_keys': scenario_window_keys,
    'startup_files': scenario_startup_files,
    'notepad_text': scenario_notepad_text,
    'layout_switch': scenario_layout_switch,
    'status_click': scenario_status_click,
    'links': scenario_links,
    'calculator': scenario_calculator,
    'calculator_panel': scenario_calculator_panel,
    'shell_open': scenario_shell_open,
    'clipboard': scenario_clipboard,
    'kill_restart': scenario_kill_restart,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--mirvak', required=True)
    parser.add_argument('--artifacts', default=os.path.join(os.getcwd(), 'e2e-artifacts'))
    parser.add_argument('scenarios', nargs='*', default=list(SCENARIOS))
    args = parser.parse_args()
    missing = missing_tools()
    if missing:
        print('skipped: missing %s (Debian: xvfb xdotool x11-xkb-utils xclip)' % ', '.join(missing))
        return SKIP
    # ctest ends a test that runs too long with SIGTERM: clean up as on any failure.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit('terminated'))

    failed = []
    for name in args.scenarios:
        started = time.monotonic()
        session = Session(args.mirvak, args.artifacts, name)
        try:
            SCENARIOS[name](session)
            print('PASS %s (%.1f s)' % (name, time.monotonic() - started))
        except BaseException as error:  # noqa: B902 - a failure of any kind is reported the same way
            print('FAIL %s (%.1f s): %s' % (name, time.monotonic() - started, error), file=sys.stderr)
            if not isinstance(error, Failure):
                traceback.print_exc()
            try:
                session.report_failure()
            except Exception:  # noqa: BLE001 - the report must not hide the failure
                traceback.print_exc()
            failed.append(name)
            if isinstance(error, (KeyboardInterrupt, SystemExit)):
                session.close()
                break
        finally:
            session.close()
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
