"""The About page: the logo export and its animation, the author's links."""

import os
import shutil
import struct
import subprocess

from harness import check, read_bytes

ICON_BYTES = 40830
ICON_SIZES = [16, 32, 48, 64, 72]


def _about_page(s):
    s.alt('t')
    return s.wait_state(lambda st: st['pages']['all_PageControl'] == 'TabSheet_ABOUT' and st['rects']['LOGO'][4],
                        'About page shown')


def _icon_sizes(data):
    """Width and height of every image in an icon file's directory, and its bit count."""
    reserved, kind, count = struct.unpack_from('<HHH', data, 0)
    check(reserved == 0 and kind == 1, 'not an icon file: %r' % data[:6])
    entries = []
    for i in range(count):
        width, height, _, _, _, bits, size, offset = struct.unpack_from('<BBBBHHII', data, 6 + 16 * i)
        check(offset + size <= len(data), 'image %d lies past the end of the file' % i)
        entries.append((width, height, bits))
    return entries


def scenario_about_logo_export(s):
    """A click on the logo writes logo.ico into the current directory and the logo drops and climbs back."""
    s.start_x()
    s.start_app()
    state = _about_page(s)
    start = state['rects']['LOGO']
    icon = os.path.join(s.prog, 'logo.ico')
    check(read_bytes(icon) is None, 'logo.ico exists before the click')

    s.click('LOGO', state=state)
    data = s.wait_file(icon, lambda d: d is not None and len(d) == ICON_BYTES, 'the 40,830-byte icon')
    check(_icon_sizes(data) == [(n, n, 24) for n in ICON_SIZES], 'icon images: %r' % _icon_sizes(data))
    if shutil.which('identify'):
        lines = subprocess.run(['identify', icon], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               timeout=30).stdout.split('\n')
        found = [line.split()[2] for line in lines if line.strip()]
        check(found == ['%dx%d' % (n, n) for n in ICON_SIZES], 'identify reads %r' % found)

    # The logo falls a long way down the page, then comes back to rest near where it began.
    s.wait_state(lambda st: st['rects']['LOGO'][1] > start[1] + 100, 'the logo falling', timeout=10)
    state = s.wait_state(lambda st: st['rects']['LOGO'][1] < start[1] + 1, 'the logo back at the top', timeout=10)
    rest = state['rects']['LOGO'][1]
    check(start[1] - 10 < rest <= start[1], 'the logo came to rest at %d, it started at %d' % (rest, start[1]))

    # A second export gives the same bytes.
    os.unlink(icon)
    s.click('LOGO', state=state)
    again = s.wait_file(icon, lambda d: d is not None and len(d) == ICON_BYTES, 'the icon written again')
    check(again == data, 'the second export differs from the first')
    check('messageBox' not in s.state(), 'an error box is open')


def scenario_about_links(s):
    """The site and mail captions open through the desktop's opener."""
    opened = s.stand_in('xdg-open')
    s.start_x()
    s.start_app()
    state = _about_page(s)
    site = state['texts']['Label_site']
    mail = state['texts']['Label_mail']
    check(site.startswith('Сайт: ') and mail.startswith('Почта: '), 'captions %r, %r' % (site, mail))

    s.click('Label_site', state=state)
    data = s.wait_file(opened, lambda d: d is not None, 'the stand-in xdg-open called', timeout=15)
    target = data.decode('utf-8').strip()
    host = site[len('Сайт: '):]
    check(target in ('https://' + host, 'https://' + host + '/', 'http://' + host, 'http://' + host + '/'),
          'site link opened %r' % target)

    os.unlink(opened)
    s.click('Label_mail', state=state)
    data = s.wait_file(opened, lambda d: d is not None, 'the stand-in xdg-open called again', timeout=15)
    check(data.decode('utf-8').strip() == 'mailto:' + mail[len('Почта: '):], 'mail link opened %r' % data)
