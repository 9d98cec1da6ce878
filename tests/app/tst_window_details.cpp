// Details of the window a user meets first: the button tabs of the top and options pages,
// the organizer's month calendar (colours and a selection of several days), Tab in the
// memos, and where the focus goes when a notes tab is clicked.

#include "app_helpers.h"

#include "platform/application.h"
#include "widgets/month_calendar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <QTextCharFormat>

using namespace apptest;

namespace {

const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);

QString focusName()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("<none>");
}

// A mouse event on a widget as the platform delivers it.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::KeyboardModifiers modifiers = {})
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, held, modifiers);
    QApplication::sendEvent(target, &event);
}

QImage blank(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

class TestWindowDetails : public QObject {
    Q_OBJECT

private:
    static QTabWidget *tabs(WindowFixture &f, const char *name) { return f.child<QTabWidget>(name); }
    // Shows the organizer page, which builds its calendar.
    static QCalendarWidget *calendar(WindowFixture &f);
    // The centre of the calendar's cell showing day, in its viewport.
    static QPoint cellOf(QCalendarWidget *calendar, const QDate &day);

private slots:
    void initTestCase();
    void buttonTabs_data();
    void buttonTabs();
    void calendarColours();
    void calendarRange_data();
    void calendarRange();
    void calendarRangeFollowsKeys();
    void dateStampReadsRangeStart();
    void memoTabMovesFocus_data();
    void memoTabMovesFocus();
    void tabCharacterByPasteOrLoadStays();
    void notesTabClickFocus_data();
    void notesTabClickFocus();
};

void TestWindowDetails::initTestCase() { platform::setupApplication(); }

QCalendarWidget *TestWindowDetails::calendar(WindowFixture &f)
{
    f.window->command(QStringLiteral("Action2_1"))->trigger();
    QCoreApplication::processEvents();
    return f.child<QCalendarWidget>("MonthCalendar1");
}

QPoint TestWindowDetails::cellOf(QCalendarWidget *calendar, const QDate &day)
{
    auto *view = calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
    auto *range = calendar->findChild<widgets::MonthCalendarRange *>();
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QPoint centre = view->visualRect(index).center();
            if (range->dateAt(centre) == day) {
                // The cell shows the day's number: the date under a point is the one drawn there.
                if (index.data(Qt::DisplayRole).toInt() != day.day())
                    return {};
                return centre;
            }
        }
    }
    return {};
}

void TestWindowDetails::buttonTabs_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("command"); // shows the control
    QTest::newRow("top pages") << "all_PageControl"
                               << "Action1_1";
    QTest::newRow("options pages") << "PageControl1"
                                   << "Action4_1";
}

void TestWindowDetails::buttonTabs()
{
    QFETCH(QString, control);
    QFETCH(QString, command);

    WindowFixture f;
    f.show();
    f.window->command(command)->trigger();
    QTabWidget *pages = tabs(f, control.toLatin1().constData());
    QTabBar *bar = tabBarOf(pages);
    QCoreApplication::processEvents();
    // No style sheet anywhere: it would cost a good part of the start-up.
    QVERIFY(qApp->styleSheet().isEmpty());
    QVERIFY(f.window->styleSheet().isEmpty());
    // Every caption fits the window's width: the bar does not scroll.
    const QRect lastTab = bar->tabRect(bar->count() - 1);
    QVERIFY2(lastTab.right() < bar->width(),
             qPrintable(QStringLiteral("%1 in %2").arg(lastTab.right()).arg(bar->width())));

    // Each tab is drawn as the desktop's push button: the current one pressed, the others raised.
    for (int i = 0; i < bar->count(); ++i) {
        const QRect rect = bar->tabRect(i);
        const bool current = i == bar->currentIndex();
        QStyleOptionTab tab;
        tab.initFrom(bar);
        tab.rect = rect;
        tab.shape = bar->shape();
        tab.state = QStyle::State_Enabled | (current ? QStyle::State_Selected : QStyle::State_None);
        QImage drawn = blank(bar->size());
        {
            QPainter painter(&drawn);
            bar->style()->drawControl(QStyle::CE_TabBarTabShape, &tab, &painter, bar);
        }
        QStyleOptionButton button;
        button.initFrom(bar);
        button.rect = rect.adjusted(1, 1, -1, -1);
        button.state =
            QStyle::State_Enabled | (current ? QStyle::State_Sunken | QStyle::State_On : QStyle::State_Raised);
        QImage expected = blank(bar->size());
        {
            QPainter painter(&expected);
            QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, bar);
        }
        QVERIFY2(drawn == expected,
                 qPrintable(QStringLiteral("tab %1 (%2)").arg(i).arg(current ? "current" : "other")));
    }

    // No frame around the pages: below the tabs, the control's edges show the background.
    const QImage image = pages->grab().toImage();
    const QString background = pages->palette().color(QPalette::Window).name();
    const int top = bar->geometry().bottom() + 3;
    for (int y = top; y < image.height(); y += 5) {
        QCOMPARE(QColor(image.pixel(0, y)).name(), background);
        QCOMPARE(QColor(image.pixel(image.width() - 1, y)).name(), background);
    }
    // Between the buttons and the page nothing of what lies behind the control shows through
    // (the window keeps a few frames and buttons behind its page controls).
    QWidget *window = f.window.get();
    const QImage shot = window->grab().toImage();
    const QPoint origin = pages->mapTo(window, QPoint(0, 0));
    const int bandTop = bar->mapTo(window, QPoint(0, bar->height())).y();
    const int bandBottom = pages->currentWidget()->mapTo(window, QPoint(0, 0)).y();
    for (int y = bandTop; y < bandBottom; ++y) {
        for (int x = origin.x(); x < origin.x() + pages->width(); ++x) {
            if (QColor(shot.pixel(x, y)).name() != background)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 under the tabs is %3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(QColor(shot.pixel(x, y)).name())));
        }
    }
}

