// The calculator page through the real window: keys clicked with the mouse, texts typed into
// the display, the page layout, the reload, and the panel that can be dragged out of its page.

#include "support/window_fixture.h"

#include "calc/calc_engine.h"
#include "calc/calc_page.h"
#include "platform/error.h"

#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Key captions as the tests write them, and the controls that carry them.
const QMap<QString, const char *> kKeyNames = {
    {"0", "f0"},
    {"1", "f1"},
    {"2", "f2"},
    {"3", "f3"},
    {"4", "f4"},
    {"5", "f5"},
    {"6", "f6"},
    {"7", "f7"},
    {"8", "f8"},
    {"9", "f9"},
    {".", "ff2"},
    {"+/-", "ff1"},
    {"/", "SpeedButton_o1"},
    {"*", "SpeedButton_o2"},
    {"-", "SpeedButton_o3"},
    {"+", "SpeedButton_o4"},
    {"=", "SpeedButton_"},
    {"<-", "SpeedButton_r"},
    {"MR", "SpeedButton_m1"},
    {"MC", "SpeedButton_m4"},
    {"M+", "SpeedButton_m2"},
    {"M-", "SpeedButton_m3"},
    {"CE", "SpeedButton10"},
    {"Reset", "SpeedButton9"},
};

// Every key that reads the display's value and reports a display that is no number.
const QStringList kReadingKeys = {"/", "*", "-", "+", "M+", "M-", ".", "+/-"};

const QString kLabel0 = QStringLiteral("Память = 0");

QString notANumber(const QString &text)
{
    return QStringLiteral("'%1' is not a valid floating point value.").arg(text);
}

const QString kInvalidOperation = QStringLiteral("Invalid floating point operation.");

// "div=3333 mem=50000", registers at zero left out but for the pending operation's ("minus=0").
QString describe(const calc::Registers &r)
{
    QStringList items;
    const std::tuple<const char *, qint64, std::optional<calc::Op>> all[] = {{"div", r.kalk_div, calc::Op::Div},
                                                                             {"mul", r.kalk_mul, calc::Op::Mul},
                                                                             {"plus", r.kalk_plus, calc::Op::Plus},
                                                                             {"minus", r.kalk_minus, calc::Op::Minus},
                                                                             {"mem", r.kalk_memory, std::nullopt}};
    for (const auto &[name, count, op] : all) {
        if (count != 0 || (op && r.pending == op))
            items << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(count);
    }
    return items.join(u' ');
}

// A mouse event as the window system delivers it: into a window at a point of that window
// (outside it too, as for a drag), so the widget there or the one holding the mouse gets it.
void mouseTo(QWindow *window, QEvent::Type type, const QPoint &local, Qt::MouseButtons buttons)
{
    // QTest's clock, so that its clicks and these presses never make a double click.
    QTest::lastMouseTimestamp += 20;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), buttons, button, type, Qt::NoModifier,
                        QTest::lastMouseTimestamp);
    if (type == QEvent::MouseButtonRelease)
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    QCoreApplication::processEvents();
}

// A click of the user on a control: into its window at the control's centre (or at pos).
void click(QWidget *control, QPoint pos = QPoint(-1, -1))
{
    if (pos == QPoint(-1, -1))
        pos = control->rect().center();
    QWidget *window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, pos));
}

} // namespace

class TestCalcPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void keysThroughButtons_data();
    void keysThroughButtons();
    void characterCountStartsCalculator();
    void typedDisplays_data();
    void typedDisplays();
    void pasteKeepsFirstLine_data();
    void pasteKeepsFirstLine();
    void keysNeverTakeFocus();
    void displayFirstInTabOrder();
    void layout_data();
    void layout();
    void reloadZeroesRegistersOnly();
    void registersBeforeTheForm();
    void decimalKeyUsesSeparator();
    void systemSeparatorKey();
    void systemSeparatorUnderPointLocale();

    void panelClick_data();
    void panelClick();
    void panelClickStopsPageFocus();
    void dragOutAndBack();
    void dragThatFloatsNothing_data();
    void dragThatFloatsNothing();
    void dragEventsSentToPanel_data();
    void dragEventsSentToPanel();
    void floatingMovesAndDocksOnDrop();
    void mainWindowGoesWhileFloating_data();
    void mainWindowGoesWhileFloating();

