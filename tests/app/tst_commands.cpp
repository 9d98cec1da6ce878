// The command table, its keys (also under a Russian desktop layout), the pages they show
// without a change event, the focus rules, the window's first state and the error box
// that catches whatever a handler throws.

#include "app_helpers.h"

#include "platform/application.h"
#include "platform/error.h"
#include "text/code_page_1251.h"
#include "text/key_tables.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

using namespace apptest;

namespace {

// Text of the clipboard page ("bufer") until something copies the clipboard into it. A test that
// still finds this text knows no entry step ran: clipboardCommandSkipsTheEntryStep sees it survive
// Alt+X even with text on the clipboard, then sees it replaced once the tab is clicked.
const QString kEmptyClipboardPage = QStringLiteral("Пусто");

// What a command that "does nothing" must leave as it was.
struct WindowState {
    QString top, inner, options, focus, status, note, errors, bufer;
    // The tag of the "ps" widget as tagOf reads it; -1 only until stateOf fills it.
    int slot = -1;
    // Taken with pictureOf, so a command that writes, creates or replaces any file in the test
    // folder makes two states differ, even if the window looks the same.
    FolderPicture files;
    // Every field takes part, so QCOMPARE in commandsWithoutHandler fails on any one of them.
    bool operator==(const WindowState &o) const
    {
        return top == o.top && inner == o.inner && options == o.options && focus == o.focus && status == o.status
               && note == o.note && errors == o.errors && bufer == o.bufer && slot == o.slot && files == o.files;
    }
};

} // namespace

namespace QTest {
template <> inline char *toString(const WindowState &s)
{
    const QString format = QStringLiteral("top=%1 inner=%2 options=%3 focus=%4 status=%5 slot=%6 note=[%7] "
                                          "files=[%8]");
    // Each QString::arg call fills the lowest markers still left. The five strings fill %1 to %5,
    // the int call then fills %6, and the last call fills %7 and %8. Reordering the calls would
    // put values under the wrong labels.
    return qstrdup(format.arg(s.top, s.inner, s.options, s.focus, s.status)
                       .arg(s.slot)
                       .arg(s.note, describe(s.files))
                       .toUtf8()
                       .constData());
}
} // namespace QTest

// Each test builds its own WindowFixture, so no window, folder or desktop record is shared between
// tests. The helpers below find widgets by object name.
class TestCommands : public QObject {
    Q_OBJECT

private:
    static QTabWidget *tabs(WindowFixture &f, const char *name) { return f.child<QTabWidget>(name); }
    static widgets::Memo *memo(WindowFixture &f, const char *name) { return f.child<widgets::Memo>(name); }
    // Assumes the control has a current page; a tab widget with no pages would make
    // currentWidget() null.
    static QString currentName(QTabWidget *control) { return control->currentWidget()->objectName(); }
    static QString focusName()
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QStringLiteral("<none>");
    }
    // Reads everything a command could change, with the files last. Two snapshots around a command
    // compare as equal only if nothing moved.
    static WindowState stateOf(WindowFixture &f)
    {
        WindowState s;
        s.top = currentName(tabs(f, "all_PageControl"));
        s.inner = currentName(tabs(f, "PageControl_note"));
        s.options = currentName(tabs(f, "PageControl1"));
        s.focus = focusName();
        s.status = f.child<QLabel>("chL")->text();
        s.note = memo(f, "note")->text();
        s.errors = memo(f, "errors")->text();
        s.bufer = memo(f, "bufer")->text();
        s.slot = tagOf(f.child("ps"));
        s.files = pictureOf(f.dir.path());
        return s;
    }
    // Shows a page other than the one the command under test shows, and puts the focus
    // on the top tab bar, outside every page: a command must then leave the focus there.
    static void leaveFor(WindowFixture &f, const QString &top, const QString &inner)
    {
        // Shows the clipboard page when the target is the help page, and the help page otherwise.
        // Either way the command under test has to change the inner page itself.
        f.window
            ->command(inner == QLatin1String("TabSheet_HELP") ? QStringLiteral("Action1_4")
                                                              : QStringLiteral("Action1_5"))
            ->trigger();
        // Runs after the notes command, because that command leaves the top control on
        // TabSheet_NOTE. Only a top command run second makes the top page differ from the target,
        // e.g. the about page for "Alt+Q notepad".
        f.window
            ->command(top == QLatin1String("TabSheet_ABOUT") ? QStringLiteral("Action2_1")
                                                             : QStringLiteral("Action5_1"))
            ->trigger();
        // Set last so that neither command above can move the focus again before the key is
        // pressed.
        tabBarOf(tabs(f, "all_PageControl"))->setFocus();
    }