void TestWindowDetails::calendarColours()
{
    WindowFixture f;
    f.show();
    QCalendarWidget *month = calendar(f);
    QVERIFY(month);
    QCOMPARE(month->selectedDate(), QDate(2003, 7, 1));

    // The title bar is navy, as drawn.
    auto *title = month->findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar"));
    QVERIFY(title);
    const QImage titleImage = title->grab().toImage();
    QCOMPARE(QColor(titleImage.pixel(1, 1)), kNavy);
    QCOMPARE(QColor(titleImage.pixel(titleImage.width() / 2, titleImage.height() - 2)), kNavy);

    // The days: button face behind them; the neighbouring months' days red, the shown
    // month's days (weekends too) in the text colour.
    auto *view = month->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
    const QColor buttonFace = f.window->palette().color(QPalette::Button);
    const QColor text = view->palette().color(QPalette::Active, QPalette::Text);
    struct Day {
        QDate date;
        QColor foreground;
    };
    const Day days[] = {
        {QDate(2003, 6, 30), kRed}, {QDate(2003, 7, 2), text},  {QDate(2003, 7, 5), text},
        {QDate(2003, 7, 6), text},  {QDate(2003, 7, 31), text}, {QDate(2003, 8, 1), kRed},
    };
    auto *range = month->findChild<widgets::MonthCalendarRange *>();
    QVERIFY(range);
    for (const Day &day : days) {
        const QPoint centre = cellOf(month, day.date);
        QVERIFY2(!centre.isNull(), qPrintable(day.date.toString(Qt::ISODate)));
        const QModelIndex index = view->indexAt(centre);
        QCOMPARE(index.data(Qt::BackgroundRole).value<QColor>(), buttonFace);
        QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>(), day.foreground);
    }
    // As drawn: a pixel in a corner of a day's cell has the month's background.
    const QImage days2 = view->viewport()->grab().toImage();
    const QRect cell = view->visualRect(view->indexAt(cellOf(month, QDate(2003, 7, 2))));
    QCOMPARE(QColor(days2.pixel(cell.left() + 1, cell.top() + 1)), buttonFace);
}

void TestWindowDetails::calendarRange_data()
{
    QTest::addColumn<QStringList>("steps"); // press D, drag D, release D, shift D (a Shift click)
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");

    QTest::newRow("one day clicked") << QStringList{"press 10", "release 10"} << QDate(2003, 7, 10)
                                     << QDate(2003, 7, 10);
    QTest::newRow("drag forwards") << QStringList{"press 10", "drag 12", "drag 16", "release 16"} << QDate(2003, 7, 10)
                                   << QDate(2003, 7, 16);
    QTest::newRow("drag backwards") << QStringList{"press 16", "drag 13", "drag 10", "release 10"} << QDate(2003, 7, 10)
                                    << QDate(2003, 7, 16);
    QTest::newRow("drag back to the start")
        << QStringList{"press 10", "drag 20", "drag 10", "release 10"} << QDate(2003, 7, 10) << QDate(2003, 7, 10);
    QTest::newRow("shift click after a click")
        << QStringList{"press 8", "release 8", "shift 20"} << QDate(2003, 7, 8) << QDate(2003, 7, 20);
    QTest::newRow("shift click before the anchor")
        << QStringList{"press 20", "release 20", "shift 3"} << QDate(2003, 7, 3) << QDate(2003, 7, 20);
    QTest::newRow("into the next month's days")
        << QStringList{"press 28", "drag 2003-08-03", "release 2003-08-03"} << QDate(2003, 7, 28) << QDate(2003, 8, 3);
    // The shown grid holds 42 days: a drag over all of them keeps 31 from the pressed one.
    QTest::newRow("longer than 31 days") << QStringList{"press 2003-06-30", "drag 2003-08-10", "release 2003-08-10"}
                                         << QDate(2003, 6, 30) << QDate(2003, 7, 30);
    QTest::newRow("longer than 31 days, backwards")
        << QStringList{"press 31", "shift 2003-06-30"} << QDate(2003, 7, 1) << QDate(2003, 7, 31);
    QTest::newRow("a new click ends a range")
        << QStringList{"press 10", "drag 16", "release 16", "press 25", "release 25"} << QDate(2003, 7, 25)
        << QDate(2003, 7, 25);
}