private:
    // The window on the calculator page, the focus in the display.
    // False when the display is not shown with the focus.
    [[nodiscard]] static bool showCalculator(WindowFixture &f);
    static QLineEdit *display(WindowFixture &f) { return f.child<QLineEdit>("kalk"); }
    static QLabel *memoryLabel(WindowFixture &f) { return f.child<QLabel>("Label_memory"); }
    static QWidget *panel(WindowFixture &f) { return f.child("kalk_panel"); }
    static QToolButton *key(WindowFixture &f, const QString &caption);
    // Clicks keys given by caption, separated by blanks.
    static void press(WindowFixture &f, const QString &keys);
    // Replaces the display's text by typing, as the user would.
    static void typeIntoDisplay(WindowFixture &f, const QString &text);
    // Makes the panel detachable by a click on its surface, left of the frames.
    // False when the click left the panel fixed.
    [[nodiscard]] static bool makeDetachable(WindowFixture &f);
    // Presses on a control at pos, moves and releases at the global point `to`.
    static void drag(QWidget *from, const QPoint &pos, const QPoint &to);
    // Drags the panel out to the left of the main window and waits for its own window.
    static QWidget *dragOut(WindowFixture &f);
    static QPoint outsideMainWindow(WindowFixture &f)
    {
        const QRect frame = f.window->frameGeometry();
        return {frame.left() - 60, frame.top() + 100};
    }
};

bool TestCalcPage::showCalculator(WindowFixture &f)
{
    f.show();
    f.window->command(QStringLiteral("Action1_3"))->trigger();
    if (!QTest::qWaitFor([&] { return display(f)->isVisible(); }))
        return false;
    display(f)->setFocus();
    return QTest::qWaitFor([&] { return QApplication::focusWidget() == display(f); });
}

QToolButton *TestCalcPage::key(WindowFixture &f, const QString &caption)
{
    const char *name = kKeyNames.value(caption);
    if (!name)
        qFatal("no key %s", qPrintable(caption));
    auto *button = f.child<QToolButton>(name);
    if (!button)
        qFatal("key %s missing", name);
    return button;
}

void TestCalcPage::press(WindowFixture &f, const QString &keys)
{
    for (const QString &caption : keys.split(u' ', Qt::SkipEmptyParts))
        click(key(f, caption));
}