private slots:
    // QtTest runs this once, before the first test slot.
    void initTestCase();
    void firstShow();
    void sizeWithLargerFont();
    void resizable();
    void hiddenUntilShown();
    // Each *_data slot builds the table of rows; QtTest runs the slot of the same name once per
    // row.
    void commandKeys_data();
    void commandKeys();
    void commandKeysByPhysicalKey_data();
    void commandKeysByPhysicalKey();
    void clipboardCommandSkipsTheEntryStep();
    void optionsKeepTheirInnerPage();
    void reloadKeyFromAnyPage_data();
    void reloadKeyFromAnyPage();
    void commandsWithoutHandler_data();
    void commandsWithoutHandler();
    void slotKeysPressNoButton_data();
    void slotKeysPressNoButton();
    void tabChoiceFocus_data();
    void tabChoiceFocus();
    void fullStop_data();
    void fullStop();
    void handlerErrorReachesErrorBox();
    void noCommandsBehindModalBox_data();
    void noCommandsBehindModalBox();
};

void TestCommands::initTestCase()
{
    // What main() does before the window: fonts, the file-size signal, the desktop.
    platform::setupApplication();
}

void TestCommands::firstShow()
{
    WindowFixture f;
    Tmainf &w = f.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Mirvak"));
    // The window's own size. sizeWithLargerFont checks that a larger desktop font still gives
    // these numbers.
    QCOMPARE(w.size(), QSize(354, 411));
    // Minimise is allowed, maximise is not; resizable shows the border can still be dragged.
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    // The layout stores Options / Install; the start-up reload shows the notepad.
    QCOMPARE(currentName(tabs(f, "all_PageControl")), QStringLiteral("TabSheet_NOTE"));
    QCOMPARE(currentName(tabs(f, "PageControl_note")), QStringLiteral("TabSheet__NOTE"));
    QCOMPARE(currentName(tabs(f, "PageControl1")), QStringLiteral("tin"));
    // FormActivate.
    QTRY_COMPARE(focusName(), QStringLiteral("note"));
    // The start-up path does not copy the clipboard into its page.
    QCOMPARE(memo(f, "bufer")->text(), kEmptyClipboardPage);
}

void TestCommands::sizeWithLargerFont()
{
    // A desktop with a larger font: the window still opens at its own size, the notes
    // tabs do not stretch it.
    const QFont programFont = QApplication::font();
    QFont larger = programFont;
    larger.setPixelSize(16);
    // Set before the fixture builds the window, so every widget is created with the 16-pixel font.
    QApplication::setFont(larger);
    WindowFixture f;
    const QSize size = f.show().size();
    // Restored before the QCOMPARE: a failing QCOMPARE returns at once and would otherwise leave
    // the larger font for later tests.
    QApplication::setFont(programFont);
    QCOMPARE(size, QSize(354, 411));

    // The notes tabs no longer fit: the tab bar scrolls, but its arrows take no place in
    // the tab order; Tab goes from the tab bar into the page.
    QTabBar *bar = tabBarOf(tabs(f, "PageControl_note"));
    bar->setFocus();
    // The focus change may only take effect after events are processed.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bar));
    // Tab from the tab bar must skip the scroll arrows that the larger font brought out and land
    // in the page's memo.
    QTest::keyClick(bar, Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("note"));
}