void TestWindowDetails::calendarRange()
{
    QFETCH(QStringList, steps);
    QFETCH(QDate, first);
    QFETCH(QDate, last);

    WindowFixture f;
    f.show();
    QCalendarWidget *month = calendar(f);
    auto *view = month->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
    QWidget *viewport = view->viewport();
    auto *range = month->findChild<widgets::MonthCalendarRange *>();
    QVERIFY(range);

    for (const QString &step : std::as_const(steps)) {
        const QString what = step.section(u' ', 0, 0);
        const QString when = step.section(u' ', 1);
        const QDate day = when.contains(u'-') ? QDate::fromString(when, Qt::ISODate) : QDate(2003, 7, when.toInt());
        // Every step acts on July 2003, the month the selection started in.
        QCOMPARE(month->monthShown(), 7);
        const QPoint at = cellOf(month, day);
        QVERIFY2(!at.isNull(), qPrintable(step));
        if (what == QLatin1String("press")) {
            sendMouse(viewport, QEvent::MouseButtonPress, at);
        } else if (what == QLatin1String("drag")) {
            sendMouse(viewport, QEvent::MouseMove, at);
        } else if (what == QLatin1String("release")) {
            sendMouse(viewport, QEvent::MouseButtonRelease, at);
        } else {
            sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::ShiftModifier);
            sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::ShiftModifier);
        }
    }

    QCOMPARE(range->first(), first);
    QCOMPARE(range->last(), last);
    QVERIFY(first.daysTo(last) < 31);
    // The calendar's own selected date is the first day, and the window reads that.
    QCOMPARE(month->selectedDate(), first);
    QCOMPARE(f.window->calendarDate(), first);
    // Every day of the range is drawn selected, and the day after it is not.
    const QColor highlight = view->palette().color(QPalette::Highlight);
    for (QDate day = first.addDays(1); day <= last; day = day.addDays(1))
        QCOMPARE(month->dateTextFormat(day).background().color(), highlight);
    QVERIFY(month->dateTextFormat(last.addDays(1)).background().style() == Qt::NoBrush);
    QVERIFY(month->dateTextFormat(first.addDays(-1)).background().style() == Qt::NoBrush);
}

void TestWindowDetails::calendarRangeFollowsKeys()
{
    WindowFixture f;
    f.show();
    QCalendarWidget *month = calendar(f);
    auto *view = month->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
    auto *range = month->findChild<widgets::MonthCalendarRange *>();
    QVERIFY(range);
    range->select(QDate(2003, 7, 10), QDate(2003, 7, 14));
    QCOMPARE(month->selectedDate(), QDate(2003, 7, 10));

    // An arrow key moves the calendar's one selected day; the range gives way to it.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(month->selectedDate(), QDate(2003, 7, 11));
    QCOMPARE(range->first(), QDate(2003, 7, 11));
    QCOMPARE(range->last(), QDate(2003, 7, 11));
    for (int day = 10; day <= 14; ++day)
        QVERIFY(month->dateTextFormat(QDate(2003, 7, day)).background().style() == Qt::NoBrush);
}

void TestWindowDetails::dateStampReadsRangeStart()
{
    WindowFixture f;
    f.show();
    QCalendarWidget *month = calendar(f);
    auto *range = month->findChild<widgets::MonthCalendarRange *>();
    QVERIFY(range);
    range->select(QDate(2003, 7, 20), QDate(2003, 7, 12));
    f.child<QAbstractButton>("cb_3")->setChecked(true);
    // Without a slot 1 file the reload keeps the stamped notepad text.
    QVERIFY(QFile::remove(f.path(QStringLiteral("note1.mvk"))));
    f.window->command(QStringLiteral("RESTART"))->trigger();
    const QStringList lines = f.child<widgets::Memo>("note")->text().split(u'\n');
    QVERIFY2(lines.join(u'|').contains(QStringLiteral("12.07.2003")), qPrintable(lines.join(u'|')));
}