void TestCalcPage::typeIntoDisplay(WindowFixture &f, const QString &text)
{
    QLineEdit *edit = display(f);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

bool TestCalcPage::makeDetachable(WindowFixture &f)
{
    click(panel(f), QPoint(20, 200));
    return tagOf(panel(f)) == 1;
}

void TestCalcPage::drag(QWidget *from, const QPoint &pos, const QPoint &to)
{
    QWindow *window = from->window()->windowHandle();
    const QPoint start = from->mapTo(from->window(), pos);
    mouseTo(window, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Two steps, as a hand moves: the first passes the drag distance near the press.
    mouseTo(window, QEvent::MouseMove, start + QPoint(0, 2 * QApplication::startDragDistance()), Qt::LeftButton);
    const QPoint end = window->mapFromGlobal(to);
    mouseTo(window, QEvent::MouseMove, end, Qt::LeftButton);
    mouseTo(window, QEvent::MouseButtonRelease, end, Qt::NoButton);
}

QWidget *TestCalcPage::dragOut(WindowFixture &f)
{
    drag(panel(f), QPoint(20, 200), outsideMainWindow(f));
    QWidget *floating = panel(f)->window();
    if (floating == f.window.get())
        return nullptr;
    if (!QTest::qWaitForWindowExposed(floating))
        return nullptr;
    return floating;
}

void TestCalcPage::initTestCase()
{
    // Closing a main window here ends one test's window, not the test run.
    QApplication::setQuitOnLastWindowClosed(false);
}

// ---- keys ------------------------------------------------------------------------------

void TestCalcPage::keysThroughButtons_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("registers");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("errors");

    const QStringList none;
    const QString eightZeros = QStringLiteral("1 0 0 0 0 0 0 0 0");
    const QString fifteenNines = QStringLiteral("9 9 9 9 9 9 9 9 9 9 9 9 9 9 9");

    QTest::newRow("0,1 + 0,2 = 0,3") << "0 . 1 + 0 . 2 ="
                                     << "0,3"
                                     << "plus=3000" << kLabel0 << none;
    QTest::newRow("1 / 3: fifteen threes, register 0,3333") << "1 / 3 ="
                                                            << "0,333333333333333"
                                                            << "div=3333" << kLabel0 << none;
    QTest::newRow("8 / 2 = = =") << "8 / 2 = = ="
                                 << "1"
                                 << "div=10000" << kLabel0 << none;
    QTest::newRow("2 + 3 = = =") << "2 + 3 = = ="
                                 << "20"
                                 << "plus=200000" << kLabel0 << none;
    QTest::newRow("0 - 5 = gives -5") << "0 - 5 ="
                                      << "-5"
                                      << "minus=-50000" << kLabel0 << none;
    QTest::newRow("0 * 5 = gives 0") << "0 * 5 ="
                                     << "0"
                                     << "" << kLabel0 << none;
    QTest::newRow("0 / 5 = gives 0") << "0 / 5 ="
                                     << "0"
                                     << "" << kLabel0 << none;
    QTest::newRow("5 / 0 =: error box, nothing changed")
        << "5 / 0 ="
        << "0"
        << "div=50000" << kLabel0 << QStringList{QStringLiteral("Division by zero.")};
    QTest::newRow("second operator stores, does not evaluate") << "2 + 3 + 4 ="
                                                               << "7"
                                                               << "plus=70000" << kLabel0 << none;
    QTest::newRow("10^8 * 10^8: ERROR, operand kept") << eightZeros + " * " + eightZeros + " ="
                                                      << "ERROR"
                                                      << "mul=1000000000000" << kLabel0 << none;
    QTest::newRow("= on ERROR with * pending: ERROR again") << eightZeros + " * " + eightZeros + " = ="
                                                            << "ERROR"
                                                            << "mul=1000000000000" << kLabel0 << none;
    QTest::newRow("+ on ERROR: error box, nothing changed")
        << eightZeros + " * " + eightZeros + " = +"
        << "ERROR"
        << "mul=1000000000000" << kLabel0 << QStringList{notANumber("ERROR")};
    QTest::newRow("digit replaces ERROR") << eightZeros + " * " + eightZeros + " = 4"
                                          << "4"
                                          << "mul=1000000000000" << kLabel0 << none;
    QTest::newRow("sixteenth digit and decimal key ignored") << "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 ."
                                                             << "123456789012345"
                                                             << "" << kLabel0 << none;
    QTest::newRow("sign key makes 16 characters") << "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 +/-"
                                                  << "-123456789012345"
                                                  << "" << kLabel0 << none;
    QTest::newRow("fifteen nines +: out of register range") << fifteenNines + " +"
                                                            << "999999999999999"
                                                            << "" << kLabel0 << QStringList{kInvalidOperation};
    QTest::newRow("fifteen nines M+: memory and label kept") << "5 M+ CE " + fifteenNines + " M+"
                                                             << "999999999999999"
                                                             << "mem=50000"
                                                             << "Память = 5" << QStringList{kInvalidOperation};
    QTest::newRow("2,5 M+ M+") << "2 . 5 M+ M+"
                               << "2,5"
                               << "mem=50000"
                               << "Память = 5" << none;
    QTest::newRow("MR shows memory") << "2 . 5 M+ M+ MR"
                                     << "5"
                                     << "mem=50000"
                                     << "Память = 5" << none;
    QTest::newRow("7 M- gives -2") << "2 . 5 M+ M+ CE 7 M-"
                                   << "7"
                                   << "mem=-20000"
                                   << "Память = -2" << none;
    QTest::newRow("MC keeps the display") << "2 . 5 M+ 3 MC"
                                          << "2,53"
                                          << "" << kLabel0 << none;
    QTest::newRow("CE keeps memory") << "4 M+ 6 + CE"
                                     << "0"
                                     << "mem=40000"
                                     << "Память = 4" << none;
    QTest::newRow("Reset clears memory") << "4 M+ 6 + Reset"
                                         << "0"
                                         << "" << kLabel0 << none;
    QTest::newRow("decimal key on 7,: two separators, then + fails") << "7 . . +"
                                                                     << "7,,"
                                                                     << "" << kLabel0 << QStringList{notANumber("7,,")};
}

void TestCalcPage::keysThroughButtons()
{
    QFETCH(QString, keys);
    QFETCH(QString, display);
    QFETCH(QString, registers);
    QFETCH(QString, label);
    QFETCH(QStringList, errors);

    WindowFixture f;
    QVERIFY(showCalculator(f));
    press(f, keys);

    QCOMPARE(TestCalcPage::display(f)->text(), display);
    QCOMPARE(describe(f.window->calculator().registers()), registers);
    QCOMPARE(memoryLabel(f)->text(), label);
    QCOMPARE(f.desktop.errors, errors);
}

void TestCalcPage::characterCountStartsCalculator()
{
    WindowFixture f;
    QVERIFY(showCalculator(f));
    press(f, "1 2 . 5 +/- + 3");
    QCOMPARE(display(f)->text(), QStringLiteral("3"));
    typeIntoDisplay(f, QStringLiteral("-12,5"));

    press(f, "<-");

    QCOMPARE(display(f)->text(), QStringLiteral("5"));
    QCOMPARE(f.desktop.started, QStringList{QStringLiteral("calc.exe")});
    QCOMPARE(describe(f.window->calculator().registers()), QStringLiteral("plus=-125000"));
    QVERIFY(f.desktop.errors.isEmpty());
}

// Whatever the user types into the display, a key that has to read it reports it and changes
// nothing; "=" turns it into ERROR only while an operation is pending.
void TestCalcPage::typedDisplays_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("letters") << "abc";
    QTest::newRow("several separators") << "1,2,3";
    QTest::newRow("two signs") << "--5";
    QTest::newRow("point under a comma locale") << "1.5";
    QTest::newRow("huge exponent") << "1e99999";
    QTest::newRow("exponent without digits") << "5e";
    QTest::newRow("ten thousand characters") << QString(10000, u'7') + u'x';
    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
}

