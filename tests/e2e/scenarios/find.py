"""Finding: the find bar of the notepad, the search across all notes, and Ctrl+F under other layouts."""

import os

from harness import check, line_file_bytes, on_page, read_bytes

KEY_F = 41
KEY_CTRL = 37
KEY_SHIFT = 50


def ctrl_f(s, shift=False):
    """Ctrl+F (Ctrl+Shift+F) by the physical keys: what the F key gives depends on the layout."""
    command = ['xdotool', 'keydown', str(KEY_CTRL)]
    if shift:
        command += ['keydown', str(KEY_SHIFT)]
    command += ['key', str(KEY_F)]
    if shift:
        command += ['keyup', str(KEY_SHIFT)]
    command += ['keyup', str(KEY_CTRL)]
    s.run(*command)


def write_slot(s, slot, text):
    path = os.path.join(s.prog, 'note%d.mvk' % slot)
    with open(path, 'wb') as f:
        f.write(line_file_bytes(text))
    return path


def scenario_find_notepad(s):
    """Ctrl+F, a typed query, F3 and Escape on the notepad: the matches are selected and the file stays."""
    s.start_x()
    note1 = write_slot(s, 1, 'один два\nтри два\nдва')
    s.start_app()
    s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused')
    saved = read_bytes(note1)

    ctrl_f(s)
    s.wait_state(lambda st: st['focus'] == 'note_find_query' and st['rects']['note_find'][4], 'the find bar open')
    s.set_layout('ru')
    s.type_text('ДВА')
    s.wait_state(lambda st: st['texts']['note_find_status'] == '1 из 3' and st['selections']['note'] == [5, 8],
                 'the first match selected')
    s.keys('F3')
    s.wait_state(lambda st: st['texts']['note_find_status'] == '2 из 3' and st['selections']['note'] == [13, 16],
                 'F3 selected the second match')
    s.keys('F3', 'F3')
    s.wait_state(lambda st: st['texts']['note_find_status'] == '1 из 3' and st['texts']['note_find_wrap'] == 'С начала',
                 'F3 wrapped around to the first match')
    s.chord('shift', 'F3')
    s.wait_state(lambda st: st['texts']['note_find_status'] == '3 из 3', 'Shift+F3 went back to the last match')
    s.keys('Escape')
    state = s.wait_state(lambda st: st['focus'] == 'note' and not st['rects']['note_find'][4], 'the bar closed')
    check(state['selections']['note'] == [17, 20], 'the match is not selected: %r' % state['selections']['note'])
    check(state['texts']['note'] == 'один два\nтри два\nдва', 'finding changed the text')
    check(read_bytes(note1) == saved, 'finding wrote note1.mvk')


def scenario_find_all_notes(s):
    """Ctrl+Shift+F from slot 1 finds a word in slot 4 and opens it there, writing no file."""
    s.start_x()
    write_slot(s, 1, 'первая запись')
    note4 = write_slot(s, 4, 'раз\nдва\nгде-то зебра тут')
    s.start_app()
    s.wait_state(lambda st: st['focus'] == 'note' and st['tags']['ps'] == 1, 'slot 1 current')
    before = {name: read_bytes(os.path.join(s.prog, name)) for name in os.listdir(s.prog) if name.endswith('.mvk')}

    ctrl_f(s, shift=True)
    s.wait_state(lambda st: st['focus'] == 'note_search_query', 'the search across all notes open')
    s.set_layout('ru')
    s.type_text('зебра')
    s.wait_state(lambda st: st['lists']['note_search_hits']['items'] == ['Запись 4\t3\tгде-то зебра тут'],
                 'the hit in slot 4 listed')
    s.keys('return')
    state = s.wait_state(lambda st: st['tags']['ps'] == 4 and st['focus'] == 'note', 'slot 4 opened')
    check(on_page(state, 'TabSheet_NOTE', 'TabSheet__NOTE'), 'the notepad is not shown')
    check(state['texts']['note'] == 'раз\nдва\nгде-то зебра тут', 'slot 4 is not loaded: %r' % state['texts']['note'])
    check(state['selections']['note'] == [15, 20], 'the match is not selected: %r' % state['selections']['note'])
    after = {name: read_bytes(os.path.join(s.prog, name)) for name in before}
    check(after == before, 'the search or the opening wrote a note file')
    check(read_bytes(note4) == line_file_bytes('раз\nдва\nгде-то зебра тут'), 'note4.mvk changed')


def scenario_find_layouts(s):
    """Ctrl+F is the F key under AZERTY and the key in F's place under Russian; Alt keys work with the bar open."""
    s.start_x()
    write_slot(s, 1, 'текст')
    s.start_app()
    s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused')
    for layout in ('fr', 'ru'):
        s.set_layout(layout)
        ctrl_f(s)
        s.wait_state(lambda st: st['focus'] == 'note_find_query', 'Ctrl+F under %s' % layout)
        s.keys('Escape')
        s.wait_state(lambda st: st['focus'] == 'note', 'Escape under %s' % layout)
        check(s.state()['texts']['note'] == 'текст', 'Ctrl+F typed into the notepad under %s' % layout)

    # A command key while the bar has the focus: Alt+A (the key in A's place) shows the links.
    ctrl_f(s)
    s.wait_state(lambda st: st['focus'] == 'note_find_query', 'the bar open again')
    s.alt('a')
    s.wait_state(lambda st: on_page(st, 'TabSheet_NOTE', 'TabSheet__LINKS'), 'Alt+A with the bar open')
    ctrl_f(s)
    s.wait_state(lambda st: st['focus'] == 'links_find_query', 'Ctrl+F on the links page')
