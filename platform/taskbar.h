#pragma once
// The task-bar button of a top-level window.

class QWidget;

namespace platform {

// Asks that the window's button be left out of the task bar (skip) or shown in it again,
// through the EWMH state _NET_WM_STATE_SKIP_TASKBAR on X11. The window stays shown.
// Returns false, doing nothing, where there is no such hint (Wayland, offscreen) or no
// connection to the X server.
bool setSkipTaskbar(QWidget *window, bool skip);

} // namespace platform