void TestCalcPage::typedDisplays()
{
    QFETCH(QString, text);

    WindowFixture f;
    QVERIFY(showCalculator(f));
    press(f, "3 M+");
    typeIntoDisplay(f, text);
    QCOMPARE(display(f)->text(), text);

    for (const QString &caption : kReadingKeys) {
        f.desktop.errors.clear();
        press(f, caption);
        // The decimal key stops at the length limit before it reads the display.
        const bool reads = !(caption == u"." && text.size() >= calc::Calculator::maxEntryLength);
        QCOMPARE(f.desktop.errors, reads ? QStringList{notANumber(text)} : QStringList());
        QCOMPARE(display(f)->text(), text);
        QCOMPARE(describe(f.window->calculator().registers()), QStringLiteral("mem=30000"));
        QCOMPARE(memoryLabel(f)->text(), QStringLiteral("Память = 3"));
    }

    f.desktop.errors.clear();
    press(f, "=");
    QCOMPARE(display(f)->text(), text);

    f.window->calculator().registers().kalk_plus = 20000;
    f.window->calculator().registers().pending = calc::Op::Plus;
    press(f, "=");
    QCOMPARE(display(f)->text(), QStringLiteral("ERROR"));
    QCOMPARE(describe(f.window->calculator().registers()), QStringLiteral("plus=20000 mem=30000"));
    QVERIFY(f.desktop.errors.isEmpty());
}

// A paste into the one-line display keeps the first line of the clipboard's text, wherever
// it goes in, whether by the paste key or by the paste of the box's own menu; "<-" then
// counts what the display shows.
void TestCalcPage::pasteKeepsFirstLine_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor"); // -1: the whole text selected, so the paste replaces it
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("count");

    QTest::newRow("two lines") << "0" << -1 << "3 + 4\nsecond line"
                               << "3 + 4"
                               << "5";
    QTest::newRow("CR LF") << "0" << -1 << "12\r\n34\r\n"
                           << "12"
                           << "2";
    QTest::newRow("CR alone") << "0" << -1 << "7\r8"
                              << "7"
                              << "1";
    QTest::newRow("paragraph separator") << "0" << -1 << QStringLiteral("1,5\u20292") << "1,5"
                                         << "3";
    QTest::newRow("into the middle") << "1234" << 2 << "5\n6"
                                     << "12534"
                                     << "5";
    QTest::newRow("at the end, three lines") << "12" << 2 << "3\n4\n5"
                                             << "123"
                                             << "3";
    QTest::newRow("first line empty") << "0" << -1 << "\nabc"
                                      << ""
                                      << "0";
    QTest::newRow("one line stays whole") << "0" << -1 << "2,5"
                                          << "2,5"
                                          << "3";
}

void TestCalcPage::pasteKeepsFirstLine()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    QFETCH(QString, count);

    for (const bool byMenu : {false, true}) {
        WindowFixture f;
        QVERIFY(showCalculator(f));
        QLineEdit *edit = display(f);
        edit->setText(before);
        if (cursor < 0)
            edit->selectAll();
        else
            edit->setCursorPosition(cursor);
        QGuiApplication::clipboard()->setText(clipboard);

        if (byMenu)
            edit->paste(); // what the paste item of the box's context menu runs
        else
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);

        QCOMPARE(edit->text(), after);
        press(f, "<-");
        QCOMPARE(edit->text(), count);
    }
}

void TestCalcPage::keysNeverTakeFocus()
{
    WindowFixture f;
    QVERIFY(showCalculator(f));

    const QList<QToolButton *> keys = panel(f)->findChildren<QToolButton *>();
    QCOMPARE(keys.size(), kKeyNames.size());
    for (QToolButton *button : keys) {
        QVERIFY2(button->focusPolicy() == Qt::NoFocus, qPrintable(button->objectName()));
        QVERIFY2(button->shortcut().isEmpty(), qPrintable(button->objectName()));
    }
    // Every key once, "<-" and "Reset" last so the display ends as a number.
    for (const char *caption :
         {"1", "+", "2", "=", "MR", "M+", "M-", "MC", "CE", ".", "+/-", "*", "/", "-", "<-", "Reset"}) {
        press(f, caption);
        QVERIFY2(QApplication::focusWidget() == display(f), caption);
    }
}

