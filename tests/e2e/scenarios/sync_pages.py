"""Notes on two computers, every page watching its file: what one Mirvak types shows in
the other's window, and nothing typed on either side is lost.
"""

import os
import re
import threading
import time

from harness import check, line_file_bytes, read_bytes, request_close
from syncthing import TwoComputers

# The conflict files of note1.mvk: Mirvak's own copies and Syncthing's.
NOTE1_CONFLICT = re.compile(r'^note1\.(conflict-\d{4}-\d{2}-\d{2}-\d{6}(-\d+)?|sync-conflict-\d{8}-\d{6}-[A-Z0-9]{7})'
                            r'\.mvk$')


def _type_at_end(session, text):
    session.focus()
    session.chord('ctrl', 'end')
    session.type_text(text)


def _conflicts(session):
    return sorted(name for name in os.listdir(session.prog) if NOTE1_CONFLICT.match(name))


def _check_no_conflicts(two):
    for session in (two.a, two.b):
        check(not _conflicts(session), 'conflict files in %s: %s' % (session.name, _conflicts(session)))


def scenario_sync_b_shows_what_a_types(s):
    """A types; B's notepad shows it within seconds, without B writing anything back."""
    with TwoComputers(s) as two:
        two.start_apps()
        two.a.set_layout('us')
        two.a.type_text('alpha from A')
        two.b.wait_text('note', 'alpha from A', timeout=15)
        note_b = os.path.join(two.b.prog, 'note1.mvk')
        stamp = os.stat(note_b)
        time.sleep(1.5)  # a write back would come within the file watcher's delay
        after = os.stat(note_b)
        check((after.st_ino, after.st_mtime_ns) == (stamp.st_ino, stamp.st_mtime_ns),
              "B wrote note1.mvk after loading A's words")
        check(two.b.state()['texts']['note'] == 'alpha from A', "B's notepad changed again")
        _check_no_conflicts(two)


def scenario_sync_type_in_turn(s):
    """A, B and A again type in turn, each after seeing the other's words: both files and
    both windows end with all three words, and no conflict copy is made."""
    with TwoComputers(s) as two:
        two.start_apps()
        for session in (two.a, two.b):
            session.set_layout('us')
        two.a.type_text('alpha')
        two.b.wait_text('note', 'alpha', timeout=15)
        _type_at_end(two.b, ' bravo')
        two.a.wait_text('note', 'alpha bravo', timeout=15)
        _type_at_end(two.a, ' charlie')
        two.b.wait_text('note', 'alpha bravo charlie', timeout=15)
        two.pair.wait_in_sync()
        for session in (two.a, two.b):
            check(read_bytes(os.path.join(session.prog, 'note1.mvk')) == line_file_bytes('alpha bravo charlie'),
                  '%s note1.mvk holds %r' % (session.name, read_bytes(os.path.join(session.prog, 'note1.mvk'))))
        _check_no_conflicts(two)


def scenario_sync_type_within_one_second(s):
    """A and B type different words at the same moment: neither is lost. Each word is in a
    note1.mvk or in a conflict copy beside it, on both computers once the folders are in
    step, and the error log of a Mirvak that made a conflict copy names it."""
    with TwoComputers(s) as two:
        two.start_apps()
        for session in (two.a, two.b):
            session.set_layout('us')
            session.focus()
        other = threading.Thread(target=two.a.type_text, args=('alpha',))
        other.start()
        two.b.type_text('bravo')
        other.join()
        two.a.wait_text('note', 'alpha')  # each sees its own word at once
        two.b.wait_text('note', 'bravo')

        def words_kept():
            for session in (two.a, two.b):
                names = ['note1.mvk'] + _conflicts(session)
                texts = b'\n'.join(read_bytes(os.path.join(session.prog, name)) or b'' for name in names)
                for word in (b'alpha', b'bravo'):
                    if word not in texts:
                        return '%s: %r is in none of %s' % (session.name, word, names)
            return None

        # The engines meet each other's file, keep the older one as a conflict file and
        # carry that too: a few rounds of their watchers and pulls.
        deadline = time.monotonic() + 30
        while words_kept() and time.monotonic() < deadline:
            time.sleep(0.5)
        two.pair.wait_in_sync()
        missing = words_kept()
        check(missing is None, missing)
        logged = []
        for session in (two.a, two.b):
            errors = session.state()['texts']['errors']
            logged += [name for name in _conflicts(session) if name in errors]
            for name in re.findall(r'note1\.conflict-[0-9-]+\.mvk', errors):
                check(os.path.exists(os.path.join(session.prog, name)), '%s logs %s, which is not there'
                      % (session.name, name))
        check(logged, 'no error log names a conflict copy')


def scenario_sync_b_closed_while_a_types(s):
    """B is closed while A types; B started again shows A's words and, typing on, keeps them."""
    with TwoComputers(s) as two:
        two.start_apps()
        two.a.set_layout('us')
        two.a.type_text('before')
        two.b.wait_text('note', 'before', timeout=15)
        request_close(two.b.display, int(two.b.window))
        two.b.app.wait(timeout=10)
        two.b.app = None
        _type_at_end(two.a, ' while B was away')
        two.pair.wait_in_sync()
        two.b.start_app()
        two.b.wait_text('note', 'before while B was away', timeout=15)
        two.b.set_layout('us')
        _type_at_end(two.b, ' and back')
        two.a.wait_text('note', 'before while B was away and back', timeout=15)
        two.pair.wait_in_sync()
        _check_no_conflicts(two)


def scenario_sync_links_and_organizer_follow(s):
    """The links and organizer pages show what the other computer typed on them."""
    with TwoComputers(s) as two:
        two.start_apps()
        two.a.set_layout('us')
        two.a.alt('a')
        two.a.wait_state(lambda st: st['focus'] == 'links', 'links page focused')
        two.a.type_text('https://example.org/from-a')
        two.b.alt('a')
        two.b.wait_text('links', 'https://example.org/from-a', timeout=15)

        two.a.alt('w')
        two.a.wait_state(lambda st: st['focus'] == 'Memo1', 'organizer focused')
        before = two.a.state()['texts']['Memo1']
        two.a.chord('ctrl', 'end')
        two.a.type_text('meeting at ten')
        expected = two.a.wait_state(lambda st: st['texts']['Memo1'].endswith('meeting at ten'),
                                    'the organizer text on A')['texts']['Memo1']
        check(expected != before, "A's organizer did not change")
        two.b.alt('w')
        two.b.wait_text('Memo1', expected, timeout=15)
        two.pair.wait_in_sync()
        for name in ('LINKS.mvk', 'ORG.mvk'):
            check(read_bytes(os.path.join(two.a.prog, name)) == read_bytes(os.path.join(two.b.prog, name)),
                  '%s differs between A and B' % name)
