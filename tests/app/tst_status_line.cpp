// The status line: clock, status text and its two states, the click that leads to the
// error log (with the Shift request), the error log itself, the keyboard layout switch
// with the program's own input layout, and the code-page filter on typed and pasted text.

#include "app_helpers.h"

#include "app/texts.h"
#include "platform/application.h"
#include "platform/desktop.h"
#include "platform/line_file.h"
#include "text/code_page_1251.h"
#include "widgets/elided_label.h"
#include "widgets/look.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

using namespace apptest;

namespace {

// The status line's normal text, its error notice, and the first line of the error log.
const QString kNormal = QStringLiteral("Приложение активно.");
const QString kNotice = QStringLiteral("Обнаружена ошибка! Щелкните на меня чтобы посмотреть.");
const QString kLogHeader = QStringLiteral("<< Текущие ошибки >>");

// Clicks a control through the window, as the platform delivers a click: the
// application's idea of the held modifiers follows the event.
void clickThroughWindow(QWidget *control, Qt::KeyboardModifiers modifiers = {})
{
    // The click goes to the window's QWindow at the control's centre, mapped into window
    // coordinates. The platform path then updates the application's held modifiers, which a click
    // sent straight to the widget would not do.
    QWidget *window = control->window();
    const QPoint pos = control->mapTo(window, control->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, modifiers, pos);
}

// The clock shows hh:mm:ss of the moment, allowing for a tick between reading and comparing.
bool isClockNear(const QString &shown, const QTime &at)
{
    // Only a string of the form hh:mm:ss, each field two digits, is accepted.
    static const QRegularExpression format(QStringLiteral("^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$"));
    if (!format.match(shown).hasMatch())
        return false;
    // A tick at midnight shows 23:59:59 for 00:00:00.
    const int behind = (QTime::fromString(shown, QStringLiteral("hh:mm:ss")).secsTo(at) + 86400) % 86400;
    // Accepts the same second or one second behind, never ahead.
    return behind == 0 || behind == 1;
}

} // namespace

// Status line tests, each on a fresh WindowFixture. The private helpers find child widgets by
// object name.
class TestStatusLine : public QObject {
    Q_OBJECT

private:
    static QLabel *label(WindowFixture &f, const char *name) { return f.child<QLabel>(name); }
    static widgets::Memo *memo(WindowFixture &f, const char *name) { return f.child<widgets::Memo>(name); }
    static QString page(WindowFixture &f, const char *control)
    {
        // Names the current page of a QTabWidget by its objectName, so pages can be compared as
        // strings.
        return f.child<QTabWidget>(control)->currentWidget()->objectName();
    }

private slots:
    void initTestCase();
    void clockText_data();
    void clockText();
    void clockBeforeFirstTick();
    void clockTick();
    void oneReadingPerTick();
    void tickKeepsLayout();
    void minimisedClockPaintsNothing();
    void fixedParts_data();
    void fixedParts();
    void statusText_data();
    void statusText();
    void secondClickChangesNothing();
    void shiftClickOpensCurrentFolder_data();
    void shiftClickOpensCurrentFolder();
    void errorLogAppendsLines();
    void languageCaptions();
    void languageCaptionDrawnBold_data();
    void languageCaptionDrawnBold();
    void inputLayout_data();
    void inputLayout();
    void editingKeysUnderCyrillicLayout_data();
    void editingKeysUnderCyrillicLayout();
    void outsideCodePage_data();
    void outsideCodePage();
    void spinBoxesKeepTheirValidation_data();
    void spinBoxesKeepTheirValidation();
};

// Application setup is done once, before any window is built.
void TestStatusLine::initTestCase() { platform::setupApplication(); }

void TestStatusLine::clockText_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("midnight") << QTime(0, 0, 0) << "00:00:00";
    QTest::newRow("morning, leading zeros") << QTime(9, 5, 3) << "09:05:03";
    QTest::newRow("noon") << QTime(12, 0, 0) << "12:00:00";
    QTest::newRow("second before midnight") << QTime(23, 59, 59) << "23:59:59";
}

void TestStatusLine::clockText()
{
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QCOMPARE(app::clockText(time), text);
}

// Before the timer's first tick the clock label shows zeros. The timer named Timer1 already runs
// with a one-second interval.
void TestStatusLine::clockBeforeFirstTick()
{
    WindowFixture f;
    f.create();
    QCOMPARE(label(f, "tl")->text(), QStringLiteral("00:00:00"));
    auto *timer = f.window->findChild<QTimer *>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
}