void TestCalcPage::displayFirstInTabOrder()
{
    WindowFixture f;
    QVERIFY(showCalculator(f));
    auto *notes = f.child<QTabWidget>("PageControl_note");
    QTabBar *bar = notes->tabBar();
    bar->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bar));

    QTest::keyClick(bar, Qt::Key_Tab);

    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(display(f)));
}

void TestCalcPage::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("display") << "kalk" << QRect(72, 24, 169, 26);
    QTest::newRow("MR") << "SpeedButton_m1" << QRect(80, 64, 30, 22);
    QTest::newRow("M-") << "SpeedButton_m3" << QRect(200, 64, 30, 22);
    QTest::newRow("CE") << "SpeedButton10" << QRect(80, 112, 73, 22);
    QTest::newRow("Reset") << "SpeedButton9" << QRect(160, 112, 73, 22);
    QTest::newRow("1, taller") << "f1" << QRect(96, 144, 23, 25);
    QTest::newRow("/") << "SpeedButton_o1" << QRect(200, 144, 23, 22);
    QTest::newRow("8, taller") << "f8" << QRect(128, 208, 23, 25);
    QTest::newRow("0") << "f0" << QRect(128, 240, 23, 22);
    QTest::newRow("=, three columns") << "SpeedButton_" << QRect(96, 272, 89, 22);
    QTest::newRow("<-") << "SpeedButton_r" << QRect(200, 272, 23, 22);
}

void TestCalcPage::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    WindowFixture f;
    QVERIFY(showCalculator(f));
    QWidget *control = f.child(name.toLatin1().constData());
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), panel(f));
    QCOMPARE(control->geometry(), geometry);
    // Nothing lies over a key or the display: the point at its centre reaches it.
    QCOMPARE(panel(f)->childAt(geometry.center()), control);
}

void TestCalcPage::reloadZeroesRegistersOnly()
{
    WindowFixture f;
    QVERIFY(showCalculator(f));
    press(f, "2 . 5 M+ + 3 / 7");
    QCOMPARE(describe(f.window->calculator().registers()), QStringLiteral("div=30000 mem=25000"));

    f.window->command(QStringLiteral("RESTART"))->trigger();

    QCOMPARE(describe(f.window->calculator().registers()), QString());
    QCOMPARE(display(f)->text(), QStringLiteral("7"));
    QCOMPARE(memoryLabel(f)->text(), QStringLiteral("Память = 2,5"));
    // Nothing pending any more: the display is a left operand of nothing.
    press(f, "=");
    QCOMPARE(display(f)->text(), QStringLiteral("7"));
}

// The keypad waits for the window's first frame, yet the registers are the page's from the
// start: the reload zeroes them and what they hold then shows once the form is made.
void TestCalcPage::registersBeforeTheForm()
{
    WindowFixture f;
    // Made as the program makes it: the forms wait for a first frame that never comes here.
    f.window = std::make_unique<Tmainf>();
    QVERIFY2(!display(f), "the form is made at the window's start");
    f.window->calculator().registers().kalk_plus = 30000;
    f.window->calcPage().reload();
    QCOMPARE(describe(f.window->calculator().registers()), QString());
    f.window->calculator().registers().kalk_memory = 25000;
    QVERIFY2(!display(f), "reading the page's state made its form");

    f.window->ensurePages();
    QVERIFY(display(f));
    QCOMPARE(display(f)->text(), QStringLiteral("0"));
    QCOMPARE(memoryLabel(f)->text(), QStringLiteral("Память = 2,5"));
    QVERIFY(f.desktop.errors.isEmpty());
}