void TestWindowDetails::memoTabMovesFocus_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("command"); // shows its page
    QTest::newRow("notepad") << "note"
                             << "Action1_1";
    QTest::newRow("links") << "links"
                           << "Action1_2";
    QTest::newRow("clipboard page") << "bufer"
                                    << "Action1_4";
    QTest::newRow("organizer") << "Memo1"
                               << "Action2_1";
    QTest::newRow("error log") << "errors"
                               << "Action4_1";
}

void TestWindowDetails::memoTabMovesFocus()
{
    QFETCH(QString, memo);
    QFETCH(QString, command);

    WindowFixture f;
    f.show();
    if (memo == QLatin1String("errors"))
        widgets::selectPage(tabs(f, "PageControl1"), f.child("TabSheet2"));
    f.window->command(command)->trigger();
    auto *box = f.child<widgets::Memo>(memo.toLatin1().constData());
    box->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
    box->moveCursor(QTextCursor::End);
    const QString before = box->text();
    const QByteArray slotBefore = f.read(QStringLiteral("note1.mvk"));

    QTest::keyClick(box, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QWidget *next = QApplication::focusWidget();
    QVERIFY2(next && next != box, qPrintable(focusName()));
    QCOMPARE(box->text(), before);
    QCOMPARE(f.read(QStringLiteral("note1.mvk")), slotBefore);
    QVERIFY(!f.read(QStringLiteral("note1.mvk")).contains('\t'));

    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusName(), memo);
    QCOMPARE(box->text(), before);
}

void TestWindowDetails::tabCharacterByPasteOrLoadStays()
{
    WindowFixture f;
    f.write(QStringLiteral("note2.mvk"), QByteArray("a\tb\r\n\tc"));
    f.show();
    auto *note = f.child<widgets::Memo>("note");
    // A slot file with tabs keeps them on screen and in the file.
    f.window->command(QStringLiteral("Alt2"))->trigger();
    QCOMPARE(note->text(), QStringLiteral("a\tb\n\tc"));
    note->setFocus();
    note->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(QStringLiteral("\tx"));
    note->paste();
    QCOMPARE(note->text(), QStringLiteral("a\tb\n\tc\tx"));
    QTRY_COMPARE(f.read(QStringLiteral("note2.mvk")), QByteArray("a\tb\r\n\tc\tx"));
}

void TestWindowDetails::notesTabClickFocus_data()
{
    QTest::addColumn<QString>("from"); // the memo that has the focus on the page left
    QTest::addColumn<QString>("page"); // the tab clicked
    QTest::addColumn<int>("panelTag");
    QTest::addColumn<QString>("focus"); // "" = the notes tab bar

    QTest::newRow("calculator from the notepad") << "note"
                                                 << "TabSheet_KALK" << 0 << "kalk";
    QTest::newRow("detachable calculator from the notepad") << "note"
                                                            << "TabSheet_KALK" << 1 << "";
    QTest::newRow("detachable calculator from the links") << "links"
                                                          << "TabSheet_KALK" << 1 << "";
    QTest::newRow("notepad from the links") << "links"
                                            << "TabSheet__NOTE" << 1 << "note";
    QTest::newRow("help from the notepad") << "note"
                                           << "TabSheet_HELP" << 0 << "";
}

void TestWindowDetails::notesTabClickFocus()
{
    QFETCH(QString, from);
    QFETCH(QString, page);
    QFETCH(int, panelTag);
    QFETCH(QString, focus);

    WindowFixture f;
    f.show();
    QTabWidget *notes = tabs(f, "PageControl_note");
    // Once to the calculator and back, so that the display is its page's last focus.
    QVERIFY(clickTab(notes, f.child("TabSheet_KALK")));
    QCOMPARE(focusName(), QStringLiteral("kalk"));
    setTag(f.child("kalk_panel"), panelTag);
    QVERIFY(clickTab(notes, f.child(from == QLatin1String("note") ? "TabSheet__NOTE" : "TabSheet__LINKS")));
    QCOMPARE(focusName(), from);

    QVERIFY(clickTab(notes, f.child(page.toLatin1().constData())));
    QCOMPARE(notes->currentWidget()->objectName(), page);
    if (focus.isEmpty())
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tabBarOf(notes)));
    else
        QCOMPARE(focusName(), focus);
}

QTEST_MAIN(TestWindowDetails)
#include "tst_window_details.moc"
