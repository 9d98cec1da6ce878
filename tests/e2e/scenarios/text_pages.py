"""The links page."""

import os

from harness import check, line_file_bytes, on_page, read_bytes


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
