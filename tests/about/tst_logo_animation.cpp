// The logo animation one tick at a time, and the author's captions and link targets.

#include "about/author.h"
#include "about/logo_animation.h"

#include <QtTest>
#include <functional>

using about::JokeState;

namespace {

// The label's two colours.
constexpr quint32 kLabelBlack = 0x000000;
constexpr quint32 kLabelRed = 0xff0000;

// More ticks than any animation of these tests needs: a run that reaches it never ends.
const int kTickLimit = 100000;

struct Run {
    QList<int> tops;        // the logo's top after each tick, the stopping tick included
    QList<quint32> colours; // the label's colour after each tick
    JokeState last;
    bool ended = false;
};

// Ticks from state until the animation stops. Before each tick, before(tickIndex, state,
// pageHeight) may change the state or the height, as a reload or a resize would.
Run animate(int pageHeight, JokeState state, const std::function<void(int, JokeState &, int &)> &before = nullptr)
{
    Run run;
    for (int i = 0; i < kTickLimit; ++i) {
        if (before)
            before(i, state, pageHeight);
        const about::JokeTick tick = about::jokeTick(pageHeight, state);
        state = tick.state;
        run.tops << state.logoTop;
        run.colours << state.labelColour;
        if (tick.stop) {
            run.ended = true;
            break;
        }
    }
    run.last = state;
    return run;
}

JokeState restingAt(int top)
{
    JokeState state;
    state.logoTop = top;
    return state;
}

} // namespace

class TestLogoAnimation : public QObject {
    Q_OBJECT

private slots:
    void turningTop_data();
    void turningTop();
    void animation_data();
    void animation();
    void restCycle_data();
    void restCycle();
    void resizeDuringAnimation_data();
    void resizeDuringAnimation();
    void blink_data();
    void blink();
    void reloadDuringAnimation_data();
    void reloadDuringAnimation();
    void authorTexts_data();
    void authorTexts();
};

void TestLogoAnimation::turningTop_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("top");
    // turningTop() takes the nearest whole number to a fifth of the height off the height: 362 -
    // 72 (72.4) = 290, 8 - 2 (1.6) = 6, 31 - 6 (6.2) = 25.
    QTest::newRow("layout height") << 362 << 290;
    QTest::newRow("fifth rounds down (7/5 = 1.4)") << 7 << 6;
    QTest::newRow("fifth rounds up (8/5 = 1.6)") << 8 << 6;
    QTest::newRow("fifth rounds down (12/5 = 2.4)") << 12 << 10;
    QTest::newRow("fifth rounds up (13/5 = 2.6)") << 13 << 10;
    QTest::newRow("page of 30") << 30 << 24;
    QTest::newRow("page of 31") << 31 << 25;
    QTest::newRow("no page") << 0 << 0;
    // 16777215 is Qt's largest widget height; a fifth of it is exactly 3355443, leaving 13421772,
    // and the result still fits in an int.
    QTest::newRow("largest widget height") << 16777215 << 13421772;
}

void TestLogoAnimation::turningTop()
{
    QFETCH(int, height);
    QFETCH(int, top);
    QCOMPARE(about::turningTop(height), top);
}

void TestLogoAnimation::animation_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("tops");
    // The logo's top after each tick from rest at 24; the last tick is the stop.
    QTest::newRow("layout height 362") << 362 << QList<int>{25,  27,  30,  34,  39,  45,  52,  60,  69,  79,  90,
                                                            102, 115, 129, 144, 160, 177, 195, 214, 234, 255, 277,
                                                            300, 276, 253, 231, 210, 190, 171, 153, 136, 120, 105,
                                                            91,  78,  66,  55,  45,  36,  28,  21,  21};
    // At 30 the turning line is 24, where the logo already rests, and at 20 it is 16, above it;
    // both runs stop on the first tick with the top unchanged.
    QTest::newRow("page of 30 stops at once") << 30 << QList<int>{24};
    QTest::newRow("page of 20 stops at once") << 20 << QList<int>{24};
    // At 31 the line is 25: a fall step of 1 reaches it, a rise step of 2 brings the logo to 23,
    // and the next tick stops there.
    QTest::newRow("page of 31 makes one step") << 31 << QList<int>{25, 23, 23};
}