void TestCommands::resizable()
{
    WindowFixture f;
    Tmainf &w = f.show();
    widgets::Memo *note = memo(f, "note");
    const QSize noteBefore = note->size();
    // Dragging a border: smaller and larger than the start, the pages follow.
    w.resize(320, 300);
    // Resize and layout work is delivered through events, so the checks retry until the memo has
    // followed.
    QTRY_COMPARE(w.size(), QSize(320, 300));
    QTRY_VERIFY(note->height() < noteBefore.height());
    QVERIFY(note->width() < noteBefore.width());
    QVERIFY(note->isVisible());
    w.resize(500, 600);
    QTRY_COMPARE(w.size(), QSize(500, 600));
    QTRY_VERIFY(note->height() > noteBefore.height());
    // At 500×600 the bottom panel must still end inside the central widget's area.
    QVERIFY(f.child("Panel1")->geometry().bottom() <= w.centralWidget()->height());
}

void TestCommands::hiddenUntilShown()
{
    WindowFixture f;
    Tmainf &w = f.create();
    // create() builds the window without showing it; the flag is false until show().
    QVERIFY(!w.visibleFlag());
    f.show();
    QVERIFY(w.visibleFlag());
    // Minimising does not clear it.
    w.showMinimized();
    QVERIFY(w.visibleFlag());
}

void TestCommands::commandKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("inner");

    QTest::newRow("Alt+Q notepad") << int(Qt::Key_Q) << "TabSheet_NOTE"
                                   << "TabSheet__NOTE";
    QTest::newRow("Alt+A links") << int(Qt::Key_A) << "TabSheet_NOTE"
                                 << "TabSheet__LINKS";
    QTest::newRow("Alt+Z calculator") << int(Qt::Key_Z) << "TabSheet_NOTE"
                                      << "TabSheet_KALK";
    QTest::newRow("Alt+X clipboard") << int(Qt::Key_X) << "TabSheet_NOTE"
                                     << "TabSheet_BUFER";
    QTest::newRow("Alt+C help") << int(Qt::Key_C) << "TabSheet_NOTE"
                                << "TabSheet_HELP";
    QTest::newRow("Alt+W organizer") << int(Qt::Key_W) << "TabSheet_ORG"
                                     << "";
    QTest::newRow("Alt+E alarms") << int(Qt::Key_E) << "TabSheet_BUDIL"
                                  << "";
    QTest::newRow("Alt+R options") << int(Qt::Key_R) << "TabSheet_OPTION"
                                   << "";
    QTest::newRow("Alt+T about") << int(Qt::Key_T) << "TabSheet_ABOUT"
                                 << "";
}

void TestCommands::commandKeys()
{
    QFETCH(int, key);
    QFETCH(QString, top);
    QFETCH(QString, inner);

    WindowFixture f;
    f.show();
    // Moves away from the target pages first, so a key that did nothing would be caught.
    leaveFor(f, top, inner);
    // Kept for the rows with an empty inner name, where the notes page must not move.
    const QString innerBefore = currentName(tabs(f, "PageControl_note"));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    // Counts the change events. The commands must show pages without raising them, since the focus
    // rule runs on those events.
    QSignalSpy innerChange(tabs(f, "PageControl_note"), &QTabWidget::currentChanged);
    QSignalSpy topChange(tabs(f, "all_PageControl"), &QTabWidget::currentChanged);

    // QTest::keyClick sends the Qt key alone, with no physical key code; the physical-key path is
    // covered by commandKeysByPhysicalKey.
    QTest::keyClick(focus, Qt::Key(key), Qt::AltModifier);

    QCOMPARE(currentName(tabs(f, "all_PageControl")), top);
    QCOMPARE(currentName(tabs(f, "PageControl_note")), inner.isEmpty() ? innerBefore : inner);
    // Shown by a command: no change event, so no focus rule either.
    QCOMPARE(innerChange.count(), 0);
    QCOMPARE(topChange.count(), 0);
    // The focus stays on the top tab bar where leaveFor put it.
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(memo(f, "bufer")->text(), kEmptyClipboardPage);
    // The fixture's desktop records error boxes; none must have opened.
    QVERIFY(f.desktop.errors.isEmpty());
}