// A tick reads the local time once: the clock shows that reading and the alarms, run by
// the tick, get the same one.
void TestStatusLine::oneReadingPerTick()
{
    WindowFixture f;
    f.create();
    app::StatusLine &status = f.window->statusLine();
    // The real timer is stopped so that only the tick run by hand reads the clock.
    status.findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
    int readings = 0;
    const QDateTime start(QDate(2024, 5, 6), QTime(12, 0, 0));
    // The injected clock counts its calls and returns start plus that count in seconds, so each
    // reading can be told apart.
    status.setClock([&] { return start.addSecs(++readings); });
    QList<QDateTime> seenByAlarms;
    connect(f.window->command(QStringLiteral("alarm")), &QAction::triggered, this,
            [&] { seenByAlarms << status.now(); });

    status.Timer1Timer();
    // One reading per tick: the alarm handler's now() inside the tick returns that same reading
    // instead of calling the clock again.
    QCOMPARE(readings, 1);
    QCOMPARE(seenByAlarms, QList<QDateTime>{start.addSecs(1)});
    QCOMPARE(label(f, "tl")->text(), QStringLiteral("12:00:01"));
    // Outside a tick each question is a fresh reading.
    QCOMPARE(status.now(), start.addSecs(2));
}

void TestStatusLine::clockTick()
{
    WindowFixture f;
    f.show();
    QAction *alarm = f.window->command(QStringLiteral("alarm"));
    QVERIFY(alarm);
    // The clock is written before alarm runs: record what tl shows at that moment.
    QStringList shownAtAlarm;
    QList<QTime> timeAtAlarm;
    // The alarm command fires inside the tick. Recording the label at that moment proves the clock
    // was written before alarm ran.
    connect(alarm, &QAction::triggered, this, [&] {
        shownAtAlarm << label(f, "tl")->text();
        timeAtAlarm << QTime::currentTime();
    });

    // A real tick of the timer.
    QTRY_VERIFY_WITH_TIMEOUT(!shownAtAlarm.isEmpty(), 3000);
    QVERIFY2(isClockNear(shownAtAlarm.first(), timeAtAlarm.first()), qPrintable(shownAtAlarm.first()));

    // And one run by hand: one clock update, then alarm once.
    const int before = shownAtAlarm.size();
    // A tick run by hand runs the alarm synchronously, so exactly one more entry appears.
    f.window->statusLine().Timer1Timer();
    QCOMPARE(shownAtAlarm.size(), before + 1);
    QVERIFY(isClockNear(shownAtAlarm.last(), timeAtAlarm.last()));
    QVERIFY(isClockNear(label(f, "tl")->text(), QTime::currentTime()));
}

void TestStatusLine::tickKeepsLayout()
{
    WindowFixture f;
    f.show();
    QLabel *clock = label(f, "tl");
    QWidget *line = f.child("Panel1");
    // Another text first, so that the tick below changes it.
    clock->setText(QStringLiteral("--:--:--"));
    // The first show's own layouts and paints are over before counting.
    QTest::qWait(200);
    const QRect clockBefore = clock->geometry();
    const QRect textBefore = label(f, "chL")->geometry();

    // Counts LayoutRequest events without stopping them, because it returns false.
    struct LayoutCounter : QObject {
        int requests = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::LayoutRequest)
                ++requests;
            return false;
        }
    } counter;
    // Watched at three levels: the status panel, the central widget and the window.
    for (QWidget *w : {line, f.window->centralWidget(), static_cast<QWidget *>(f.window.get())})
        w->installEventFilter(&counter);

    f.window->statusLine().Timer1Timer();
    // Layout requests are posted events, so they are flushed before counting.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    QVERIFY(isClockNear(clock->text(), QTime::currentTime()));
    // A new clock text must not ask for a new layout, and no part may move.
    QCOMPARE(counter.requests, 0);
    QCOMPARE(clock->geometry(), clockBefore);
    QCOMPARE(label(f, "chL")->geometry(), textBefore);
}