void TestLogoAnimation::animation()
{
    QFETCH(int, height);
    QFETCH(QList<int>, tops);
    // Every run starts from rest at top 24, as the tops column assumes.
    const Run run = animate(height, restingAt(24));
    QVERIFY(run.ended);
    QCOMPARE(run.tops, tops);
    // The stop leaves everything ready for the next animation.
    QCOMPARE(run.last.logoTag, 0);
    QCOMPARE(run.last.joke_step, 1);
    QCOMPARE(run.last.labelTag, 0);
    QCOMPARE(run.last.labelColour, kLabelBlack);
}

void TestLogoAnimation::restCycle_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("rest");
    // At the layout height successive animations rest at 21, 18, 22, 19, 23, 20, 24, ...
    const int cycle[] = {24, 21, 18, 22, 19, 23, 20, 24};
    // Each row pairs a rest with the one after it; the cycle closes because its last value repeats
    // its first, which gives seven rows.
    for (int i = 0; i + 1 < int(std::size(cycle)); ++i)
        QTest::addRow("from %d", cycle[i]) << cycle[i] << cycle[i + 1];
}

void TestLogoAnimation::restCycle()
{
    QFETCH(int, from);
    QFETCH(int, rest);
    // 362 is the layout height the cycle holds for.
    const Run run = animate(362, restingAt(from));
    QVERIFY(run.ended);
    QCOMPARE(run.last.logoTop, rest);
}

void TestLogoAnimation::resizeDuringAnimation_data()
{
    QTest::addColumn<int>("firstHeight");
    QTest::addColumn<int>("ticksBefore");
    QTest::addColumn<int>("secondHeight");
    QTest::addColumn<int>("lowest");
    // 362 turns at 290, 200 at 160: the line of the current height counts.
    QTest::newRow("shrunk while falling turns at the new line") << 362 << 5 << 200 << 160;
    QTest::newRow("shrunk below the logo turns at the next tick") << 362 << 17 << 200 << 177;
    // With the line moved to 290 the fall goes on like the full 362 run and turns after 300.
    QTest::newRow("grown while falling falls further") << 200 << 5 << 362 << 300;
    // Height 10 puts the line at 8, and the logo is at 30 after three ticks, so the very next tick
    // already rises.
    QTest::newRow("shrunk to nothing turns at once") << 362 << 3 << 10 << 30;
}

void TestLogoAnimation::resizeDuringAnimation()
{
    QFETCH(int, firstHeight);
    QFETCH(int, ticksBefore);
    QFETCH(int, secondHeight);
    QFETCH(int, lowest);
    const Run run = animate(firstHeight, restingAt(24), [&](int tick, JokeState &, int &height) {
        if (tick == ticksBefore)
            height = secondHeight;
    });
    QVERIFY(run.ended);
    QCOMPARE(*std::max_element(run.tops.begin(), run.tops.end()), lowest);
    // Whatever the resize, the run ends with the logo back near the top, above 25.
    QVERIFY(run.last.logoTop < 25);
}

void TestLogoAnimation::blink_data()
{
    QTest::addColumn<int>("labelTag");
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<bool>("alternates");
    // labelTag 1 asks for the blink; with 0 the colour stays as it started for the whole run.
    QTest::newRow("no request stays black") << 0 << kLabelBlack << false;
    QTest::newRow("request from black") << 1 << kLabelBlack << true;
    QTest::newRow("request from red") << 1 << kLabelRed << true;
    // Only black and red take part in the blink.
    QTest::newRow("other colour does not blink") << 1 << quint32(0x000080) << false;
}