void TestCommands::commandKeysByPhysicalKey_data()
{
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("letter"); // what the desktop's layout made of the key
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("inner");

    // Russian layout: the lower-case Cyrillic letter as key and text.
    const struct {
        // X key code of the key pressed, the same numbering as ScanCode.
        quint32 scan;
        // The lower-case letter a Russian layout makes of that key.
        const char16_t *russian;
        // The action that must fire, and the pages it must show. An empty inner name means the
        // notes page is not checked.
        const char *command, *top, *inner;
    } rows[] = {
        {kScanQ, u"й", "Action1_1", "TabSheet_NOTE", "TabSheet__NOTE"},
        {kScanA, u"ф", "Action1_2", "TabSheet_NOTE", "TabSheet__LINKS"},
        {kScanZ, u"я", "Action1_3", "TabSheet_NOTE", "TabSheet_KALK"},
        {kScanX, u"ч", "Action1_4", "TabSheet_NOTE", "TabSheet_BUFER"},
        {kScanC, u"с", "Action1_5", "TabSheet_NOTE", "TabSheet_HELP"},
        {kScanW, u"ц", "Action2_1", "TabSheet_ORG", ""},
        {kScanE, u"у", "Action3_1", "TabSheet_BUDIL", ""},
        {kScanR, u"к", "Action4_1", "TabSheet_OPTION", ""},
        {kScanT, u"е", "Action5_1", "TabSheet_ABOUT", ""},
    };
    // Every Russian row expects the command of the Latin letter on the same physical key.
    for (const auto &row : rows) {
        const QString letter = QString::fromUtf16(row.russian);
        // text::usKey gives the Latin name of the key code for the row title, e.g. "Alt+Q as
        // Alt+й".
        const QString us(text::usKey(row.scan));
        // The key column is the letter's own code point, not upper-cased as keyOf does: the event
        // carries the Cyrillic key, and only the key code points to the command.
        QTest::addRow("Alt+%s as Alt+%s", qPrintable(us), qPrintable(letter))
            << row.scan << int(letter.at(0).unicode()) << letter << row.command << row.top << row.inner;
    }
    // The same keys under a Latin layout, with the key code present.
    QTest::newRow("Alt+Q, Latin") << quint32(kScanQ) << int(Qt::Key_Q) << "q"
                                  << "Action1_1"
                                  << "TabSheet_NOTE"
                                  << "TabSheet__NOTE";
    QTest::newRow("Alt+X, Latin") << quint32(kScanX) << int(Qt::Key_X) << "x"
                                  << "Action1_4"
                                  << "TabSheet_NOTE"
                                  << "TabSheet_BUFER";
    QTest::newRow("Alt+R, Latin") << quint32(kScanR) << int(Qt::Key_R) << "r"
                                  << "Action4_1"
                                  << "TabSheet_OPTION"
                                  << "";
}

void TestCommands::commandKeysByPhysicalKey()
{
    QFETCH(quint32, scanCode);
    QFETCH(int, key);
    QFETCH(QString, letter);
    QFETCH(QString, command);
    QFETCH(QString, top);
    QFETCH(QString, inner);

    WindowFixture f;
    f.show();
    // The memo keeps the focus on a page that stays shown: the notepad, or for Alt+Q
    // the help page's text (unlocked so that a typed letter would land in it).
    const bool fromHelp = inner == QLatin1String("TabSheet__NOTE");
    widgets::Memo *target = memo(f, fromHelp ? "HELP" : "note");
    if (fromHelp) {
        // Unlocks the help text, as the existing comment says, so a wrongly typed letter would
        // show up as a text change.
        f.window->helpPage().nameClick();
        // Shows the help page so the focused memo is on screen.
        f.window->command(QStringLiteral("Action1_5"))->trigger();
    }
    target->setFocus();
    // QTRY, because setFocus only takes effect once the event loop has run.
    QTRY_COMPARE(QApplication::focusWidget(), target);
    const QString before = target->text();
    // A letter that reached the memo as typing would emit changed; the Alt key must be used up as
    // a command.
    QSignalSpy typed(target, &widgets::Memo::changed);
    QSignalSpy innerChange(tabs(f, "PageControl_note"), &QTabWidget::currentChanged);
    // Spies on the named action alone. A count of exactly 1 catches a key that fired no command or
    // fired it twice.
    QSignalSpy triggered(f.window->command(command), &QAction::triggered);

    // Unlike QTest::keyClick, sendKey carries the physical key code and the layout's letter.
    sendKey(target, key, Qt::AltModifier, scanCode, letter);

    QCOMPARE(triggered.count(), 1);
    QCOMPARE(currentName(tabs(f, "all_PageControl")), top);
    if (!inner.isEmpty())
        QCOMPARE(currentName(tabs(f, "PageControl_note")), inner);
    QCOMPARE(innerChange.count(), 0);
    QCOMPARE(target->text(), before);
    QCOMPARE(typed.count(), 0);
    QCOMPARE(memo(f, "bufer")->text(), kEmptyClipboardPage);
}

