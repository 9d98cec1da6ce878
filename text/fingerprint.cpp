#include "text/fingerprint.h"

#include <cstring>

namespace text {

namespace {

constexpr quint64 kOdd = 0x9E3779B97F4A7C15ull;

quint64 word(const char *p)
{
    quint64 value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// One step of a lane: every bit of the word reaches the high bits by the multiplication
// and comes back down by the shift, so the next word cannot undo it.
quint64 step(quint64 lane, quint64 value)
{
    lane = (lane ^ value) * kOdd;
    return lane ^ (lane >> 29);
}

} // namespace

quint64 fingerprint(QByteArrayView bytes)
{
    // Four independent lanes keep the processor's multipliers busy; the lanes start
    // apart and are folded together in order, so moving words between lanes changes the
    // result too.
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    quint64 a = quint64(n);
    quint64 b = ~quint64(n);
    quint64 c = kOdd;
    quint64 d = kOdd * 3;
    qsizetype at = 0;
    for (; at + 32 <= n; at += 32) {
        a = step(a, word(p + at));
        b = step(b, word(p + at + 8));
        c = step(c, word(p + at + 16));
        d = step(d, word(p + at + 24));
    }
    for (; at < n; ++at)
        a = step(a, quint8(p[at]));
    quint64 result = step(a, b);
    result = step(result, c);
    result = step(result, d);
    return step(result, quint64(n));
}

} // namespace text
