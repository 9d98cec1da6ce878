#include "app/window_position.h"

#include <algorithm>

namespace app {

QPoint placeInside(const QPoint &wanted, const QSize &frame, const QRect &available)
{
    if (!available.isValid())
        return wanted;
    const auto fit = [](int want, int length, int low, int span) {
        // Past the far edge first, then the near edge, so the near edge wins when too long.
        return std::max(low, std::min(want, low + span - length));
    };
    return {fit(wanted.x(), frame.width(), available.x(), available.width()),
            fit(wanted.y(), frame.height(), available.y(), available.height())};
}

QSize fitInside(const QSize &window, const QSize &frameExtra, const QSize &available, const QSize &minimum)
{
    if (!available.isValid())
        return window;
    return window.boundedTo(available - frameExtra).expandedTo(minimum);
}

} // namespace app
