#pragma once
// Where the window opens: at its laid-out place when the whole window fits on the screen
// there, otherwise moved (never resized) just enough to lie inside the screen's free area.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace app {

// The top-left corner of the window's frame: wanted when the frame of size frame lies
// inside available there; otherwise the nearest corner that keeps it inside. A frame
// larger than available keeps its top-left corner (title bar) on the screen.
QPoint placeInside(const QPoint &wanted, const QSize &frame, const QRect &available);

} // namespace app
