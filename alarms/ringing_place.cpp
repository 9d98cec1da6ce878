#include "alarms/ringing_place.h"

#include <algorithm>

namespace alarms {

namespace {

// The part of `available` beside the main window where a frame fits, or nothing.
std::optional<QRect> besideMainWindow(const QRect &available, const QRect &main, const QSize &frame)
{
    const QRect strips[] = {
        QRect(QPoint(main.right() + 1, available.top()), available.bottomRight()),   // right
        QRect(available.topLeft(), QPoint(main.left() - 1, available.bottom())),     // left
        QRect(QPoint(available.left(), main.bottom() + 1), available.bottomRight()), // below
        QRect(available.topLeft(), QPoint(available.right(), main.top() - 1)),       // above
    };
    for (const QRect &strip : strips) {
        const QRect inside = strip.intersected(available);
        if (inside.width() >= frame.width() && inside.height() >= frame.height())
            return inside;
    }
    return std::nullopt;
}

} // namespace

QPoint ringingWindowPlace(const QRect &available, const QRect &mainWindow, const QSize &frame, int step,
                          const std::optional<QPoint> &lastOpen)
{
    const std::optional<QRect> beside =
        mainWindow.isValid() ? besideMainWindow(available, mainWindow, frame) : std::nullopt;
    const QRect area = beside.value_or(available);
    // The corners a frame's top-left may take and still lie inside the area (a frame larger
    // than the area keeps to its top-left corner).
    const int left = area.left(), top = area.top();
    const int right = std::max(left, area.right() + 1 - frame.width());
    const int bottom = std::max(top, area.bottom() + 1 - frame.height());

    const bool cascading =
        lastOpen && lastOpen->x() >= left && lastOpen->x() <= right && lastOpen->y() >= top && lastOpen->y() <= bottom;
    if (!cascading) {
        // Beside the main window: as near its top-left corner as the strip allows.
        if (beside)
            return QPoint(std::clamp(mainWindow.left(), left, right), std::clamp(mainWindow.top(), top, bottom));
        return QPoint((left + right) / 2, (top + bottom) / 2);
    }
    QPoint next = *lastOpen + QPoint(step, step);
    if (next.y() > bottom)
        next.setY(top);
    if (next.x() > right)
        next.setX(left);
    return next;
}

} // namespace alarms
