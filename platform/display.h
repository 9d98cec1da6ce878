#pragma once
// Whether the display Qt is about to use can be reached, asked only once Qt has given up
// on it: a fault of the display is then told apart from a broken platform plugin.

#include <QByteArray>

namespace platform {

// The environment variable naming the display the platforms of `qtPlatform` (the value
// of QT_QPA_PLATFORM: empty, a name or a ';'-separated list) would use, when none of them
// can reach its display: "DISPLAY" (xcb: no X server answers there) or "WAYLAND_DISPLAY"
// (wayland: no compositor listens on its socket). Empty when one of them can, or when a
// platform other than these two is named (its display is not ours to judge).
QByteArray unreachableDisplay(const QByteArray &qtPlatform);

} // namespace platform