void TestCommands::clipboardCommandSkipsTheEntryStep()
{
    WindowFixture f;
    f.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("в буфере"));
    widgets::Memo *note = memo(f, "note");
    QTRY_COMPARE(QApplication::focusWidget(), note);

    // The command shows the clipboard page without the entry step, so the page keeps its
    // placeholder text.
    QTest::keyClick(note, Qt::Key_X, Qt::AltModifier);
    QCOMPARE(currentName(tabs(f, "PageControl_note")), QStringLiteral("TabSheet_BUFER"));
    QCOMPARE(memo(f, "bufer")->text(), kEmptyClipboardPage);

    // The user's own choice of the same page's tab runs the entry step.
    f.window->command(QStringLiteral("Action1_1"))->trigger();
    QVERIFY(clickTab(tabs(f, "PageControl_note"), f.child("TabSheet_BUFER")));
    QCOMPARE(memo(f, "bufer")->text(), QStringLiteral("в буфере"));
    // The entry step also puts the focus on the clipboard memo.
    QCOMPARE(focusName(), QStringLiteral("bufer"));
}

void TestCommands::optionsKeepTheirInnerPage()
{
    WindowFixture f;
    f.show();
    QWidget *focus = QApplication::focusWidget();
    // Alt+R from wherever the focus is at start-up.
    QTest::keyClick(focus, Qt::Key_R, Qt::AltModifier);
    QCOMPARE(currentName(tabs(f, "all_PageControl")), QStringLiteral("TabSheet_OPTION"));
    // "tin" is the options page the window starts with.
    QCOMPARE(currentName(tabs(f, "PageControl1")), QStringLiteral("tin"));

    // Picked by the user's click, so this is the page the options must remember.
    QVERIFY(clickTab(tabs(f, "PageControl1"), f.child("TabSheet2")));
    // The focused widget is read again each time, because a click or a command may have moved the
    // focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    QCOMPARE(currentName(tabs(f, "all_PageControl")), QStringLiteral("TabSheet_ABOUT"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    QCOMPARE(currentName(tabs(f, "all_PageControl")), QStringLiteral("TabSheet_OPTION"));
    // Coming back through Alt+R shows the page last chosen, not "tin".
    QCOMPARE(currentName(tabs(f, "PageControl1")), QStringLiteral("TabSheet2"));
}

void TestCommands::reloadKeyFromAnyPage_data()
{
    QTest::addColumn<QString>("show");
    QTest::addColumn<QString>("focus");

    QTest::newRow("notepad") << "Action1_1"
                             << "note";
    QTest::newRow("calculator") << "Action1_3"
                                << "kalk";
    QTest::newRow("help") << "Action1_5"
                          << "HELP";
    QTest::newRow("organizer") << "Action2_1"
                               << "Memo1";
    QTest::newRow("alarms list") << "Action3_1"
                                 << "LBB";
    QTest::newRow("alarm time field") << "Action3_1"
                                      << "t1";
    QTest::newRow("organizer calendar") << "Action2_1"
                                        << "MonthCalendar1";
    QTest::newRow("options") << "Action4_1"
                             << "rash";
    QTest::newRow("about") << "Action5_1"
                           << "";
}

