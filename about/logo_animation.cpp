#include "about/logo_animation.h"

#include <algorithm>

namespace about {

bool operator==(const JokeState &a, const JokeState &b)
{
    return a.logoTop == b.logoTop && a.logoTag == b.logoTag && a.joke_step == b.joke_step
           && a.labelColour == b.labelColour && a.labelTag == b.labelTag;
}

int turningTop(int pageHeight)
{
    // A fifth of a whole number never ends in one half, so rounding has no ties to settle;
    // 64-bit arithmetic keeps the doubled height in range for any int.
    const qint64 h = pageHeight;
    const qint64 fifth = h >= 0 ? (2 * h + 5) / 10 : -((-2 * h + 5) / 10);
    return int(h - fifth);
}

JokeTick jokeTick(int pageHeight, const JokeState &state)
{
    JokeTick tick{state, false};
    JokeState &s = tick.state;

    if (s.labelTag == 1) {
        if (s.labelColour == kLabelBlack)
            s.labelColour = kLabelRed;
        else if (s.labelColour == kLabelRed)
            s.labelColour = kLabelBlack;
    }

    if (s.logoTag == 0) {
        if (s.logoTop < turningTop(pageHeight)) {
            s.logoTop += s.joke_step;
            ++s.joke_step;
        } else {
            s.logoTag = 1;
        }
    }

    if (s.logoTag == 1) {
        if (s.logoTop < kStopLine) {
            tick.stop = true;
            s.logoTag = 0;
            s.labelColour = kLabelBlack;
            s.labelTag = 0;
            s.joke_step = kFirstStep;
        } else {
            const qint32 step = std::max<qint32>(s.joke_step, 1);
            s.logoTop -= step;
            s.joke_step = std::max<qint32>(step - 1, 1);
        }
    }
    return tick;
}

} // namespace about
