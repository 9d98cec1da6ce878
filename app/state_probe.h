#pragma once
// A read-only view of the window's state for the end-to-end tests, which drive the real
// program under Xvfb and cannot look inside it otherwise. Built only with the CMake option
// MIRVAK_STATE_PROBE (on in the test builds, off in a release).
//
// Active only when the environment variable MIRVAK_STATE_FILE names a file: then each
// SIGUSR1 makes the program write a JSON snapshot to that file, replacing it atomically:
//   pid, title, visibleFlag, active, focus (objectName), inputLayout,
//   pages   {page control: its current page's objectName},
//   texts   {memo, edit box, label, time/date field, button: its text},
//   lists   {list box: {items: [...], current: row or -1}},
//   checked {checkable button: true/false}, tags {control with a Tag: its value},
//   enabled {control: true/false}, checkedSlot ("s1".."s5" or ""),
//   kalkWindow {title, main}: the top-level window holding the calculator panel,
//   windows [{title, name, rect}]: the program's other visible top-level windows,
//   messageBox {title, text} while one is open,
//   rects   {objectName or "tab:<page objectName>" or "window": [x, y, width, height,
//            visible]} in screen coordinates.
// Every named control of the window and of its other top-level windows is listed;
// Qt's internal children ("qt_...") are not. Without the variable nothing is installed.

class Tmainf;

namespace app {

void installStateProbe(Tmainf *window);

} // namespace app