void TestCommands::reloadKeyFromAnyPage()
{
    QFETCH(QString, show);
    QFETCH(QString, focus);

    WindowFixture f;
    f.show();
    f.window->command(show)->trigger();
    // An empty name stands for the top tab bar; any other name is looked up as a child of the
    // window.
    QWidget *target = focus.isEmpty() ? static_cast<QWidget *>(tabBarOf(tabs(f, "all_PageControl")))
                                      : f.child(focus.toLatin1().constData());
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    // Signs that the reload ran: its first step checks "both scroll bars" again, and it
    // logs the missing start-up note once more.
    f.child<QRadioButton>("RadioButton1")->setChecked(true);
    // The fixture folder holds no NOTE.mvk, so the start-up reload has already logged it once; a
    // reload that ran logs it a second time.
    const int missingBefore = memo(f, "errors")->text().count(QStringLiteral("\"NOTE.mvk\""));
    QCOMPARE(missingBefore, 1);
    QSignalSpy innerChange(tabs(f, "PageControl_note"), &QTabWidget::currentChanged);

    // F5 goes to whichever widget holds the focus, to show the key works from every row's page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);

    QVERIFY(f.child<QRadioButton>("RadioButton4")->isChecked());
    QCOMPARE(memo(f, "errors")->text().count(QStringLiteral("\"NOTE.mvk\"")), 2);
    QCOMPARE(currentName(tabs(f, "all_PageControl")), QStringLiteral("TabSheet_NOTE"));
    QCOMPARE(currentName(tabs(f, "PageControl_note")), QStringLiteral("TabSheet__NOTE"));
    // The reload shows the notepad without a change event.
    QCOMPARE(innerChange.count(), 0);
    QCOMPARE(f.child<QLabel>("chL")->text(), QStringLiteral("Приложение активно."));
    QVERIFY(f.desktop.errors.isEmpty());
}

void TestCommands::commandsWithoutHandler_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ConfigA") << "ConfigA";
    // The alarm command rings the entries that are due: with none, it changes nothing.
    QTest::newRow("alarm with no entry due") << "alarm";
    QTest::newRow("ooooooooooooooo1") << "ooooooooooooooo1";
}

void TestCommands::commandsWithoutHandler()
{
    QFETCH(QString, name);
    WindowFixture f;
    // Gives slot 2 a file, so Alt2 below really switches slots.
    f.write(QStringLiteral("note2.mvk"), "two");
    f.show();
    QTRY_COMPARE(focusName(), QStringLiteral("note"));
    // A state away from the start: another slot, another page, a logged error.
    f.window->command(QStringLiteral("Alt2"))->trigger();
    f.window->command(QStringLiteral("Action1_2"))->trigger();
    // typeText gives the links memo text that is not on disk at start.
    typeText(memo(f, "links"), QStringLiteral("ссылка"));
    f.window->appendError(QStringLiteral("строка"));
    QAction *command = f.window->command(name);
    QVERIFY(command);
    // No shortcut, so triggering is the only way the test can reach the command.
    QVERIFY(command->shortcut().isEmpty());
    const WindowState before = stateOf(f);

    command->trigger();
    // Lets posted work run, such as a save after a change, before the second snapshot.
    QCoreApplication::processEvents();

    QCOMPARE(stateOf(f), before);
    QVERIFY(f.desktop.errors.isEmpty());
}

void TestCommands::slotKeysPressNoButton_data()
{
    QTest::addColumn<int>("slot");
    // One row per slot key, Alt+1 to Alt+5.
    for (int slot = 1; slot <= 5; ++slot)
        QTest::addRow("Alt+%d", slot) << slot;
}

