"""The clipboard page."""

import os
import time

from harness import check, line_file_bytes, on_page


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