// The decimal key inserts the user's separator, and the window's calculator takes it from the
// system locale, so the texts it makes are numbers under every locale.
void TestCalcPage::decimalKeyUsesSeparator()
{
    WindowFixture f;
    QVERIFY(showCalculator(f));
    QCOMPARE(QLocale::system().decimalPoint(), QStringLiteral(","));
    QCOMPARE(f.window->calculator().decimalSeparator(), QChar(u','));
    press(f, "0 . 1 + 0 . 2 = .");
    QCOMPARE(display(f)->text(), QStringLiteral("0,3,"));

    calc::Calculator point(u'.');
    QString shown = QStringLiteral("0");
    shown = point.decimalKey(shown);
    QCOMPARE(shown, QStringLiteral("0."));
    shown = point.digitKey(shown, 1);
    point.operatorKey(calc::Op::Plus, shown);
    shown = point.decimalKey(point.digitKey(shown, 0));
    shown = point.digitKey(shown, 2);
    QCOMPARE(shown, QStringLiteral("0.2"));
    QCOMPARE(point.equals(shown), QStringLiteral("0.3"));
    QCOMPARE(point.decimalKey(QStringLiteral("7")), QStringLiteral("7."));
    QVERIFY_THROWS_EXCEPTION(platform::Error, point.operatorKey(calc::Op::Plus, QStringLiteral("0,5")));
}

// Run here under the pinned Russian locale and by systemSeparatorUnderPointLocale under an
// English one: the window's keys follow whatever separator the system locale has.
void TestCalcPage::systemSeparatorKey()
{
    const QString separator = QLocale::system().decimalPoint();
    QCOMPARE(separator.size(), 1);
    if (qEnvironmentVariableIsSet("MIRVAK_EXPECTED_SEPARATOR"))
        QCOMPARE(separator, qEnvironmentVariable("MIRVAK_EXPECTED_SEPARATOR"));
    WindowFixture f;
    QVERIFY(showCalculator(f));
    QCOMPARE(f.window->calculator().decimalSeparator(), separator.at(0));

    press(f, "7 . 5 + 1 =");
    QCOMPARE(display(f)->text(), "8" + separator + "5");
    press(f, "CE .");
    QCOMPARE(display(f)->text(), "0" + separator);
    QVERIFY(f.desktop.errors.isEmpty());
}

void TestCalcPage::systemSeparatorUnderPointLocale()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MIRVAK_EXPECTED_SEPARATOR"), QStringLiteral("."));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("systemSeparatorKey")});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("PASS   : TestCalcPage::systemSeparatorKey()"), output.constData());
}

// ---- the detachable panel ------------------------------------------------------------------

void TestCalcPage::panelClick_data()
{
    QTest::addColumn<QString>("where"); // a control's name, or "x,y" within the panel
    QTest::addColumn<int>("tag");

    QTest::newRow("left margin") << "20,200" << 1;
    QTest::newRow("below the frames") << "150,335" << 1;
    QTest::newRow("right margin") << "290,40" << 1;
    QTest::newRow("outer frame") << "67,150" << 0;
    QTest::newRow("key frame") << "80,200" << 0;
    QTest::newRow("memory frame, right of the label") << "230,95" << 0;
    QTest::newRow("memory label") << "Label_memory" << 0;
    QTest::newRow("display") << "kalk" << 0;
    QTest::newRow("key 5") << "f5" << 0;
}

void TestCalcPage::panelClick()
{
    QFETCH(QString, where);
    QFETCH(int, tag);

    WindowFixture f;
    QVERIFY(showCalculator(f));
    QCOMPARE(tagOf(panel(f)), 0);
    if (where.contains(u','))
        click(panel(f), QPoint(where.section(u',', 0, 0).toInt(), where.section(u',', 1).toInt()));
    else
        click(f.child(where.toLatin1().constData()));

    QCOMPARE(tagOf(panel(f)), tag);
    QCOMPARE(panel(f)->window(), f.window.get());

    // Later clicks change nothing.
    const QString shown = display(f)->text();
    click(panel(f), QPoint(20, 200));
    click(panel(f), QPoint(20, 200));
    QCOMPARE(tagOf(panel(f)), 1);
    QCOMPARE(panel(f)->window(), f.window.get());
    QCOMPARE(display(f)->text(), shown);
    QVERIFY(f.desktop.errors.isEmpty());
}

void TestCalcPage::panelClickStopsPageFocus()
{
    WindowFixture f;
    QVERIFY(showCalculator(f));
    auto *notes = f.child<QTabWidget>("PageControl_note");
    auto clickTab = [&](const char *page) {
        QTabBar *bar = notes->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(notes->indexOf(f.child(page))).center());
    };
    QWidget *elsewhere = f.child("note");

    // While the panel sits in its page, entering the page focuses the display.
    clickTab("TabSheet__NOTE");
    elsewhere->setFocus();
    clickTab("TabSheet_KALK");
    QCOMPARE(QApplication::focusWidget(), display(f));

    QVERIFY(makeDetachable(f));
    clickTab("TabSheet__NOTE");
    QTabBar *bar = notes->tabBar();
    bar->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bar));
    clickTab("TabSheet_KALK");
    QCOMPARE(notes->currentWidget(), f.child("TabSheet_KALK"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bar));
}

