#pragma once
// The logo animation of the About page as plain logic: one timer tick maps the page's
// height and the animation's state to the next state. The page applies the result to its
// widgets; nothing here touches a widget, so every path can be tested directly.

#include <QtGlobal>

namespace about {

// Font colours of `logo_label`, as 0xRRGGBB.
constexpr quint32 kLabelBlack = 0x000000;
constexpr quint32 kLabelRed = 0xff0000;

// Where the logo rests in the layout, and the step every animation starts from.
constexpr int kLogoRestTop = 24;
constexpr qint32 kFirstStep = 1;
// The rise ends at the first tick that finds the logo's top above this line.
constexpr int kStopLine = 25;

// Everything one tick reads and writes.
struct JokeState {
    int logoTop = kLogoRestTop;        // `LOGO`.Top within the page
    int logoTag = 0;                   // `LOGO`.Tag: 0 falling or idle, 1 rising
    qint32 joke_step = kFirstStep;     // the distance of the next move
    quint32 labelColour = kLabelBlack; // `logo_label`'s font colour
    int labelTag = 0;                  // `logo_label`.Tag: 1 = blink while running
};

bool operator==(const JokeState &a, const JokeState &b);
inline bool operator!=(const JokeState &a, const JokeState &b) { return !(a == b); }

struct JokeTick {
    JokeState state;
    bool stop = false; // the animation has ended: the timer is to be disabled
};

// The turning line: pageHeight less a fifth of it, rounded to the nearest pixel.
int turningTop(int pageHeight);

// One tick: blink, then fall, then rise, in that order. A stop resets the phase, the
// blink request, the colour (black) and the step (1).
//
// While rising the step never drops below 1. A reload puts the step back to 1 in the
// middle of an animation; counting on down from there would leave too few steps to climb
// back above the stop line, the step would turn negative and the logo would head down the
// page again for good. With the floor the logo climbs a pixel a tick until it is home.
JokeTick jokeTick(int pageHeight, const JokeState &state);

} // namespace about