void TestStatusLine::minimisedClockPaintsNothing()
{
    WindowFixture f;
    f.show();
    QLabel *clock = label(f, "tl");
    int alarms = 0;
    connect(f.window->command(QStringLiteral("alarm")), &QAction::triggered, this, [&] { ++alarms; });
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    clock->installEventFilter(&counter);

    // QTRY_VERIFY waits for the window system to confirm the minimise. The pause then lets pending
    // paints finish before the count is reset.
    f.window->showMinimized();
    QTRY_VERIFY(f.window->isMinimized());
    QTest::qWait(200);
    counter.paints = 0;
    // Another text first, so that the tick below really changes the label.
    clock->setText(QStringLiteral("--:--:--"));
    f.window->statusLine().Timer1Timer();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The clock keeps its time and the alarm check runs, but nothing is drawn.
    QVERIFY(isClockNear(clock->text(), QTime::currentTime()));
    QCOMPARE(alarms, 1);
    // While minimised, the text is updated and alarms run, but the clock receives no paint event.
    QCOMPARE(counter.paints, 0);

    // Shown again, it shows the time at once.
    f.window->showNormal();
    // After showNormal, the wait lasts until a paint arrives, and that paint carries the current
    // time.
    QTRY_VERIFY(counter.paints > 0);
    QVERIFY(isClockNear(clock->text(), QTime::currentTime()));
}

void TestStatusLine::fixedParts_data()
{
    QTest::addColumn<int>("width");       // 0: the window's own width
    QTest::addColumn<bool>("beforeShow"); // the notice is raised while the window is created
    QTest::addColumn<bool>("cut");        // the notice does not fit and is drawn cut

    QTest::newRow("notice while shown") << 0 << false << true;
    QTest::newRow("notice before the first show") << 0 << true << true;
    QTest::newRow("notice in a wide window") << 700 << false << false;
}