void TestCommands::slotKeysPressNoButton()
{
    QFETCH(int, slot);
    WindowFixture f;
    // Each slot file holds "слот N" in code page 1251, so the note's text shows which file was
    // loaded.
    for (int n = 1; n <= 5; ++n)
        f.write(QStringLiteral("note%1.mvk").arg(n), text::encode1251(QStringLiteral("слот %1").arg(n)));
    f.show();
    auto *s3 = f.child<QToolButton>("s3");
    // The last button the mouse pressed stays the pressed one.
    QTest::mouseClick(s3, Qt::LeftButton);
    QVERIFY(s3->isChecked());
    QCOMPARE(tagOf(f.child("ps")), 3);

    // Qt's digit keys are consecutive, so Key_0 + 2 is Key_2, i.e. Alt+2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 + slot), Qt::AltModifier);

    QCOMPARE(tagOf(f.child("ps")), slot);
    // The memo shows the decoded text of the slot's file.
    QCOMPARE(memo(f, "note")->text(), QStringLiteral("слот %1").arg(slot));
    // Only s3 stays checked, even when the key chose another slot: a key switches the slot but
    // presses no button.
    for (int n = 1; n <= 5; ++n) {
        auto *button = f.child<QToolButton>(QStringLiteral("s%1").arg(n).toLatin1().constData());
        QCOMPARE(button->isChecked(), n == 3);
    }
}

void TestCommands::tabChoiceFocus_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("panelTag");
    // panelTag goes into kalk_panel's tag. With 1 (the dockable calculator) the calculator page
    // must not take the focus.
    QTest::addColumn<QString>("focus"); // "" = the focus stays where it was

    QTest::newRow("notepad -> note") << "TabSheet__NOTE" << 0 << "note";
    QTest::newRow("links -> links") << "TabSheet__LINKS" << 0 << "links";
    QTest::newRow("calculator -> kalk") << "TabSheet_KALK" << 0 << "kalk";
    QTest::newRow("dockable calculator -> stays") << "TabSheet_KALK" << 1 << "";
    QTest::newRow("help -> stays") << "TabSheet_HELP" << 0 << "";
}

void TestCommands::tabChoiceFocus()
{
    QFETCH(QString, page);
    QFETCH(int, panelTag);
    QFETCH(QString, focus);

    WindowFixture f;
    f.show();
    // Set before the click so the focus rule reads the tag when the page changes.
    setTag(f.child("kalk_panel"), panelTag);
    // Start on another page of the notes, with the focus outside the notes pages, so
    // that only the focus rule (and not the page rule) can move it.
    f.window
        ->command(page == QLatin1String("TabSheet__LINKS") ? QStringLiteral("Action1_4") : QStringLiteral("Action1_2"))
        ->trigger();
    // A focus outside the notes pages can only be moved by the focus rule of the page chosen.
    QWidget *start = tabBarOf(tabs(f, "all_PageControl"));
    start->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), start);

    // A click, not a command, so the change event and its focus rule run.
    QVERIFY(clickTab(tabs(f, "PageControl_note"), f.child(page.toLatin1().constData())));

    QCOMPARE(currentName(tabs(f, "PageControl_note")), page);
    if (focus.isEmpty())
        QCOMPARE(QApplication::focusWidget(), start);
    else
        QCOMPARE(focusName(), focus);
}

void TestCommands::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter") << "abc"
                            << "abc.";
    QTest::newRow("full stop") << "abc."
                               << "abc.";
    QTest::newRow("exclamation, below '.'") << "abc!"
                                            << "abc!";
    QTest::newRow("bracket, below '.'") << "x)"
                                        << "x)";
    QTest::newRow("comma, below '.'") << "x,"
                                      << "x,";
    QTest::newRow("slash, just above '.'") << "a/"
                                           << "a/.";
    QTest::newRow("digit") << "file 7"
                           << "file 7.";
    QTest::newRow("Cyrillic letter") << "Ошибка"
                                     << "Ошибка.";
    QTest::newRow("blank") << "a "
                           << "a ";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCommands::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // Checks the function alone, with no window.
    QCOMPARE(platform::withFullStop(message), shown);
}

