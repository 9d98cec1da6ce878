#pragma once
// Where a new ringing window goes: plain geometry, tested directly.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace alarms {

// The top-left corner of a new ringing window's frame of size `frame`.
// - With room beside the main window (`mainWindow`, its frame) inside the screen's
//   `available` area, right of it first, then left, below, above, the windows stay in that
//   free strip, so none covers the main window and its Alarms page; without such room they
//   use the whole available area.
// - The first window (no `lastOpen`, the frame corner of the newest one still open, or one
//   outside the strip) takes the place in the strip nearest the main window's top-left
//   corner; without room beside it, the middle of the area.
// - Each next one sits `step` (the title bar's height) further down and right than the
//   last, so its title shows; past the strip's bottom it goes back to the top, past its
//   right edge back to the left: it never leaves the area.
QPoint ringingWindowPlace(const QRect &available, const QRect &mainWindow, const QSize &frame, int step,
                          const std::optional<QPoint> &lastOpen);

} // namespace alarms