// The error notice is longer than the status text's room. This checks that it never widens the
// window or pushes the fixed parts.
void TestStatusLine::fixedParts()
{
    QFETCH(int, width);
    QFETCH(bool, beforeShow);
    QFETCH(bool, cut);

    WindowFixture f;
    f.create();
    // The size the window is expected to have when first shown.
    const QSize specified(354, 411);
    if (beforeShow)
        f.window->appendError(QStringLiteral("ошибка при запуске"));
    f.show();
    // Only the width is changed; the height stays the specified one.
    if (width)
        f.window->resize(width, specified.height());
    if (!beforeShow)
        f.window->appendError(QStringLiteral("ошибка"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    QLabel *text = label(f, "chL");
    QCOMPARE(text->text(), kNotice);
    // The window keeps its size, and could still be made as small as before.
    QCOMPARE(f.window->size(), QSize(width ? width : specified.width(), specified.height()));
    // The long notice must not raise the minimum width above the first-shown width.
    QVERIFY2(f.window->minimumSizeHint().width() <= specified.width(),
             qPrintable(QString::number(f.window->minimumSizeHint().width())));
    // The parts keep their widths, side by side in their order up to the right edge.
    QLabel *clock = label(f, "tl");
    QLabel *blank = label(f, "Label1");
    QLabel *language = label(f, "language");
    // The clock is wider only where the desktop's font needs more for its digits.
    QVERIFY(clock->width() >= 42);
    // The clock is exactly 42 wide, unless its text plus 4 pixels of room needs more.
    QVERIFY(clock->width() <= 42 || clock->width() <= clock->fontMetrics().horizontalAdvance(clock->text()) + 4);
    QCOMPARE(blank->width(), 15);
    QCOMPARE(language->width(), 19);
    // Each part ends where the next begins, and the last ends at the panel's inner right edge.
    // QRect::right() is inclusive, hence the +1.
    QCOMPARE(text->x() + text->width(), clock->x());
    QCOMPARE(clock->x() + clock->width(), blank->x());
    QCOMPARE(blank->x() + blank->width(), language->x());
    QCOMPARE(language->x() + language->width(), f.child("Panel1")->contentsRect().right() + 1);
    QCOMPARE(blank->text(), QStringLiteral("     "));

    // What is drawn fits the label; the whole text is its tool tip and accessible name.
    const QString shown = widgets::shownText(text);
    QVERIFY2(text->fontMetrics().horizontalAdvance(shown) <= text->contentsRect().width(), qPrintable(shown));
    QCOMPARE(shown != kNotice, cut);
    if (cut)
        QVERIFY2(shown.endsWith(QChar(0x2026)) && kNotice.startsWith(shown.chopped(1)), qPrintable(shown));
    QCOMPARE(text->toolTip(), kNotice);
    QCOMPARE(text->accessibleName(), kNotice);

    // The normal text again: the same places, the tool tip follows.
    clickThroughWindow(text);
    QCoreApplication::processEvents();
    QCOMPARE(text->text(), kNormal);
    QCOMPARE(widgets::shownText(text), kNormal);
    QCOMPARE(text->toolTip(), kNormal);
    QCOMPARE(text->accessibleName(), kNormal);
    QCOMPARE(text->x() + text->width(), clock->x());
    QCOMPARE(f.window->width(), width ? width : specified.width());
}

// For each starting state: any change to the log shows the notice, even one typed by the user. A
// click on any of the three parts restores the normal text. Only a click made while the notice was
// up opens the errors page. A reload always ends normal.
void TestStatusLine::statusText_data()
{
    QTest::addColumn<bool>("notice");   // the state before the event
    QTest::addColumn<QString>("event"); // append, type, delete, chL, tl, Label1, reload
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("toErrors"); // the options page is shown on its errors page

    for (const bool notice : {false, true}) {
        const char *from = notice ? "notice" : "normal";
        QTest::addRow("%s, log line appended", from) << notice << "append" << kNotice << false;
        QTest::addRow("%s, user types into the log", from) << notice << "type" << kNotice << false;
        QTest::addRow("%s, user deletes in the log", from) << notice << "delete" << kNotice << false;
        for (const char *control : {"chL", "tl", "Label1"})
            QTest::addRow("%s, click on %s", from, control) << notice << control << kNormal << notice;
        QTest::addRow("%s, end of a reload", from) << notice << "reload" << kNormal << false;
    }
}

void TestStatusLine::statusText()
{
    QFETCH(bool, notice);
    QFETCH(QString, event);
    QFETCH(QString, after);
    QFETCH(bool, toErrors);

    WindowFixture f;
    f.show();
    QCOMPARE(label(f, "chL")->text(), kNormal);
    if (notice)
        f.window->appendError(QStringLiteral("ошибка"));
    QCOMPARE(label(f, "chL")->text(), notice ? kNotice : kNormal);
    // Away from the errors page, so that showing it is seen.
    f.window->command(QStringLiteral("Action1_2"))->trigger();
    widgets::Memo *errors = memo(f, "errors");
    const QString logBefore = errors->text();

    // event names the action; any other value is the object name of the label to click.
    if (event == QLatin1String("append")) {
        f.window->appendError(QStringLiteral("ещё одна"));
    } else if (event == QLatin1String("type")) {
        errors->moveCursor(QTextCursor::End);
        typeText(errors, QStringLiteral("ж"));
        QCOMPARE(errors->text(), logBefore + QStringLiteral("ж"));
    } else if (event == QLatin1String("delete")) {
        errors->moveCursor(QTextCursor::End);
        QTest::keyClick(errors, Qt::Key_Backspace);
        QCOMPARE(errors->text(), logBefore.chopped(1));
    } else if (event == QLatin1String("reload")) {
        // F5 goes to whichever widget has focus, as a user's key press would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        // The reload logged its missing files on the way; it still ends normal.
        QVERIFY(errors->text().size() > logBefore.size());
    } else {
        // Any event not matched above is the object name of a label, and that label is clicked.
        clickThroughWindow(label(f, event.toLatin1().constData()));
    }

    QCOMPARE(label(f, "chL")->text(), after);
    if (toErrors) {
        QCOMPARE(page(f, "all_PageControl"), QStringLiteral("TabSheet_OPTION"));
        QCOMPARE(page(f, "PageControl1"), QStringLiteral("TabSheet2"));
    } else if (event != QLatin1String("reload")) {
        QCOMPARE(page(f, "all_PageControl"), QStringLiteral("TabSheet_NOTE"));
        QCOMPARE(page(f, "PageControl_note"), QStringLiteral("TabSheet__LINKS"));
    }
    // None of these events may ask the desktop to open anything or report a desktop error.
    QVERIFY(f.desktop.opened.isEmpty());
    QVERIFY(f.desktop.errors.isEmpty());
}

void TestStatusLine::secondClickChangesNothing()
{
    WindowFixture f;
    f.show();
    f.window->appendError(QStringLiteral("ошибка"));
    // First click while the notice is up: the errors page opens, titled "Ошибки", and the text
    // goes back to normal.
    clickThroughWindow(label(f, "tl"));
    QCOMPARE(page(f, "PageControl1"), QStringLiteral("TabSheet2"));
    auto *options = f.child<QTabWidget>("PageControl1");
    QCOMPARE(options->tabText(options->currentIndex()), QStringLiteral("Ошибки"));
    QCOMPARE(label(f, "chL")->text(), kNormal);

    // Alt+Q leaves the options page; the checks below show the note page current afterwards.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
    // A second click, with the text already normal, must not open the errors page again.
    clickThroughWindow(label(f, "tl"));
    QCOMPARE(page(f, "all_PageControl"), QStringLiteral("TabSheet_NOTE"));
    QCOMPARE(page(f, "PageControl_note"), QStringLiteral("TabSheet__NOTE"));
    QCOMPARE(label(f, "chL")->text(), kNormal);
}

void TestStatusLine::shiftClickOpensCurrentFolder_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("notice");
    for (const bool notice : {false, true}) {
        for (const char *control : {"chL", "tl", "Label1"})
            QTest::addRow("%s, %s", control, notice ? "notice" : "normal") << control << notice;
    }
}

void TestStatusLine::shiftClickOpensCurrentFolder()
{
    QFETCH(QString, control);
    QFETCH(bool, notice);

    WindowFixture f;
    f.show();
    if (notice)
        f.window->appendError(QStringLiteral("ошибка"));
    QLabel *target = label(f, control.toLatin1().constData());
    // The request is made first and then the errors page opens, as without Shift.
    QString statusAtRequest;
    // The subclass records the status text at the moment of the open request, then records the
    // request as RecordingDesktop does.
    struct Spy : RecordingDesktop {
        std::function<void()> onOpen;
        void shellOpen(const QString &target) override
        {
            RecordingDesktop::shellOpen(target);
            onOpen();
        }
    } desktop;
    desktop.onOpen = [&] { statusAtRequest = label(f, "chL")->text(); };

    clickThroughWindow(target, Qt::ShiftModifier);
    // A Shift click makes exactly one open request.
    QCOMPARE(desktop.opened, QStringList{QString()});
    // At the time of the request the status is still as before the click. The request comes first,
    // then the reset and the page switch.
    QCOMPARE(statusAtRequest, notice ? kNotice : kNormal);
    QCOMPARE(label(f, "chL")->text(), kNormal);
    // The errors page opens only if the notice was up, just as with a plain click.
    QCOMPARE(page(f, "all_PageControl"), notice ? QStringLiteral("TabSheet_OPTION") : QStringLiteral("TabSheet_NOTE"));

    // Without Shift at the click, no request, even right after a Shift click.
    clickThroughWindow(target);
    QCOMPARE(desktop.opened.size(), 1);
    // The language switch is not part of this: Shift on it makes no request.
    clickThroughWindow(label(f, "language"), Qt::ShiftModifier);
    QCOMPARE(desktop.opened.size(), 1);
    clickThroughWindow(label(f, "language"));
}

void TestStatusLine::errorLogAppendsLines()
{
    WindowFixture f;
    f.show();
    widgets::Memo *errors = memo(f, "errors");
    // The log starts with its header line, and the user may edit it.
    QVERIFY(errors->text().startsWith(kLogHeader + u'\n'));
    QVERIFY(!errors->isReadOnly());
    const QString before = errors->text();
    QSignalSpy changed(errors, &widgets::Memo::changed);

    f.window->appendError(QStringLiteral("первая"));
    f.window->appendError(QStringLiteral("Ошибка в записи файла: \"x\""));

    // Each appended line emits changed exactly once.
    QCOMPARE(changed.count(), 2);
    QStringList lines = errors->text().split(u'\n');
    // A trailing newline leaves an empty last piece, which is dropped before taking the last two
    // lines.
    if (lines.last().isEmpty())
        lines.removeLast();
    QCOMPARE(lines.mid(lines.size() - 2),
             (QStringList{QStringLiteral("первая"), QStringLiteral("Ошибка в записи файла: \"x\"")}));
    // Earlier text is kept. If it lacked a final newline, one is expected to have been put in
    // before the new lines.
    QVERIFY(errors->text().startsWith(before.endsWith(u'\n') ? before : before + u'\n'));
    // Typed text at the end of the log, then a new line: the line goes after it.
    errors->moveCursor(QTextCursor::End);
    // Typed text without a newline at the end of the log: the next appended line must start on a
    // new line after it.
    typeText(errors, QStringLiteral("моё"));
    f.window->appendError(QStringLiteral("третья"));
    QVERIFY2(errors->text().endsWith(QStringLiteral("моё\nтретья")), qPrintable(errors->text()));
}

void TestStatusLine::languageCaptions()
{
    WindowFixture f;
    f.show();
    QLabel *language = label(f, "language");
    // Starts as RU, and each click toggles between RU and EN. The status text stays normal
    // throughout.
    QCOMPARE(language->text(), QStringLiteral("RU"));
    QCOMPARE(language->toolTip(), QStringLiteral("Смена раскладки языков."));
    clickThroughWindow(language);
    QCOMPARE(language->text(), QStringLiteral("EN"));
    clickThroughWindow(language);
    QCOMPARE(language->text(), QStringLiteral("RU"));
    clickThroughWindow(language);
    QCOMPARE(language->text(), QStringLiteral("EN"));
    QCOMPARE(label(f, "chL")->text(), kNormal);
}

void TestStatusLine::languageCaptionDrawnBold_data()
{
    QTest::addColumn<int>("clicks");
    QTest::newRow("RU") << 0;
    QTest::newRow("EN") << 1;
}

// The caption is drawn bold from the regular letters: every pixel of the plain caption is
// inked, and more beside them; white on navy either way.
void TestStatusLine::languageCaptionDrawnBold()
{
    QFETCH(int, clicks);
    WindowFixture f;
    f.show();
    QLabel *language = label(f, "language");
    for (int i = 0; i < clicks; ++i)
        clickThroughWindow(language);

    // A plain label with the same text, font, palette, alignment and size. Only the drawing method
    // differs between it and the real caption.
    QLabel plain(language->text());
    plain.setFont(language->font());
    plain.setPalette(language->palette());
    plain.setAutoFillBackground(true);
    plain.setAlignment(language->alignment());
    plain.setFixedSize(language->size());
    const QImage drawn = language->grab().toImage();
    const QImage regular = plain.grab().toImage();
    QCOMPARE(drawn.size(), regular.size());
    // A pixel counts as ink when its gray level is above 128, because the letters are white on
    // dark navy.
    const auto inked = [](const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) > 128; };
    int inkDrawn = 0;
    int inkRegular = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            inkDrawn += inked(drawn, x, y);
            inkRegular += inked(regular, x, y);
            // Every ink pixel of the plain drawing must also be ink in the real one.
            if (inked(regular, x, y))
                QVERIFY2(inked(drawn, x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY(inkRegular > 0);
    // Strictly more ink overall is what shows the letters are thickened.
    QVERIFY2(inkDrawn > inkRegular, qPrintable(QStringLiteral("%1 vs %2").arg(inkDrawn).arg(inkRegular)));
    // The top-left pixel is background and must be navy.
    QCOMPARE(QColor(drawn.pixel(0, 0)), QColor(0, 0, 128));
}

void TestStatusLine::inputLayout_data()
{
    // Each row pairs a physical key, given by scan code, with what the desktop's own layout
    // produced. typed is the expected text under the program's chosen layout.
    QTest::addColumn<int>("clicks"); // 0: desktop's layout, 1: "EN" shown, 2: "RU" shown
    QTest::addColumn<QString>("target");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("given"); // what the desktop's layout made of the key
    QTest::addColumn<QString>("typed");

    const int none = 0, shift = int(Qt::ShiftModifier);
    QTest::newRow("desktop: Russian passes") << 0 << "note" << 24u << none << "й"
                                             << "й";
    QTest::newRow("desktop: Latin passes") << 0 << "note" << 24u << none << "q"
                                           << "q";
    QTest::newRow("EN: й key gives q") << 1 << "note" << 24u << none << "й"
                                       << "q";
    QTest::newRow("EN: shift") << 1 << "note" << 24u << shift << "Й"
                               << "Q";
    // The caps lock rows send no Shift but upper-case given text. The result's case follows the
    // case of the given text, not the Shift flag: with Shift and lower case, the output is lower
    // case.
    QTest::newRow("EN: caps lock") << 1 << "note" << 24u << none << "Й"
                                   << "Q";
    QTest::newRow("EN: caps lock and shift") << 1 << "note" << 24u << shift << "й"
                                             << "q";
    QTest::newRow("EN: ж key gives ;") << 1 << "note" << 47u << none << "ж"
                                       << ";";
    QTest::newRow("EN: shift 2 gives @") << 1 << "note" << 11u << shift << "\""
                                         << "@";
    QTest::newRow("EN: Latin passes") << 1 << "note" << 38u << none << "a"
                                      << "a";
    QTest::newRow("RU: q key gives й") << 2 << "note" << 24u << none << "q"
                                       << "й";
    QTest::newRow("RU: shift") << 2 << "note" << 24u << shift << "Q"
                               << "Й";
    QTest::newRow("RU: caps lock") << 2 << "note" << 24u << none << "Q"
                                   << "Й";
    QTest::newRow("RU: caps lock and shift") << 2 << "note" << 24u << shift << "q"
                                             << "й";
    QTest::newRow("RU: ; key gives ж") << 2 << "note" << 47u << none << ";"
                                       << "ж";
    QTest::newRow("RU: ` key gives ё") << 2 << "note" << 49u << none << "`"
                                       << "ё";
    QTest::newRow("RU: shift 3 gives №") << 2 << "note" << 12u << shift << "#"
                                         << "№";
    QTest::newRow("RU: / key gives .") << 2 << "note" << 61u << none << "/"
                                       << ".";
    QTest::newRow("RU: shift / gives ,") << 2 << "note" << 61u << shift << "?"
                                         << ",";
    // Under RU, digits and space come through unchanged.
    QTest::newRow("RU: digit stays") << 2 << "note" << 10u << none << "1"
                                     << "1";
    QTest::newRow("RU: space stays") << 2 << "note" << 65u << none << " "
                                     << " ";
    // The remapping covers the links memo and the eln edit box too, not only the note.
    QTest::newRow("RU: links memo") << 2 << "links" << 38u << none << "a"
                                    << "ф";
    QTest::newRow("RU: edit box") << 2 << "eln" << 24u << none << "q"
                                  << "й";
    QTest::newRow("EN: edit box") << 1 << "eln" << 24u << none << "й"
                                  << "q";
    QTest::newRow("desktop: edit box") << 0 << "eln" << 24u << none << "й"
                                       << "й";
}

void TestStatusLine::inputLayout()
{
    QFETCH(int, clicks);
    QFETCH(QString, target);
    QFETCH(quint32, scanCode);
    QFETCH(int, modifiers);
    QFETCH(QString, given);
    QFETCH(QString, typed);

    WindowFixture f;
    f.show();
    // 0 clicks keeps the desktop's layout, 1 selects EN, and 2 selects RU.
    for (int i = 0; i < clicks; ++i)
        clickThroughWindow(label(f, "language"));
    QWidget *box = f.child(target.toLatin1().constData());
    auto *edit = qobject_cast<QLineEdit *>(box);
    auto *text = qobject_cast<widgets::Memo *>(box);
    // The target must start empty, so its text after one key is just that key's result.
    if (edit)
        edit->clear();
    else
        text->loadText(QString());

    sendKey(box, keyOf(given), Qt::KeyboardModifiers(modifiers), scanCode, given);

    QCOMPARE(edit ? edit->text() : text->text(), typed);
    // The note is written to note1.mvk at once, encoded in code page 1251.
    if (target == QLatin1String("note"))
        QCOMPARE(f.read(QStringLiteral("note1.mvk")), text::encode1251(typed));
}

void TestStatusLine::editingKeysUnderCyrillicLayout_data()
{
    // With only a Cyrillic layout the desktop sends Ctrl+Ф for the physical Ctrl+A.
    QTest::addColumn<QString>("target");
    // Each letter is sent with Ctrl, in order. As the row names say, the letters act as select
    // all, copy, cut, paste and undo.
    QTest::addColumn<QString>("keys"); // Cyrillic letters pressed with Ctrl, in order
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");

    QTest::newRow("select all, copy") << "note"
                                      << "фс"
                                      << "abc"
                                      << "abc";
    QTest::newRow("select all, cut") << "note"
                                     << "фч"
                                     << ""
                                     << "abc";
    QTest::newRow("select all, cut, paste, paste") << "note"
                                                   << "фчмм"
                                                   << "abcabc"
                                                   << "abc";
    QTest::newRow("undo") << "note"
                          << "фчя"
                          << "abc"
                          << "abc";
    QTest::newRow("edit box: select all, cut") << "eln"
                                               << "фч"
                                               << ""
                                               << "abc";
}

void TestStatusLine::editingKeysUnderCyrillicLayout()
{
    QFETCH(QString, target);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);

    WindowFixture f;
    f.show();
    // The clipboard is preset, so a copy or cut that did nothing would leave it showing "before".
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QWidget *box = f.child(target.toLatin1().constData());
    auto *edit = qobject_cast<QLineEdit *>(box);
    auto *memo = qobject_cast<widgets::Memo *>(box);
    if (edit)
        edit->clear();
    // Focus is set first so that typing and the shortcuts act on this box.
    box->setFocus();
    typeText(box, QStringLiteral("abc"));

    const QHash<QChar, quint32> scanCodes = {{u'ф', 38}, {u'с', 54}, {u'ч', 53}, {u'м', 55}, {u'я', 52}};
    // Each letter is sent with Ctrl, the scan code from the table, and the Cyrillic letter as
    // text.
    for (const QChar key : keys)
        sendKey(box, keyOf(QString(key)), Qt::ControlModifier, scanCodes.value(key), QString(key));

    QCOMPARE(edit ? edit->text() : memo->text(), text);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
}

void TestStatusLine::outsideCodePage_data()
{
    // Characters outside code page 1251 become "?", and ones inside it, such as the euro and
    // numero signs, pass. An emoji is one "?", not two, although it is a surrogate pair.
    QTest::addColumn<QString>("how"); // key, paste, input method
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");

    for (const char *target : {"note", "eln"}) {
        QTest::addRow("%s: typed Polish letter", target) << "key" << target << "ł"
                                                         << "?";
        QTest::addRow("%s: typed CJK", target) << "key" << target << "中"
                                               << "?";
        QTest::addRow("%s: typed emoji (surrogate pair)", target) << "key" << target << "😀"
                                                                  << "?";
        QTest::addRow("%s: typed euro sign (in 1251)", target) << "key" << target << "€"
                                                               << "€";
        QTest::addRow("%s: typed numero sign (in 1251)", target) << "key" << target << "№"
                                                                 << "№";
        QTest::addRow("%s: pasted mixture", target) << "paste" << target << "ał€😀бx"
                                                    << "a?€?бx";
        QTest::addRow("%s: input method", target) << "im" << target << "中文ю"
                                                  << "??ю";
    }
    // A pasted newline is kept in the note. The file stores it as CRLF.
    QTest::newRow("note: pasted lines") << "paste"
                                        << "note"
                                        << "ł\nй"
                                        << "?\nй";
}

void TestStatusLine::outsideCodePage()
{
    QFETCH(QString, how);
    QFETCH(QString, target);
    QFETCH(QString, input);
    QFETCH(QString, shown);

    WindowFixture f;
    f.show();
    QWidget *box = f.child(target.toLatin1().constData());
    auto *edit = qobject_cast<QLineEdit *>(box);
    auto *memoBox = qobject_cast<widgets::Memo *>(box);
    if (edit) {
        edit->clear();
        edit->setFocus();
    } else {
        memoBox->loadText(QString());
    }

    if (how == QLatin1String("key")) {
        sendKey(box, keyOf(input), {}, 0, input);
    } else if (how == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(input);
        if (edit)
            edit->paste();
        else
            memoBox->paste();
    } else {
        // Text arriving as an input method commit goes through the same filter as typed keys.
        QInputMethodEvent commit;
        commit.setCommitString(input);
        QApplication::sendEvent(box, &commit);
    }

    QCOMPARE(edit ? edit->text() : memoBox->text(), shown);
    if (target == QLatin1String("note")) {
        // What the screen shows is what the file holds, once the event loop has run
        // (the notepad saves right after the frame that shows a change).
        QCoreApplication::sendPostedEvents();
        const QString inFile = text::decode1251(f.read(QStringLiteral("note1.mvk")));
        // The file must hold exactly the shown text, with each LF saved as CRLF.
        QCOMPARE(inFile, QString(shown).replace(u'\n', QStringLiteral("\r\n")));
    }
}

void TestStatusLine::spinBoxesKeepTheirValidation_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("show");
    QTest::newRow("alarm time") << "t1"
                                << "Action3_1";
    QTest::newRow("alarm date") << "d1"
                                << "Action3_1";
}

void TestStatusLine::spinBoxesKeepTheirValidation()
{
    QFETCH(QString, field);
    QFETCH(QString, show);

    // The code-page filter of the edit boxes must not replace the time and date
    // fields' own check of what is typed into them.
    WindowFixture f;
    f.show();
    // The action brings up the page holding the alarm fields.
    f.window->command(show)->trigger();
    auto *box = f.child<QAbstractSpinBox>(field.toLatin1().constData());
    // Enabled and focused so that the typed keys reach the field.
    box->setEnabled(true);
    box->setFocus();
    const QString before = box->text();
    // With the whole text selected, typing would replace it all if the field accepted letters.
    box->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(box, QStringLiteral("xyz"));
    // The field's own check rejects letters, so the text is unchanged.
    QCOMPARE(box->text(), before);
}

// QTEST_MAIN runs a full GUI application, unlike the GUI-less start tests.
QTEST_MAIN(TestStatusLine)
#include "tst_status_line.moc"