void TestCalcPage::dragOutAndBack()
{
    WindowFixture f;
    QVERIFY(showCalculator(f));
    QVERIFY(makeDetachable(f));
    QWidget *page = f.child("TabSheet_KALK");

    QWidget *floating = dragOut(f);
    QVERIFY(floating);
    QVERIFY(panel(f)->isVisible());
    QVERIFY(floating->isVisible());
    QCOMPARE(floating->windowType(), Qt::Tool);
    // A window of its own to screen readers too, named by its title.
    QAccessibleInterface *described = QAccessible::queryAccessibleInterface(floating);
    QVERIFY(described);
    QCOMPARE(described->role(), QAccessible::Window);
    QCOMPARE(described->text(QAccessible::Name), QStringLiteral("Калькулятор"));
    QCOMPARE(tagOf(panel(f)), 1);
    // The window is small but never hides a key.
    const QRect keypad = panel(f)->childrenRect();
    QVERIFY2(floating->minimumWidth() > keypad.right() && floating->minimumHeight() > keypad.bottom(),
             qPrintable(QStringLiteral("%1x%2").arg(floating->minimumWidth()).arg(floating->minimumHeight())));
    QVERIFY(floating->width() >= floating->minimumWidth());

    // Every key works there, and the display keeps taking typed text.
    press(f, "7 + 8 = M+ CE 9 / 3 =");
    QCOMPARE(display(f)->text(), QStringLiteral("3"));
    QCOMPARE(memoryLabel(f)->text(), QStringLiteral("Память = 15"));
    QCOMPARE(describe(f.window->calculator().registers()), QStringLiteral("div=30000 mem=150000"));
    press(f, "<-");
    QCOMPARE(f.desktop.started, QStringList{QStringLiteral("calc.exe")});
    QCOMPARE(display(f)->text(), QStringLiteral("1"));

    // Closing the window puts the calculator back into its page, where it keeps working.
    QVERIFY(floating->close());
    QCOMPARE(panel(f)->parentWidget(), page);
    QVERIFY(page->layout()->indexOf(panel(f)) >= 0);
    QCOMPARE(panel(f)->window(), f.window.get());
    QTRY_VERIFY(panel(f)->isVisible());
    press(f, "CE 2 * 3 =");
    QCOMPARE(display(f)->text(), QStringLiteral("6"));

    // And it can be dragged out again.
    QWidget *again = dragOut(f);
    QVERIFY(again);
    QVERIFY(again->isVisible());
    press(f, "=");
    QCOMPARE(display(f)->text(), QStringLiteral("36"));
    QVERIFY(again->close());
    QCOMPARE(panel(f)->window(), f.window.get());
    QVERIFY(f.desktop.errors.isEmpty());
}

// Drags that must leave the panel in its page and its tag as it was: not yet detachable,
// started on a control rather than on the panel, or dropped inside the main window.
void TestCalcPage::dragThatFloatsNothing_data()
{
    QTest::addColumn<bool>("detachable");
    QTest::addColumn<QString>("from"); // a control's name, or "x,y" within the panel
    QTest::addColumn<QString>("to");   // outside the main window, its middle, the panel's margin

    QTest::newRow("panel not yet clicked") << false << "20,200"
                                           << "outside";
    QTest::newRow("started on a key") << true << "f5"
                                      << "outside";
    QTest::newRow("started on =") << true << "SpeedButton_"
                                  << "outside";
    QTest::newRow("started on a frame") << true << "67,150"
                                        << "outside";
    QTest::newRow("started on the memory label") << true << "Label_memory"
                                                 << "outside";
    QTest::newRow("started on the display") << true << "kalk"
                                            << "outside";
    QTest::newRow("dropped inside the window") << true << "20,200"
                                               << "window";
    QTest::newRow("key slid off onto the panel: no panel click") << false << "f5"
                                                                 << "margin";
    QTest::newRow("key slid off onto the panel, detachable") << true << "f5"
                                                             << "margin";
}

