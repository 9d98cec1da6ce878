#pragma once
// Where the window opens: at its laid-out place when the whole window fits on the screen
// there, otherwise moved just enough to lie inside the screen's free area; on a screen
// smaller than the window, made smaller too.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace app {

// The top-left corner of the window's frame: wanted when the frame of size frame lies
// inside available there; otherwise the nearest corner that keeps it inside. A frame
// larger than available keeps its top-left corner (title bar) on the screen.
QPoint placeInside(const QPoint &wanted, const QSize &frame, const QRect &available);

// The window's own size (without its frame) that lets it, with its frame's borders and
// title bar (`frameExtra`: frame size less window size), fit into `available`: `window`
// where it fits, else shorter or narrower as needed, down to `minimum` at most.
QSize fitInside(const QSize &window, const QSize &frameExtra, const QSize &available, const QSize &minimum);

} // namespace app