void TestLogoAnimation::blink()
{
    QFETCH(int, labelTag);
    QFETCH(quint32, colour);
    QFETCH(bool, alternates);
    JokeState start = restingAt(24);
    start.labelTag = labelTag;
    start.labelColour = colour;
    const Run run = animate(362, start);
    QVERIFY(run.ended);
    // The last colour belongs to the stopping tick and is checked on its own below.
    for (int i = 0; i + 1 < run.colours.size(); ++i) {
        // When alternating, the first tick flips the starting colour and each tick flips it again:
        // starting black, index 0 is red and index 1 black; starting red, the reverse.
        const quint32 wanted =
            !alternates ? colour : ((i % 2 == 0) == (colour == kLabelBlack) ? kLabelRed : kLabelBlack);
        QVERIFY2(run.colours.at(i) == wanted, qPrintable(QStringLiteral("tick %1").arg(i + 1)));
    }
    // The stop always leaves the label black and the request cleared.
    QCOMPARE(run.colours.last(), kLabelBlack);
    QCOMPARE(run.last.labelTag, 0);
}

void TestLogoAnimation::reloadDuringAnimation_data()
{
    QTest::addColumn<int>("reloadBeforeTick");
    // Ticks 1-23 fall, 24 turns, 25-41 rise at the layout height.
    QTest::newRow("early in the fall") << 2;
    QTest::newRow("late in the fall") << 20;
    QTest::newRow("at the turn") << 23;
    QTest::newRow("early in the rise") << 26;
    QTest::newRow("late in the rise") << 38;
}

void TestLogoAnimation::reloadDuringAnimation()
{
    QFETCH(int, reloadBeforeTick);
    // Setting joke_step back to 1 in mid-flight is the reload; the logo top stays where it was.
    const Run run = animate(362, restingAt(24), [&](int tick, JokeState &state, int &) {
        if (tick == reloadBeforeTick)
            state.joke_step = 1;
    });
    QVERIFY2(run.ended, "the logo never came home");
    QVERIFY(run.last.logoTop < 25);
    // Home means on the page's upper part, not past its top.
    QVERIFY(run.last.logoTop > 0);
    QCOMPARE(run.last.joke_step, 1);
    // Never headed for the page's bottom again after the turn.
    const int turn = int(std::max_element(run.tops.begin(), run.tops.end()) - run.tops.begin());
    // From the turn on each top may only stay equal or get smaller, so the reload never sends the
    // logo down again.
    for (int i = turn + 1; i < run.tops.size(); ++i)
        QVERIFY(run.tops.at(i) <= run.tops.at(i - 1));
}

void TestLogoAnimation::authorTexts_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("target");
    QTest::newRow("bare host") << "mirvak.example.org"
                               << "Сайт: mirvak.example.org"
                               << "https://mirvak.example.org";
    QTest::newRow("https kept") << "https://example.org/mirvak"
                                << "Сайт: example.org/mirvak"
                                << "https://example.org/mirvak";
    QTest::newRow("http kept") << "http://example.org"
                               << "Сайт: example.org"
                               << "http://example.org";
    // The scheme is recognised in any letter case and kept as written in the target, yet dropped
    // from the caption.
    QTest::newRow("scheme in capitals") << "HTTPS://example.org"
                                        << "Сайт: example.org"
                                        << "HTTPS://example.org";
    QTest::newRow("host that starts with http") << "httpbin.example.org"
                                                << "Сайт: httpbin.example.org"
                                                << "https://httpbin.example.org";
}

void TestLogoAnimation::authorTexts()
{
    QFETCH(QString, site);
    QFETCH(QString, caption);
    QFETCH(QString, target);
    QCOMPARE(about::siteCaption(site), caption);
    QCOMPARE(about::siteTarget(site), target);
    // The mail caption and mailto: target do not depend on the site, so every row checks them with
    // one address.
    QCOMPARE(about::mailCaption(QStringLiteral("a@example.org")), QStringLiteral("Почта: a@example.org"));
    QCOMPARE(about::mailTarget(QStringLiteral("a@example.org")), QStringLiteral("mailto:a@example.org"));
}

QTEST_GUILESS_MAIN(TestLogoAnimation)
#include "tst_logo_animation.moc"