void TestCommands::handlerErrorReachesErrorBox()
{
    WindowFixture f;
    // Slot 2 has a file, but the desktop below reports it unreadable, so Alt+2's handler fails
    // while opening it.
    f.write(QStringLiteral("note2.mvk"), text::encode1251(u"второй"));
    f.desktop.unreadable.insert(QStringLiteral("note2.mvk"));
    f.show();
    widgets::Memo *note = memo(f, "note");
    // Unsaved text in slot 1 that the failure must not wipe.
    typeText(note, QStringLiteral("текст"));
    QCOMPARE(tagOf(f.child("ps")), 1);

    QTest::keyClick(note, Qt::Key_2, Qt::AltModifier);

    // Exactly one error box, with the path and reason. It reached the desktop's error box instead
    // of ending the program.
    QCOMPARE(f.desktop.errors, QStringList{QStringLiteral("Cannot open file ") + f.path("note2.mvk")
                                           + QStringLiteral(" — нет прав доступа.")});
    // After the failed switch the tag is 0: neither slot 1 nor slot 2 is taken.
    QCOMPARE(tagOf(f.child("ps")), 0);
    QCOMPARE(note->text(), QStringLiteral("текст"));
    // The program goes on: the next command works, and a readable slot is taken again.
    f.desktop.unreadable.clear();
    // The next command still works once the file is readable again.
    QTest::keyClick(note, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(currentName(tabs(f, "PageControl_note")), QStringLiteral("TabSheet__LINKS"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::AltModifier);
    QCOMPARE(tagOf(f.child("ps")), 2);
    QCOMPARE(note->text(), QStringLiteral("второй"));
    // Still one error: the second Alt+2 raised no box.
    QCOMPARE(f.desktop.errors.size(), 1);
}

void TestCommands::noCommandsBehindModalBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<QString>("text");
    // 0x439 and 0x43a are the code points of "й" and "к", as a Russian layout delivers them.
    QTest::newRow("Alt+й (Q key)") << 0x439 << quint32(kScanQ) << "й";
    QTest::newRow("Alt+Q, Latin") << int(Qt::Key_Q) << quint32(kScanQ) << "q";
    QTest::newRow("Alt+к (R key)") << 0x43a << quint32(kScanR) << "к";
    // X key codes of the digit row follow each other, so the key after kScan1 is the "2" key.
    QTest::newRow("Alt+2") << int(Qt::Key_2) << quint32(kScan1 + 1) << "2";
}

void TestCommands::noCommandsBehindModalBox()
{
    QFETCH(int, key);
    QFETCH(quint32, scanCode);
    QFETCH(QString, text);

    // While an error box is open, the window behind it takes no commands.
    WindowFixture f;
    f.write(QStringLiteral("note2.mvk"), "two");
    f.show();
    f.window->command(QStringLiteral("Action5_1"))->trigger();
    // A modal box parented to the window; exec() below blocks the window behind it.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Mirvak"), QStringLiteral("Ошибка."), QMessageBox::Ok,
                    f.window.get());
    int triggered = 0;
    // Counts a trigger of any action in ActionList1. The box is the connection context, so the
    // connections drop when the box does.
    for (QAction *action : f.window->ActionList1())
        connect(action, &QAction::triggered, &box, [&triggered] { ++triggered; });
    bool sent = false;
    // A zero-delay timer fires only once exec() has started its event loop, so the key reaches the
    // box while it is open.
    QTimer::singleShot(0, &box, [&] {
        QWidget *focus = QApplication::focusWidget();
        // The key goes to the focused widget if it belongs to the box, and to the box itself
        // otherwise.
        sendKey(focus && focus->window() == &box ? focus : &box, key, Qt::AltModifier, scanCode, text);
        sent = true;
        // Closes the box so exec() returns.
        box.done(0);
    });
    box.exec();

    // Proves the timer ran; otherwise a zero count would prove nothing.
    QVERIFY(sent);
    QCOMPARE(triggered, 0);
    QCOMPARE(currentName(tabs(f, "all_PageControl")), QStringLiteral("TabSheet_ABOUT"));
    // The about page and slot 1 remain: neither the page keys nor Alt+2 reached the window.
    QCOMPARE(tagOf(f.child("ps")), 1);
}

// QTEST_MAIN makes the QApplication and runs every private slot in order.
QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
