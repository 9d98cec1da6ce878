#pragma once
// The task-bar button of a top-level window, and bringing the window to the front.

class QWidget;

namespace platform {

// Asks that the window's button be left out of the task bar (skip) or shown in it again,
// through the EWMH state _NET_WM_STATE_SKIP_TASKBAR on X11. The window stays shown.
// Returns false, doing nothing, where there is no such hint (Wayland, offscreen) or no
// connection to the X server.
bool setSkipTaskbar(QWidget *window, bool skip);

// Shows the window (out of the task bar's minimised state too), raises it and asks for the
// keyboard: on X11 through the window manager as a request of the user's own
// (_NET_ACTIVE_WINDOW from a pager or task bar), since it answers the user's second start
// of the program; where activation may be refused (Wayland) the window asks for attention.
void bringToFront(QWidget *window);

} // namespace platform
