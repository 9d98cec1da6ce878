"""Notes kept in step between two computers by a real sync engine: two Syncthing devices on
this machine (tests/e2e/syncthing.py), one folder each."""

import os
import time

from harness import check, line_file_bytes, read_bytes
from syncthing import SyncPair, TwoComputers, available


def _atomic_write(path, data):
    temporary = path + '.new'
    with open(temporary, 'wb') as f:
        f.write(data)
    os.rename(temporary, path)


def _wait_bytes(path, expected, what, timeout=15):
    deadline = time.monotonic() + timeout
    while read_bytes(path) != expected:
        check(time.monotonic() < deadline, 'timed out waiting for %s: %s holds %r' % (what, path, read_bytes(path)))
        time.sleep(0.02)
    return time.monotonic() - (deadline - timeout)


def scenario_syncthing_carries_files(s):
    """The engine alone: a file written in folder A arrives in folder B, a change made in B
    comes back to A, and the two report themselves in step."""
    check(available(), 'syncthing missing (Debian: syncthing)')
    folder_a = os.path.join(s.root, 'folder-a')
    folder_b = os.path.join(s.root, 'folder-b')
    os.makedirs(folder_a)
    os.makedirs(folder_b)
    pair = SyncPair(s.root, folder_a, folder_b)
    try:
        started = time.monotonic()
        pair.start()
        print('devices connected and in step in %.1f s' % (time.monotonic() - started))
        _atomic_write(os.path.join(folder_a, 'note1.mvk'), line_file_bytes('alpha\nfrom A'))
        took = _wait_bytes(os.path.join(folder_b, 'note1.mvk'), line_file_bytes('alpha\nfrom A'), 'A to B')
        print('A to B in %.2f s' % took)
        with open(os.path.join(folder_b, 'note1.mvk'), 'ab') as f:
            f.write(b' and B')
        took = _wait_bytes(os.path.join(folder_a, 'note1.mvk'), line_file_bytes('alpha\nfrom A and B'), 'B to A')
        print('B to A in %.2f s' % took)
        pair.wait_in_sync()
        for folder in (folder_a, folder_b):
            names = sorted(os.listdir(folder))
            check(names == ['.stfolder', 'note1.mvk'], '%s holds %s' % (folder, names))
    finally:
        pair.stop()
    check(pair.a.process is None and pair.b.process is None, 'a device still runs')


def scenario_syncthing_notepad_reaches_b(s):
    """One Mirvak on each computer: what A types in the notepad is in B's note1.mvk within
    seconds, and no temporary of a save ever reaches B."""
    with TwoComputers(s) as two:
        two.start_apps()
        note_b = os.path.join(two.b.prog, 'note1.mvk')
        two.a.focus()
        two.a.set_layout('us')
        started = time.monotonic()
        two.a.type_text('alpha from A')
        two.a.wait_text('note', 'alpha from A')
        two.a.wait_file(note_b, lambda data: data == line_file_bytes('alpha from A'), "A's words in B's note1.mvk",
                        timeout=15)
        print("A's words in B's file %.2f s after the first key" % (time.monotonic() - started))
        two.pair.wait_in_sync()
        for session in (two.a, two.b):
            check(not two.files(session, '~syncthing~') and not [n for n in os.listdir(session.prog) if '.saving-' in n],
                  'a temporary of a save in %s' % sorted(os.listdir(session.prog)))
            check(not [n for n in os.listdir(session.prog) if 'conflict' in n],
                  'a conflict file in %s' % sorted(os.listdir(session.prog)))
        check(read_bytes(os.path.join(two.a.prog, 'note1.mvk')) == line_file_bytes('alpha from A'),
              "A's own note1.mvk changed")
