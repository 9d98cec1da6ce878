"""The notepad: typing into slot files, and kill safety."""

import os
import random
import re
import signal
import subprocess
import time

from harness import Failure, check, line_file_bytes, read_bytes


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


TEMPORARY = re.compile(r'^\.note[1-5]\.mvk\.saving-[0-9a-f]{16}$')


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


def scenario_paste_zero_character(s):
    """A paste holding U+0000 from another program: the file gets '?' and keeps the whole tail."""
    s.start_x()
    s.start_app()
    s.wait_state(lambda st: st['focus'] == 'note', 'notepad focused')
    note1 = os.path.join(s.prog, 'note1.mvk')
    s.set_clipboard('pasted\0hidden tail\nline two')
    s.chord('ctrl', 'v')
    expected = 'pasted?hidden tail\nline two'
    s.wait_text('note', expected)
    s.wait_file(note1, lambda data: data == line_file_bytes(expected), 'the paste with ? for the zero character')
    check(b'\0' not in read_bytes(note1), 'a zero byte reached note1.mvk')

    # The next start reads the whole text back, and a key keeps the tail.
    s.kill_app()
    s.start_app()
    s.wait_text('note', expected)
    s.chord('ctrl', 'end')
    s.keys('x')
    s.wait_file(note1, lambda data: data == line_file_bytes(expected + 'x'), 'the tail kept after a key')
