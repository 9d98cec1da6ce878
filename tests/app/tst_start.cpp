// What happens before the window: the command line, the display check, the window's place.
#include "app/command_line.h"
#include "app/window_position.h"

#include <QtTest>

using app::StartEnvironment;

// Covers three functions that run before any window exists: the start decision from arguments and
// environment, moving a window's top-left point onto the screen, and shrinking a window to the
// screen. QTEST_GUILESS_MAIN runs them without a GUI application.
class StartTest : public QObject {
    Q_OBJECT
private slots:
    void decideStart_data();
    void decideStart();
    void placeInside_data();
    void placeInside();
    void fitInside_data();
    void fitInside();
};

void StartTest::decideStart_data()
{
    // The first four columns are the input: arguments, then DISPLAY, WAYLAND_DISPLAY and the
    // platform the user named, in StartEnvironment's order. The last four are the expected
    // StartDecision.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<bool>("end");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("textHolds");
    QTest::addColumn<QByteArray>("askedPlatform");

    const QStringList none;
    QTest::newRow("x11") << none << QByteArray(":0") << QByteArray() << QByteArray() << false << 0 << QString()
                         << QByteArray();
    // Qt would try X11 first and abort: the Wayland platform is asked for.
    QTest::newRow("wayland only") << none << QByteArray() << QByteArray("wayland-0") << QByteArray() << false << 0
                                  << QString() << QByteArray("wayland");
    // With both display variables set, no platform is asked for, so Qt keeps its own order of
    // trying them.
    QTest::newRow("both: Qt chooses") << none << QByteArray(":0") << QByteArray("wayland-0") << QByteArray() << false
                                      << 0 << QString() << QByteArray();
    // With no display and no named platform, start ends with status 1, and the message names both
    // variables.
    QTest::newRow("no display") << none << QByteArray() << QByteArray() << QByteArray() << true << 1
                                << QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY") << QByteArray();
    // Stray arguments do not change the no-display outcome. The Russian half of the message is
    // what this row checks.
    QTest::newRow("no display, stray arguments")
        << QStringList{QStringLiteral("note.mvk"), QStringLiteral("-x")} << QByteArray() << QByteArray() << QByteArray()
        << true << 1 << QStringLiteral("нет дисплея") << QByteArray();
    // A platform named by the user (offscreen, vnc) needs no display variable.
    QTest::newRow("platform set") << none << QByteArray() << QByteArray() << QByteArray("offscreen") << false << 0
                                  << QString() << QByteArray();
    // --help is answered even with no display: status 0 and the usage line, sent to standard
    // output.
    QTest::newRow("help without display")
        << QStringList{QStringLiteral("--help")} << QByteArray() << QByteArray() << QByteArray() << true << 0
        << QStringLiteral("Usage: mirvak [--help | --version]") << QByteArray();
    // --version is found behind another argument, and it ends start even though a display is
    // present. MIRVAK_VERSION is joined to the literal at compile time.
    QTest::newRow("version after others")
        << QStringList{QStringLiteral("x"), QStringLiteral("--version")} << QByteArray(":0") << QByteArray()
        << QByteArray() << true << 0 << QStringLiteral("Mirvak " MIRVAK_VERSION "\n") << QByteArray();
    QTest::newRow("other arguments ignored")
        << QStringList{QStringLiteral("--verbose"), QStringLiteral("note.mvk")} << QByteArray(":0") << QByteArray()
        << QByteArray() << false << 0 << QString() << QByteArray();
}