void TestCalcPage::dragThatFloatsNothing()
{
    QFETCH(bool, detachable);
    QFETCH(QString, from);
    QFETCH(QString, to);

    WindowFixture f;
    QVERIFY(showCalculator(f));
    if (detachable)
        QVERIFY(makeDetachable(f));
    QWidget *control = from.contains(u',') ? panel(f) : f.child(from.toLatin1().constData());
    const QPoint pos = from.contains(u',') ? QPoint(from.section(u',', 0, 0).toInt(), from.section(u',', 1).toInt())
                                           : control->rect().center();
    const QPoint target = to == u"outside"  ? outsideMainWindow(f)
                          : to == u"window" ? f.window->frameGeometry().center() + QPoint(60, 0)
                                            : panel(f)->mapToGlobal(QPoint(20, 200));

    drag(control, pos, target);

    QCOMPARE(panel(f)->window(), f.window.get());
    QCOMPARE(panel(f)->parentWidget(), f.child("TabSheet_KALK"));
    QCOMPARE(tagOf(panel(f)), detachable ? 1 : 0);
    QCOMPARE(panel(f)->cursor().shape(), Qt::ArrowCursor);
    // A key dragged off is no click.
    QCOMPARE(display(f)->text(), QStringLiteral("0"));
    QVERIFY(f.desktop.errors.isEmpty());
}

// Events sent straight to the panel (as QTest's widget overloads do) take the same decision:
// only a press on the panel's own surface starts a drag.
void TestCalcPage::dragEventsSentToPanel_data()
{
    QTest::addColumn<QString>("over"); // a control the press lies over, or "" for the surface
    QTest::addColumn<bool>("floats");

    QTest::newRow("surface") << "" << true;
    QTest::newRow("over key 1") << "f1" << false;
    QTest::newRow("over the frame of the keys") << "Bevel5" << false;
}

void TestCalcPage::dragEventsSentToPanel()
{
    QFETCH(QString, over);
    QFETCH(bool, floats);

    WindowFixture f;
    QVERIFY(showCalculator(f));
    QVERIFY(makeDetachable(f));
    QWidget *p = panel(f);
    QPoint pos(20, 200);
    if (!over.isEmpty()) {
        QWidget *control = f.child(over.toLatin1().constData());
        pos = control->geometry().topLeft() + QPoint(2, 2);
    }
    const QPoint to = outsideMainWindow(f);
    auto send = [&](QEvent::Type type, const QPoint &global, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local = p->mapFromGlobal(global);
        QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(p, &event);
    };
    send(QEvent::MouseButtonPress, p->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, p->mapToGlobal(pos + QPoint(30, 0)), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);

    QCOMPARE(p->window() != f.window.get(), floats);
    if (floats) {
        QTRY_VERIFY(p->window()->isVisible());
        // The point held by the mouse stays under it.
        QCOMPARE(p->mapToGlobal(pos), to);
    }
}

void TestCalcPage::floatingMovesAndDocksOnDrop()
{
    WindowFixture f;
    QVERIFY(showCalculator(f));
    QVERIFY(makeDetachable(f));
    QPointer<QWidget> floating = dragOut(f);
    QVERIFY(floating);

    // Dropped elsewhere outside the main window, it moves by the distance dragged.
    const QPoint before = floating->pos();
    const QPoint held = panel(f)->mapToGlobal(QPoint(20, 200));
    const QPoint to = held + QPoint(-10, 40);
    QVERIFY(!f.window->frameGeometry().contains(to));
    drag(panel(f), QPoint(20, 200), to);
    QCOMPARE(panel(f)->window(), floating);
    QCOMPARE(floating->pos(), before + QPoint(-10, 40));

    // Dropped over the main window, it goes back to its page.
    drag(panel(f), QPoint(20, 200), f.window->frameGeometry().center());
    QCOMPARE(panel(f)->window(), f.window.get());
    QCOMPARE(panel(f)->parentWidget(), f.child("TabSheet_KALK"));
    QTRY_VERIFY(floating.isNull() || !floating->isVisible());
    QTRY_VERIFY(panel(f)->isVisible());
    press(f, "4 * 5 =");
    QCOMPARE(display(f)->text(), QStringLiteral("20"));
}

void TestCalcPage::mainWindowGoesWhileFloating_data()
{
    QTest::addColumn<bool>("closeFirst");

    QTest::newRow("closed, then deleted") << true;
    QTest::newRow("deleted while shown") << false;
}

void TestCalcPage::mainWindowGoesWhileFloating()
{
    QFETCH(bool, closeFirst);

    WindowFixture f;
    QVERIFY(showCalculator(f));
    QVERIFY(makeDetachable(f));
    QPointer<QWidget> floating = dragOut(f);
    QVERIFY(floating);
    QPointer<QWidget> keyOne = key(f, "1");

    if (closeFirst) {
        QVERIFY(f.window->close());
        QCoreApplication::processEvents();
        // The calculator went back with the window instead of floating on alone.
        QCOMPARE(panel(f)->window(), f.window.get());
        QTRY_VERIFY(floating.isNull());
    }
    f.window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(floating.isNull());
    QVERIFY(keyOne.isNull());
}

QTEST_MAIN(TestCalcPage)
#include "tst_calc_page.moc"
