"""The window, its command keys, start-up files, layout switch and status line."""

import os
import time

from harness import (EDITABLE, ERROR_HEADER, KEY, MISSING_LINES, PAGE_KEYS, STATUS_NORMAL, STATUS_NOTICE, check,
                     line_file_bytes, on_page, read_bytes)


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
    failed = 'Ошибка в записи файла: "%s" — на месте файла папка' % note1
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