void StartTest::decideStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, platform);
    QFETCH(bool, end);
    QFETCH(int, status);
    QFETCH(QString, textHolds);
    QFETCH(QByteArray, askedPlatform);

    // Braced in field order: display, wayland, platform.
    const app::StartDecision decision = app::decideStart(arguments, StartEnvironment{display, wayland, platform});
    QCOMPARE(decision.end, end);
    QCOMPARE(decision.status, status);
    QCOMPARE(decision.platform, askedPlatform);
    QVERIFY2(decision.text.contains(textHolds), qPrintable(decision.text));
    // An error message is exactly one line: a single newline, and that newline is its last
    // character.
    if (status != 0) {
        // One line on the error output, in Russian and in English.
        QVERIFY(decision.toStandardError);
        QCOMPARE(decision.text.count(u'\n'), 1);
        QVERIFY(decision.text.endsWith(u'\n'));
        QVERIFY(decision.text.contains(QStringLiteral("нет дисплея")) && decision.text.contains("no display"));
    } else {
        QVERIFY(!decision.toStandardError);
    }
}

void StartTest::placeInside_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("expected");

    // The point tried is always 367,185 with this frame size.
    const QSize window(362, 445);
    // The right edge is 367+362=729 and the bottom is 185+445=630, both inside 1024x768, so the
    // point is kept.
    QTest::newRow("fits") << QRect(0, 0, 1024, 768) << window << QPoint(367, 185);
    QTest::newRow("fits exactly") << QRect(0, 0, 729, 630) << window << QPoint(367, 185);
    // Twice the scale on 1400x1000: 700x500 logical.
    QTest::newRow("too low and too far right") << QRect(0, 0, 700, 500) << window << QPoint(338, 55);
    // Only y moves, down to the area's top at 200. The bottom, 200+445=645, still fits under 768.
    QTest::newRow("panel at the top") << QRect(0, 200, 1024, 568) << window << QPoint(367, 200);
    // The area ends at x=0, so x becomes 0-362=-362. y is kept, because 630 fits under 1024.
    QTest::newRow("second screen left of the first") << QRect(-1280, 0, 1280, 1024) << window << QPoint(-362, 185);
    // Larger than the screen: the title bar stays on it.
    QTest::newRow("larger than the screen") << QRect(0, 0, 320, 240) << window << QPoint(0, 0);
    // An empty QRect means no screen is known, so the point is kept as given.
    QTest::newRow("no screen") << QRect() << window << QPoint(367, 185);
}

void StartTest::placeInside()
{
    QFETCH(QRect, available);
    QFETCH(QSize, frame);
    QFETCH(QPoint, expected);
    QCOMPARE(app::placeInside(QPoint(367, 185), frame, available), expected);
}

void StartTest::fitInside_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("expected");

    // The window 354x411 with a frame of 2 pixels across and 25 down (borders, title bar).
    QTest::newRow("fits") << QSize(1024, 768) << QSize(100, 100) << QSize(354, 411);
    // The window plus its frame is 354+2 by 411+25, which is 356x436: an exact fit, so nothing
    // shrinks.
    QTest::newRow("fits exactly") << QSize(356, 436) << QSize(100, 100) << QSize(354, 411);
    // Twice the scale on 1024x768: 512x384 logical.
    QTest::newRow("too tall") << QSize(512, 384) << QSize(100, 100) << QSize(354, 359);
    // Only the width shrinks: 300-2 leaves 298. The height of 411+25=436 fits under 600.
    QTest::newRow("too wide") << QSize(300, 600) << QSize(100, 100) << QSize(298, 411);
    // 200x200 minus the frame would give 198x175, but the minimum of 250x300 wins over the screen.
    QTest::newRow("too small for the minimum") << QSize(200, 200) << QSize(250, 300) << QSize(250, 300);
    // With no screen size known, the requested size is returned unchanged.
    QTest::newRow("no screen") << QSize() << QSize(100, 100) << QSize(354, 411);
}

void StartTest::fitInside()
{
    QFETCH(QSize, available);
    QFETCH(QSize, minimum);
    QFETCH(QSize, expected);
    QCOMPARE(app::fitInside(QSize(354, 411), QSize(2, 25), available, minimum), expected);
}

QTEST_GUILESS_MAIN(StartTest)
#include "tst_start.moc"
