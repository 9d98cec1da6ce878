#pragma once
// A read-only view of the window's state for the end-to-end tests, which drive the real
// program under Xvfb and cannot look inside it otherwise.
//
// Active only when the environment variable MIRVAK_STATE_FILE names a file: then each
// SIGUSR1 makes the program write a JSON snapshot to that file, replacing it atomically:
//   title, visibleFlag, active, focus (objectName), inputLayout,
//   pages   {all_PageControl, PageControl_note, PageControl1: current page's objectName},
//   texts   {kalk, Label_memory, chL, tl, Label1, language, errors, note, links, bufer,
//            HELP, memo_help, note_safe_file_path, links_safe_file_path},
//   tags    {ps, kalk_panel}, checkedSlot ("s1".."s5" or ""), messageBox {title, text},
//   kalkWindow {title, main}: the top-level window holding the calculator panel,
//   rects   {name or "tab:<page objectName>": [x, y, width, height, visible]} in screen
//            coordinates, for the status line, slot buttons, memos and calculator keys.
// Without the variable nothing is installed and nothing is done.

class Tmainf;

namespace app {

void installStateProbe(Tmainf *window);

} // namespace app
