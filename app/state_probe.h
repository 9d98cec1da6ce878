#pragma once
// A read-only view of the window's state for the end-to-end tests, which drive the real
// program under Xvfb and cannot look inside it otherwise. Built only with the CMake option
// MIRVAK_STATE_PROBE (on in the test builds, off in a release).
//
// Active only when the environment variable MIRVAK_STATE_FILE names a file: then each
// SIGUSR1 makes the program write a JSON snapshot to that file, replacing it atomically.
// The keys of the snapshot object:
//   pid          the process id
//   title        the main window's title
//   visibleFlag  the window's visible flag (true/false)
//   active       whether the main window is the active window
//   focus        the objectName of the focused control, "" for none
//   inputLayout  "Desktop", "English" or "Russian" (the key router's layout)
//   pages        {page control: its current page's objectName}
//   texts        {memo, edit box, label, time/date field, button: its text}
//   lists        {list box: {items: [texts], current: row or -1, selected: row or -1}}
//   checked      {checkable button: true/false}
//   tags         {control with a Tag: its value}
//   enabled      {control: true/false}
//   rects        {objectName, "tab:<page objectName>", "<list objectName>:<row>" (the rows
//                the list shows) or "window": [x, y, width, height, visible]}, in screen
//                coordinates
//   checkedSlot  the pressed button of the slot bar ("s1".."s5"), "" for none
//   kalkWindow   {title, main}: the top-level window holding the calculator panel, and
//                whether it is the main window
//   windows      [{title, name, rect: [x, y, width, height, visible], accessible:
//                [{role, name, rect}]}]: the program's other visible top-level windows,
//                with what a screen reader finds in each
//   messageBox   {title, text} while a message box is open; absent otherwise
// Every named control of the window and of its other top-level windows is listed;
// Qt's internal children ("qt_...") are not. Without the variable nothing is installed.

class Tmainf;

namespace app {

void installStateProbe(Tmainf *window);

} // namespace app
