// The Alarms page on its own, outside the window: Add, Delete and Select through the buttons, the
// mouse and the keys, the look of the page, and the alarms that ring on the clock's ticks.

#include "alarms/alarms_page.h"
#include "alarms/ringing_window.h"
#include "platform/error.h"
#include "support/recording_desktop.h"
#include "widgets/memo.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>
#include <QWindow>
#include <QtTest>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using alarms::AlarmsPage;

namespace {

const QString kAlarmsFile = QStringLiteral("ALARMS.mvk");
const QColor kSkyBlue(166, 202, 240);

// The page as its form lays it out, a clock the test sets, and a recorder for the error
// box.
struct Fixture {
    explicit Fixture(const QLocale &locale = QLocale(QStringLiteral("ru_RU")),
                     const QDateTime &start = QDateTime(QDate(2026, 3, 10), QTime(7, 0)))
        : clock(start)
    {
        window.resize(340, 380);
        page = std::make_unique<AlarmsPage>(&window);
        // Its form, as the page's first show would make it.
        page->ensureLook();
        page->resize(340, 380);
        const auto find = [this](auto &control, const char *name) {
            control = page->findChild<std::remove_reference_t<decltype(*control)> *>(QString::fromLatin1(name));
            // A control missing from the form leaves nothing to test.
            if (!control)
                qFatal("no control %s in the form", name);
        };
        find(w.Label6, "Label6");
        find(w.Label5, "Label5");
        find(w.Label7, "Label7");
        find(w.d1, "d1");
        find(w.t1, "t1");
        find(w.c1, "c1");
        find(w.SpeedButton7, "SpeedButton7");
        find(w.SpeedButton8, "SpeedButton8");
        find(w.LBB, "LBB");

        alarms::AlarmsServices services;
        services.locale = locale;
        services.mainWindow = &window;
        services.now = [this] { return clock; };
        services.beep = [this] { ++beeps; };
        page->setAlarmsServices(services);
        widgets::PageServices pageServices;
        pageServices.appendError = [this](const QString &line) { log.append(line); };
        page->setServices(pageServices);
    }

    [[nodiscard]] bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    QStringList items() const
    {
        QStringList texts;
        for (int i = 0; i < w.LBB->count(); ++i)
            texts << w.LBB->item(i)->text();
        return texts;
    }
    int selectedRow() const
    {
        const QList<QListWidgetItem *> selected = w.LBB->selectedItems();
        return selected.isEmpty() ? -1 : w.LBB->row(selected.first());
    }
    void add(const QTime &time, bool on)
    {
        w.t1->setTime(time);
        w.c1->setChecked(on);
        w.SpeedButton7->click();
    }
    void clickItem(int row)
    {
        const QRect rect = w.LBB->visualItemRect(w.LBB->item(row));
        QTest::mouseClick(w.LBB->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // The clock moves on and ticks.
    void tick(const QDateTime &to)
    {
        clock = to;
        page->alarm();
    }

    RecordingDesktop desktop;
    QWidget window;
    // The page's controls, as its form makes them.
    struct {
        QLabel *Label6 = nullptr; // "Время"
        QLabel *Label5 = nullptr; // "Дата"
        QLabel *Label7 = nullptr; // "OFF/ON"
        QTimeEdit *t1 = nullptr;
        QDateEdit *d1 = nullptr;
        QCheckBox *c1 = nullptr;
        QAbstractButton *SpeedButton7 = nullptr; // add
        QAbstractButton *SpeedButton8 = nullptr; // delete
        QListWidget *LBB = nullptr;
    } w;
    QDateTime clock;
    int beeps = 0;
    QStringList log;
    std::unique_ptr<AlarmsPage> page;
};

QDateTime on10March(int h, int m, int s = 0) { return QDateTime(QDate(2026, 3, 10), QTime(h, m, s)); }

// A fresh temporary folder as the working folder, where the list's file lives.
struct WorkingFolder {
    WorkingFolder() : old(QDir::currentPath()) { QDir::setCurrent(dir.path()); }
    ~WorkingFolder() { QDir::setCurrent(old); }
    QByteArray read() const
    {
        QFile file(dir.filePath(kAlarmsFile));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    [[nodiscard]] bool write(const QByteArray &bytes) const
    {
        QFile file(dir.filePath(kAlarmsFile));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    QTemporaryDir dir;
    QString old;
};

const QString kNotSaved = QStringLiteral("ALARMS.mvk не сохраняется: файл не был загружен");

} // namespace

class TestAlarmsPage : public QObject {
    Q_OBJECT

private slots:
    void look();
    void keyboard();
    void typeIntoTimeField_data();
    void typeIntoTimeField();
    void add_data();
    void add();
    void addTwiceKeepsBothAndTheSelection();
    void remove_data();
    void remove();
    void select_data();
    void select();
    void selectWithArrowKeys();
    void clickOnSelectedItemReadsItAgain();
    void selectFailure_data();
    void selectFailure();
    void clickOnEmptyPart();
    void ringsAtItsTime();
    void ringsOnlySwitchedOnEntriesInTheList();
    void equalEntriesRingOnce();
    void timePassedBeforeStartDoesNotRing();
    void ringingWindowClosesWithOk();
    void ringingWindowTakesNoKeyboard();
    void ringingWindowCloses_data();
    void ringingWindowCloses();
    void clockJumpRingsOneWindow();
    void ringingWindowsCascadeBesideTheMainWindow();
    void listFileRoundTrip();
    void missingListFile();
    void failedSaveIsLogged();
    void foreignLinesInListFile_data();
    void foreignLinesInListFile();
    void manyForeignLinesAreCounted();
    void refusedListFileIsNeverOverwritten_data();
    void refusedListFileIsNeverOverwritten();
    void notAListIsNeverOverwritten_data();
    void notAListIsNeverOverwritten();
    void listFileOfAnotherLocale_data();
    void listFileOfAnotherLocale();
};

void TestAlarmsPage::look()
{
    Fixture f;
    for (QWidget *widget :
         {static_cast<QWidget *>(f.w.t1), static_cast<QWidget *>(f.w.d1), static_cast<QWidget *>(f.w.LBB)})
        QCOMPARE(widget->palette().color(QPalette::Base), kSkyBlue);
    QCOMPARE(f.w.t1->text(), QStringLiteral("00:00:00"));
    QCOMPARE(f.w.d1->text(), QStringLiteral("01.01.2004"));
    QVERIFY(!f.w.d1->isEnabled());

    f.add(QTime(7, 30), true);
    f.add(QTime(8, 30), false);
    // The fonts and pictures are the page's look, made at its first show.
    QVERIFY(f.show());
    for (QWidget *widget : {static_cast<QWidget *>(f.w.Label6), static_cast<QWidget *>(f.w.Label5),
                            static_cast<QWidget *>(f.w.Label7), static_cast<QWidget *>(f.w.LBB)}) {
        QVERIFY(widget->font().bold());
        QCOMPARE(widget->font().pixelSize(), 13);
    }
    QCOMPARE(f.w.LBB->visualItemRect(f.w.LBB->item(0)).height(), 16);
    QCOMPARE(f.w.LBB->visualItemRect(f.w.LBB->item(1)).top(), f.w.LBB->visualItemRect(f.w.LBB->item(0)).bottom() + 1);

    // Pictures: drawn, with a greyed image for the disabled state.
    for (QAbstractButton *button : {f.w.SpeedButton7, f.w.SpeedButton8}) {
        QVERIFY(button->text().isEmpty());
        const QIcon icon = button->icon();
        const QImage normal = icon.pixmap(QSize(16, 16), 1.0, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
        QVERIFY(!normal.isNull());
        QVERIFY(normal != disabled);
        bool blue = false, red = false, colourWhenDisabled = false;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QColor n = normal.pixelColor(x, y);
                blue |= n.alpha() == 255 && n.blue() > 200 && n.red() < 60;
                red |= n.alpha() == 255 && n.red() > 200 && n.blue() < 60;
                const QColor d = disabled.pixelColor(x, y);
                colourWhenDisabled |= d.alpha() > 0 && d.saturation() > 30;
            }
        }
        QVERIFY(blue && red);
        QVERIFY(!colourWhenDisabled);
    }
    // Add points towards the list (its arrow head on the right), Delete away from it.
    const QImage add = f.w.SpeedButton7->icon().pixmap(QSize(16, 16), 1.0).toImage();
    const QImage del = f.w.SpeedButton8->icon().pixmap(QSize(16, 16), 1.0).toImage();
    QVERIFY(add.pixelColor(14, 11).blue() > 200 && add.pixelColor(1, 7).alpha() == 0);
    QVERIFY(del.pixelColor(1, 11).blue() > 200 && del.pixelColor(14, 7).alpha() == 0);

    QCOMPARE(f.w.SpeedButton7->accessibleName(), QStringLiteral("Добавить будильник"));
    QCOMPARE(f.w.SpeedButton7->toolTip(), QStringLiteral("Добавить будильник"));
    QCOMPARE(f.w.SpeedButton8->accessibleName(), QStringLiteral("Удалить будильник"));
    QCOMPARE(f.w.SpeedButton8->toolTip(), QStringLiteral("Удалить будильник"));
}

// The page can be worked without the mouse: Tab reaches both buttons between the check box
// and the list, and Space presses them.
void TestAlarmsPage::keyboard()
{
    Fixture f;
    QVERIFY(f.show());
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));

    // Tab inside the time picker moves between its sections; from the check box on it
    // moves between controls.
    QStringList order;
    f.w.c1->setFocus();
    for (int i = 0; i < 4; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, QStringList({"c1", "SpeedButton7", "SpeedButton8", "LBB"}));
    f.w.c1->setFocus();
    QTest::keyClick(f.w.c1, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), f.w.t1);

    f.w.c1->setFocus();
    QTest::keyClick(f.w.c1, Qt::Key_Space);
    QTest::keyClick(f.w.c1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.w.SpeedButton7);
    QTest::keyClick(f.w.SpeedButton7, Qt::Key_Space);
    QCOMPARE(f.items(), QStringList{"00:00:00/01.01.2004/Y/"});

    // The arrow keys select and read back; Shift+Tab, Tab to the delete button and Space
    // remove the selected entry.
    f.w.t1->setTime(QTime(9, 0));
    f.w.LBB->setFocus();
    QTest::keyClick(f.w.LBB, Qt::Key_Home);
    QCOMPARE(f.selectedRow(), 0);
    QCOMPARE(f.w.t1->time(), QTime(0, 0));
    QTest::keyClick(f.w.LBB, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), f.w.SpeedButton8);
    QTest::keyClick(f.w.SpeedButton8, Qt::Key_Space);
    QCOMPARE(f.items(), QStringList());
    QCOMPARE(f.desktop.errors, QStringList());
}

void TestAlarmsPage::typeIntoTimeField_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("section"); // the part of the field clicked, from the left
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QTime>("time");

    // Each full part moves on to the next one.
    QTest::newRow("whole time") << "ru_RU" << 0 << "142536" << QTime(14, 25, 36);
    QTest::newRow("leading zero") << "ru_RU" << 0 << "072209" << QTime(7, 22, 9);
    QTest::newRow("minutes") << "ru_RU" << 1 << "45" << QTime(0, 45);
    QTest::newRow("seconds") << "ru_RU" << 2 << "59" << QTime(0, 0, 59);
    QTest::newRow("us hours") << "en_US" << 0 << "9" << QTime(9, 0);
}

// A click into the time field selects the part under it, so that typed digits replace it.
void TestAlarmsPage::typeIntoTimeField()
{
    QFETCH(QString, locale);
    QFETCH(int, section);
    QFETCH(QString, typed);
    QFETCH(QTime, time);
    Fixture f{QLocale(locale)};
    QVERIFY(f.show());
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));

    auto *editor = f.w.t1->findChild<QLineEdit *>();
    const QString text = editor->text();
    // Just inside the section'th group of digits.
    int start = 0;
    for (int i = 0; i < section; ++i)
        start = text.indexOf(u':', start) + 1;
    int x = 0;
    while (x < editor->width() && editor->cursorPositionAt(QPoint(x, editor->height() / 2)) <= start)
        ++x;
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(x, editor->height() / 2));
    QCOMPARE(editor->selectedText(), text.mid(start, 2));
    QTest::keyClicks(f.w.t1, typed);
    QCOMPARE(f.w.t1->time(), time);
}

void TestAlarmsPage::add_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("entry");

    QTest::newRow("start values") << "ru_RU" << QTime(0, 0) << false << "00:00:00/01.01.2004/N/";
    QTest::newRow("checked box") << "ru_RU" << QTime(7, 30, 15) << true << "07:30:15/01.01.2004/Y/";
    QTest::newRow("us start values") << "en_US" << QTime(0, 0) << false << "12:00:00 AM/1/1/04/N/";
    QTest::newRow("us checked box") << "en_US" << QTime(19, 5, 9) << true << "7:05:09 PM/1/1/04/Y/";
}

void TestAlarmsPage::add()
{
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(bool, on);
    QFETCH(QString, entry);
    Fixture f{QLocale(locale)};

    f.add(time, on);
    QCOMPARE(f.items(), QStringList{entry});
    QCOMPARE(f.selectedRow(), -1);
    QCOMPARE(f.w.t1->time(), time);
    QCOMPARE(f.w.d1->date(), QDate(2004, 1, 1));
    QCOMPARE(f.w.c1->isChecked(), on);
    QCOMPARE(f.page->schedule().size(), on ? 1 : 0);
    QCOMPARE(f.desktop.errors, QStringList());
}

void TestAlarmsPage::addTwiceKeepsBothAndTheSelection()
{
    Fixture f;
    f.add(QTime(6, 0), true);
    f.add(QTime(7, 0), false);
    f.w.SpeedButton7->click();
    QCOMPARE(f.items(), QStringList({"06:00:00/01.01.2004/Y/", "07:00:00/01.01.2004/N/", "07:00:00/01.01.2004/N/"}));

    // With an entry selected and the editor changed since, Add leaves both as they are.
    QVERIFY(f.show());
    f.clickItem(0);
    QCOMPARE(f.w.t1->time(), QTime(6, 0));
    f.w.t1->setTime(QTime(22, 15));
    f.w.c1->setChecked(false);
    f.w.SpeedButton7->click();
    QCOMPARE(f.items().last(), QStringLiteral("22:15:00/01.01.2004/N/"));
    QCOMPARE(f.items().size(), 4);
    QCOMPARE(f.selectedRow(), 0);
    QCOMPARE(f.w.t1->time(), QTime(22, 15));
    QVERIFY(!f.w.c1->isChecked());
}

void TestAlarmsPage::remove_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("left");

    const QString a = "01:00:00/01.01.2004/Y/", b = "02:00:00/01.01.2004/N/", c = "03:00:00/01.01.2004/Y/";
    QTest::newRow("first") << 0 << QStringList{b, c};
    QTest::newRow("middle") << 1 << QStringList{a, c};
    QTest::newRow("last") << 2 << QStringList{a, b};
    QTest::newRow("nothing selected") << -1 << QStringList{a, b, c};
}

void TestAlarmsPage::remove()
{
    QFETCH(int, selected);
    QFETCH(QStringList, left);
    Fixture f;
    f.add(QTime(1, 0), true);
    f.add(QTime(2, 0), false);
    f.add(QTime(3, 0), true);
    QVERIFY(f.show());
    if (selected >= 0)
        f.clickItem(selected);
    f.w.t1->setTime(QTime(12, 0));

    f.w.SpeedButton8->click();
    QCOMPARE(f.items(), left);
    QCOMPARE(f.selectedRow(), -1);
    // Moving the selection off the removed item is no choice of the user's: no Select.
    QCOMPARE(f.w.t1->time(), QTime(12, 0));

    // Right after a deletion nothing is selected, so a second one changes nothing.
    f.w.SpeedButton8->click();
    QCOMPARE(f.items(), left);
    QCOMPARE(f.desktop.errors, QStringList());

    // The alarms left in the list are the ones that ring.
    QCOMPARE(f.page->schedule().size(), int(left.count() - left.filter("/N/").count()));
}

void TestAlarmsPage::select_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("on");

    QTest::newRow("ru Y") << "ru_RU" << true;
    QTest::newRow("ru N") << "ru_RU" << false;
    // The date text holds "/": field splitting must still find the flag.
    QTest::newRow("us Y") << "en_US" << true;
    QTest::newRow("us N") << "en_US" << false;
}

void TestAlarmsPage::select()
{
    QFETCH(QString, locale);
    QFETCH(bool, on);
    Fixture f{QLocale(locale)};
    f.add(QTime(5, 45, 30), !on);
    f.add(QTime(14, 20, 10), on);
    QVERIFY(f.show());

    f.w.t1->setTime(QTime(23, 0));
    f.w.d1->setDate(QDate(2010, 5, 5));
    f.w.c1->setChecked(!on);
    f.clickItem(1);
    QCOMPARE(f.desktop.errors, QStringList());
    QCOMPARE(f.selectedRow(), 1);
    QCOMPARE(f.w.t1->time(), QTime(14, 20, 10));
    QCOMPARE(f.w.d1->date(), QDate(2004, 1, 1));
    QCOMPARE(f.w.c1->isChecked(), on);
    QVERIFY(!f.w.d1->isEnabled());

    f.clickItem(0);
    QCOMPARE(f.w.t1->time(), QTime(5, 45, 30));
    QCOMPARE(f.w.c1->isChecked(), !on);
    QCOMPARE(f.desktop.errors, QStringList());
}

void TestAlarmsPage::selectWithArrowKeys()
{
    Fixture f;
    f.add(QTime(1, 0), true);
    f.add(QTime(2, 0), false);
    f.add(QTime(3, 0), true);
    QVERIFY(f.show());
    f.w.LBB->setFocus();

    // Nothing is selected yet: the first arrow key selects the entry with the focus frame.
    QTest::keyClick(f.w.LBB, Qt::Key_Down);
    QCOMPARE(f.selectedRow(), 0);
    QCOMPARE(f.w.t1->time(), QTime(1, 0));
    QTest::keyClick(f.w.LBB, Qt::Key_Down);
    QCOMPARE(f.w.t1->time(), QTime(2, 0));
    QVERIFY(!f.w.c1->isChecked());
    QTest::keyClick(f.w.LBB, Qt::Key_End);
    QCOMPARE(f.w.t1->time(), QTime(3, 0));
    QVERIFY(f.w.c1->isChecked());
    QTest::keyClick(f.w.LBB, Qt::Key_Up);
    QCOMPARE(f.w.t1->time(), QTime(2, 0));

    // After a deletion the focus frame rests on the entry that followed; Up selects it.
    f.w.SpeedButton8->click();
    QCOMPARE(f.selectedRow(), -1);
    QTest::keyClick(f.w.LBB, Qt::Key_Up);
    QCOMPARE(f.selectedRow(), f.w.LBB->currentRow());
    QCOMPARE(f.w.t1->time(), QTime(3, 0));
    QCOMPARE(f.desktop.errors, QStringList());
}

// A click on the entry that is already selected reads it back again, and a click on
// another entry reads that entry exactly once.
void TestAlarmsPage::clickOnSelectedItemReadsItAgain()
{
    Fixture f;
    f.add(QTime(6, 30), true);
    f.w.LBB->addItem(QStringLiteral("99:00:00/01.01.2004/Y/"));
    QVERIFY(f.show());

    f.clickItem(0);
    f.w.t1->setTime(QTime(20, 0));
    f.w.c1->setChecked(false);
    f.clickItem(0);
    QCOMPARE(f.w.t1->time(), QTime(6, 30));
    QVERIFY(f.w.c1->isChecked());

    f.clickItem(1);
    QCOMPARE(f.desktop.errors, QStringList{"'99:00:00' is not a valid time."});
    f.clickItem(1);
    QCOMPARE(f.desktop.errors.size(), 2);
}

void TestAlarmsPage::selectFailure_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("error"); // as the error box shows it
    QTest::addColumn<QTime>("time");

    // The time is read first: a bad one changes nothing.
    QTest::newRow("time") << "7 часов/01.01.2004/N/"
                          << "'7 часов' is not a valid time." << QTime(12, 0);
    QTest::newRow("time and date") << "25:00:00/32.01.2004/N/"
                                   << "'25:00:00' is not a valid time." << QTime(12, 0);
    // A bad date fails after the time has been set; the date and the box keep their values.
    QTest::newRow("date") << "07:30:00/31.02.2004/N/"
                          << "'31.02.2004' is not a valid date." << QTime(7, 30);
    // A date in another locale's format.
    QTest::newRow("us date") << "07:30:00/1/1/04/N/"
                             << "'1/1/04' is not a valid date." << QTime(7, 30);
    QTest::newRow("no separators") << "07:30:00"
                                   << "'' is not a valid date." << QTime(7, 30);
}

void TestAlarmsPage::selectFailure()
{
    QFETCH(QString, entry);
    QFETCH(QString, error);
    QFETCH(QTime, time);
    Fixture f;
    f.w.LBB->addItem(entry);
    QVERIFY(f.show());
    f.w.t1->setTime(QTime(12, 0));
    f.w.d1->setDate(QDate(2010, 5, 5));
    f.w.c1->setChecked(true);

    f.clickItem(0);
    QCOMPARE(f.desktop.errors, QStringList{error});
    QCOMPARE(f.w.t1->time(), time);
    QCOMPARE(f.w.d1->date(), QDate(2010, 5, 5));
    QVERIFY(f.w.c1->isChecked());
}

// Nothing selected and a click below the entries: nothing happens, no index error.
void TestAlarmsPage::clickOnEmptyPart()
{
    Fixture f;
    QVERIFY(f.show());
    const QPoint below(40, 200);
    QTest::mouseClick(f.w.LBB->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(f.desktop.errors, QStringList());

    f.add(QTime(4, 0), true);
    f.w.t1->setTime(QTime(9, 0));
    QTest::mouseClick(f.w.LBB->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(f.desktop.errors, QStringList());
    QCOMPARE(f.selectedRow(), -1);
    QCOMPARE(f.w.t1->time(), QTime(9, 0));

    // After a deletion, too.
    f.clickItem(0);
    f.w.SpeedButton8->click();
    f.add(QTime(5, 0), false);
    QTest::mouseClick(f.w.LBB->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(f.desktop.errors, QStringList());
}

void TestAlarmsPage::ringsAtItsTime()
{
    Fixture f;
    QSignalSpy rang(f.page.get(), &AlarmsPage::rang);
    f.add(QTime(7, 30), true);

    f.tick(on10March(7, 29, 59));
    QCOMPARE(rang.count(), 0);
    QVERIFY(f.page->ringingWindows().isEmpty());

    f.tick(on10March(7, 30, 0));
    QCOMPARE(rang.count(), 1);
    QCOMPARE(rang.at(0).at(0).toString(), QStringLiteral("07:30:00"));
    QCOMPARE(f.beeps, 1);
    const QList<alarms::RingingWindow *> windows = f.page->ringingWindows();
    QCOMPARE(windows.size(), 1);
    alarms::RingingWindow *window = windows.first();
    QCOMPARE(window->windowTitle(), QStringLiteral("Будильник"));
    QVERIFY(!window->isModal());
    // It names the entry as the list shows it.
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("alarmTime"))->text(),
             QStringLiteral("07:30:00/01.01.2004/Y/"));
    QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("alarmOk"))->text(), QStringLiteral("OK"));
    // The main window stays usable while the alarm's window is open.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // Once: the following ticks of the same day are silent.
    f.tick(on10March(7, 30, 1));
    f.tick(on10March(19, 30, 0));
    QCOMPARE(rang.count(), 1);

    // The next day it rings again; the entry's date is not consulted.
    f.tick(QDateTime(QDate(2026, 3, 11), QTime(7, 29, 59)));
    f.tick(QDateTime(QDate(2026, 3, 11), QTime(7, 30, 2)));
    QCOMPARE(rang.count(), 2);
    QCOMPARE(f.beeps, 2);
}

void TestAlarmsPage::ringsOnlySwitchedOnEntriesInTheList()
{
    Fixture f;
    QSignalSpy rang(f.page.get(), &AlarmsPage::rang);
    f.add(QTime(7, 10), false);
    f.add(QTime(7, 20), true);
    f.add(QTime(7, 30), true);
    QVERIFY(f.show());
    f.clickItem(1);
    f.w.SpeedButton8->click();

    // A slow tick (a suspended machine) passes all three times at once.
    f.tick(on10March(7, 45));
    QCOMPARE(rang.count(), 1);
    QCOMPARE(rang.at(0).at(0).toString(), QStringLiteral("07:30:00"));

    f.clickItem(1);
    f.w.SpeedButton8->click();
    f.tick(QDateTime(QDate(2026, 3, 11), QTime(8, 0)));
    QCOMPARE(rang.count(), 1);
}

void TestAlarmsPage::equalEntriesRingOnce()
{
    Fixture f;
    QSignalSpy rang(f.page.get(), &AlarmsPage::rang);
    f.add(QTime(7, 30), true);
    f.w.SpeedButton7->click();
    f.add(QTime(7, 31), true);

    f.tick(on10March(7, 32));
    QCOMPARE(rang.count(), 2);
    QCOMPARE(rang.at(0).at(0).toString(), QStringLiteral("07:30:00"));
    QCOMPARE(rang.at(1).at(0).toString(), QStringLiteral("07:31:00"));
    // What came due at one tick rings as one window naming every entry, with one beep.
    QCOMPARE(f.page->ringingWindows().size(), 1);
    QCOMPARE(f.page->ringingWindows().first()->findChild<QLabel *>(QStringLiteral("alarmTime"))->text(),
             QStringLiteral("07:30:00/01.01.2004/Y/\n07:30:00/01.01.2004/Y/\n07:31:00/01.01.2004/Y/"));
    QCOMPARE(f.beeps, 1);

    // Removing one of two equal entries leaves the other ringing.
    QVERIFY(f.show());
    f.clickItem(0);
    f.w.SpeedButton8->click();
    f.tick(QDateTime(QDate(2026, 3, 11), QTime(7, 30)));
    QCOMPARE(rang.count(), 3);
}

// The page starts at 07:00: an alarm at 06:00 has passed while the program did not run.
void TestAlarmsPage::timePassedBeforeStartDoesNotRing()
{
    Fixture f;
    QSignalSpy rang(f.page.get(), &AlarmsPage::rang);
    f.add(QTime(6, 0), true);
    f.add(QTime(7, 0), true);
    f.tick(on10March(7, 0, 1));
    f.tick(on10March(7, 0, 2));
    QCOMPARE(rang.count(), 0);

    // An alarm added for a time already passed today waits for tomorrow.
    f.add(QTime(7, 0, 1), true);
    f.tick(on10March(7, 0, 3));
    QCOMPARE(rang.count(), 0);
    f.tick(QDateTime(QDate(2026, 3, 11), QTime(6, 59, 59)));
    QCOMPARE(rang.count(), 1);
    f.tick(QDateTime(QDate(2026, 3, 11), QTime(7, 0, 5)));
    QCOMPARE(rang.count(), 3);
}

void TestAlarmsPage::ringingWindowClosesWithOk()
{
    Fixture f;
    QVERIFY(f.show());
    f.add(QTime(7, 0, 30), true);
    f.tick(on10March(7, 0, 30));
    QCOMPARE(f.page->ringingWindows().size(), 1);
    QPointer<alarms::RingingWindow> window = f.page->ringingWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("alarmOk")), Qt::LeftButton);
    QVERIFY(f.page->ringingWindows().isEmpty());
    QTRY_VERIFY(window.isNull());
}

// The ring must not take the keyboard from the window the user types in: a window of its
// own (shown on any workspace), shown without activation, refusing the focus, with no
// default button; it does not keep the program running either.
void TestAlarmsPage::ringingWindowTakesNoKeyboard()
{
    Fixture f;
    QVERIFY(f.show());
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.w.t1->setFocus();
    f.add(QTime(7, 0, 30), true);
    f.tick(on10March(7, 0, 30));
    alarms::RingingWindow *window = f.page->ringingWindows().value(0);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), nullptr);
    QVERIFY(window->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(!window->acceptsFocus());
    QVERIFY(!window->okButton()->autoDefault());
    QVERIFY(!window->okButton()->isDefault());
    QVERIFY(!window->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // The main window keeps the keyboard (a platform that activates the new window all the
    // same, as this test's does, has it handed back); its attention is called and the bell
    // rung.
    QTRY_COMPARE(QApplication::activeWindow(), &f.window);
    QVERIFY(f.w.t1->hasFocus());
    QVERIFY(!window->okButton()->hasFocus());
    QCOMPARE(f.beeps, 1);
}

void TestAlarmsPage::ringingWindowCloses_data()
{
    QTest::addColumn<bool>("activated"); // the user clicked inside it first
    QTest::addColumn<int>("key");        // typed into it; 0: none
    QTest::addColumn<bool>("onOk");      // typed into its OK button
    QTest::addColumn<bool>("closes");

    QTest::newRow("Enter, never activated") << false << int(Qt::Key_Return) << false << false;
    QTest::newRow("keypad Enter, never activated") << false << int(Qt::Key_Enter) << false << false;
    QTest::newRow("blank, never activated") << false << int(Qt::Key_Space) << false << false;
    QTest::newRow("letter, never activated") << false << int(Qt::Key_A) << false << false;
    QTest::newRow("Escape") << false << int(Qt::Key_Escape) << false << true;
    QTest::newRow("activated, nothing typed") << true << 0 << false << false;
    QTest::newRow("activated, Enter on OK") << true << int(Qt::Key_Return) << true << true;
    QTest::newRow("activated, blank on OK") << true << int(Qt::Key_Space) << true << true;
    QTest::newRow("activated, Escape") << true << int(Qt::Key_Escape) << false << true;
}

void TestAlarmsPage::ringingWindowCloses()
{
    QFETCH(bool, activated);
    QFETCH(int, key);
    QFETCH(bool, onOk);
    QFETCH(bool, closes);

    Fixture f;
    QVERIFY(f.show());
    f.add(QTime(7, 0, 30), true);
    f.tick(on10March(7, 0, 30));
    QPointer<alarms::RingingWindow> window = f.page->ringingWindows().value(0);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    if (activated) {
        // A click beside the button, on the window's text.
        QTest::mouseClick(window->findChild<QLabel *>(QStringLiteral("alarmTime")), Qt::LeftButton);
        QVERIFY(window->acceptsFocus());
        QVERIFY(!window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QTRY_VERIFY(window->okButton()->hasFocus());
    }
    if (key)
        QTest::keyClick(onOk ? static_cast<QWidget *>(window->okButton()) : window.data(), Qt::Key(key));
    QCoreApplication::processEvents();
    QCOMPARE(f.page->ringingWindows().isEmpty(), closes);
    if (closes)
        QTRY_VERIFY(window.isNull());
}

// A day's suspend with a thousand entries: one window listing a screenful of them and how
// many more, one notification, one beep.
void TestAlarmsPage::clockJumpRingsOneWindow()
{
    Fixture f;
    QVERIFY(f.show());
    QSignalSpy rang(f.page.get(), &AlarmsPage::rang);
    constexpr int kEntries = 1000;
    for (int i = 0; i < kEntries; ++i)
        f.add(QTime(0, 0).addSecs(i * 86), true);
    f.tick(QDateTime(QDate(2026, 3, 11), QTime(7, 0)));

    QCOMPARE(rang.count(), kEntries);
    QCOMPARE(f.page->ringingWindows().size(), 1);
    QCOMPARE(f.beeps, 1);
    alarms::RingingWindow *window = f.page->ringingWindows().first();
    const QStringList lines = window->findChild<QLabel *>(QStringLiteral("alarmTime"))->text().split(u'\n');
    QVERIFY2(lines.size() > 1 && lines.size() < 100, qPrintable(QString::number(lines.size())));
    QCOMPARE(lines.last(), QStringLiteral("и ещё %1").arg(kEntries - (lines.size() - 1)));
    QVERIFY(window->sizeHint().height() <= window->screen()->availableGeometry().height());
    // In the order the clock passed them: from 07:00 on the 10th round to 07:00 on the 11th.
    QCOMPARE(lines.first(), QStringLiteral("07:01:24/01.01.2004/Y/"));

    QCOMPARE(f.desktop.notifications.size(), 1);
    QCOMPARE(f.desktop.notifications.first().first, QStringLiteral("Будильник"));
    const QStringList shown = f.desktop.notifications.first().second.split(u'\n');
    QCOMPARE(shown.size(), 10);
    QCOMPARE(shown.first(), QStringLiteral("07:01:24"));
    QCOMPARE(shown.last(), QStringLiteral("и ещё 991"));
}

// Each ring's window is a title bar's height down and right of the last one still open,
// and with room beside the main window none covers it.
void TestAlarmsPage::ringingWindowsCascadeBesideTheMainWindow()
{
    Fixture f;
    f.window.move(0, 0);
    QVERIFY(f.show());
    const QRect available = f.window.screen()->availableGeometry();
    QVERIFY(available.width() > f.window.frameGeometry().width() + 300);
    for (int i = 0; i < 3; ++i)
        f.add(QTime(7, 10 * (i + 1)), true);
    for (int i = 0; i < 3; ++i)
        f.tick(on10March(7, 10 * (i + 1)));
    const QList<alarms::RingingWindow *> windows = f.page->ringingWindows();
    QCOMPARE(windows.size(), 3);
    for (alarms::RingingWindow *window : windows) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(!window->frameGeometry().intersects(f.window.frameGeometry()));
        QVERIFY(available.contains(window->frameGeometry()));
    }
    const int step = windows[1]->frameGeometry().top() - windows[0]->frameGeometry().top();
    QVERIFY(step > 0);
    QCOMPARE(windows[1]->frameGeometry().topLeft() - windows[0]->frameGeometry().topLeft(), QPoint(step, step));
    QCOMPARE(windows[2]->frameGeometry().topLeft() - windows[1]->frameGeometry().topLeft(), QPoint(step, step));

    // Closing the newest: the next one takes its place after the last still open.
    const QPoint second = windows[1]->frameGeometry().topLeft();
    windows[2]->close();
    windows[1]->close();
    f.add(QTime(8, 0), true);
    f.tick(on10March(8, 0));
    QCOMPARE(f.page->ringingWindows().last()->frameGeometry().topLeft(), second);
}

// The list as Add and Delete leave it is in the file, one entry per line, and a page made
// later reads it back whole: the same lines, ringing the same.
void TestAlarmsPage::listFileRoundTrip()
{
    WorkingFolder folder;
    {
        Fixture f;
        f.page->reload();
        f.add(QTime(6, 0), true);
        f.add(QTime(6, 30), false);
        f.add(QTime(7, 0), true);
        QCOMPARE(folder.read(),
                 QByteArray("06:00:00/01.01.2004/Y/\r\n06:30:00/01.01.2004/N/\r\n07:00:00/01.01.2004/Y/\r\n"));
        QVERIFY(f.show());
        f.clickItem(0);
        f.w.SpeedButton8->click();
        QCOMPARE(folder.read(), QByteArray("06:30:00/01.01.2004/N/\r\n07:00:00/01.01.2004/Y/\r\n"));
        f.clickItem(1);
        f.w.SpeedButton8->click();
        f.clickItem(0);
        f.w.SpeedButton8->click();
        QCOMPARE(folder.read(), QByteArray());
        f.add(QTime(6, 30), false);
        f.add(QTime(7, 0), true);
        f.w.SpeedButton7->click();
        QVERIFY(f.log.isEmpty());
    }
    Fixture f;
    QSignalSpy rang(f.page.get(), &AlarmsPage::rang);
    f.page->reload();
    QCOMPARE(f.items(), QStringList({"06:30:00/01.01.2004/N/", "07:00:00/01.01.2004/Y/", "07:00:00/01.01.2004/Y/"}));
    QCOMPARE(f.page->schedule().size(), 2);
    QVERIFY(f.log.isEmpty());
    f.tick(QDateTime(QDate(2026, 3, 11), QTime(7, 0)));
    QCOMPARE(rang.count(), 1);
    QCOMPARE(f.page->ringingWindows().size(), 1);
}

void TestAlarmsPage::missingListFile()
{
    WorkingFolder folder;
    Fixture f;
    f.add(QTime(5, 0), true); // before the load: not written
    QCOMPARE(folder.read(), QByteArray("(missing)"));
    QCOMPARE(f.log, QStringList{kNotSaved});
    f.log.clear();
    f.page->reload();
    QCOMPARE(f.items(), QStringList());
    QCOMPARE(f.page->schedule().size(), 0);
    QVERIFY(f.log.isEmpty());
    f.add(QTime(6, 0), true);
    QCOMPARE(folder.read(), QByteArray("06:00:00/01.01.2004/Y/\r\n"));
    QVERIFY(f.log.isEmpty());
}

// A file that cannot be replaced (read-only) keeps what it held; every failed save is one
// line in the error log.
void TestAlarmsPage::failedSaveIsLogged()
{
    WorkingFolder folder;
    const QByteArray bytes = "07:00:00/01.01.2004/Y/\r\n";
    QVERIFY(folder.write(bytes));
    QVERIFY(QFile::setPermissions(folder.dir.filePath(kAlarmsFile), QFile::ReadOwner | QFile::ReadGroup));
    Fixture f;
    f.page->reload();
    f.add(QTime(8, 0), true);
    f.add(QTime(9, 0), true);
    QCOMPARE(f.items().size(), 3);
    const QString line = QStringLiteral("Ошибка в записи файла: \"ALARMS.mvk\" — файл только для чтения");
    QCOMPARE(f.log, QStringList({line, line}));
    QCOMPARE(folder.read(), bytes);
}

void TestAlarmsPage::foreignLinesInListFile_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("words") << QByteArray("wake up at 7");
    QTest::newRow("no closing slash") << QByteArray("07:15:00/01.01.2004/Y");
    QTest::newRow("small flag") << QByteArray("07:15:00/01.01.2004/y/");
    QTest::newRow("text after the entry") << QByteArray("07:15:00/01.01.2004/Y/x");
    QTest::newRow("hour out of range") << QByteArray("25:15:00/01.01.2004/Y/");
    QTest::newRow("one-digit hour") << QByteArray("7:15:00/01.01.2004/Y/");
    QTest::newRow("no seconds") << QByteArray("07:15/01.01.2004/Y/");
    QTest::newRow("no date") << QByteArray("07:15:00//Y/");
    QTest::newRow("blanks around") << QByteArray(" 07:15:00/01.01.2004/Y/ ");
}

// A line that is no entry Add could have made stays as it stands, never rings, and is
// named once in the error log; the good lines around it ring.
void TestAlarmsPage::foreignLinesInListFile()
{
    QFETCH(QByteArray, line);
    WorkingFolder folder;
    const QByteArray bytes = "07:00:00/01.01.2004/Y/\r\n" + line + "\r\n07:30:00/01.01.2004/Y/\r\n";
    QVERIFY(folder.write(bytes));
    Fixture f;
    QSignalSpy rang(f.page.get(), &AlarmsPage::rang);
    f.page->reload();
    QCOMPARE(f.items(), QStringList({"07:00:00/01.01.2004/Y/", QString::fromLatin1(line), "07:30:00/01.01.2004/Y/"}));
    QCOMPARE(f.log, QStringList{QStringLiteral("Строка 2 файла \"ALARMS.mvk\" не будильник: она не звонит")});
    QCOMPARE(f.page->schedule().size(), 2);
    f.tick(on10March(7, 45));
    QCOMPARE(rang.count(), 1); // 07:30 only: 07:00 had passed at the start
    QCOMPARE(folder.read(), bytes);
}

void TestAlarmsPage::manyForeignLinesAreCounted()
{
    WorkingFolder folder;
    QByteArray bytes;
    for (int i = 0; i < 25; ++i)
        bytes += "?\r\n";
    QVERIFY(folder.write(bytes));
    Fixture f;
    f.page->reload();
    QCOMPARE(f.items().size(), 25);
    QCOMPARE(f.log.size(), 12);
    QCOMPARE(f.log.at(9), QStringLiteral("Строка 10 файла \"ALARMS.mvk\" не будильник: она не звонит"));
    QCOMPARE(f.log.at(10), QStringLiteral("И ещё 15 строк файла \"ALARMS.mvk\" не будильники"));
    // Not one alarm in it: some other file under this name, never written over.
    QCOMPARE(f.log.at(11), QStringLiteral("Файл \"ALARMS.mvk\" не список будильников: он не перезаписывается"));
}

void TestAlarmsPage::refusedListFileIsNeverOverwritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("past the capacity") << "large"
                                       << "Text exceeds memo capacity.";
    QTest::newRow("a line too long") << "long line"
                                     << "Text exceeds memo capacity.";
    QTest::newRow("unreadable") << "unreadable"
                                << "Cannot open file ALARMS.mvk — нет прав доступа.";
}

// A file the page refused stays as it is: the list stays empty, and no later Add or Delete
// replaces the file with this run's list; the log says so once.
void TestAlarmsPage::refusedListFileIsNeverOverwritten()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    WorkingFolder folder;
    QByteArray bytes = "07:00:00/01.01.2004/Y/\r\n";
    if (kind == QLatin1String("long line"))
        bytes += QByteArray(20000, 'x') + "\r\n";
    QVERIFY(folder.write(bytes));
    if (kind == QLatin1String("large"))
        QVERIFY(QFile::resize(folder.dir.filePath(kAlarmsFile), widgets::Memo::kDefaultCapacity + 1));
    const QByteArray before = folder.read();

    Fixture f;
    if (kind == QLatin1String("unreadable"))
        f.desktop.unreadable.insert(kAlarmsFile);
    f.page->reload();
    QCOMPARE(f.desktop.errors, QStringList{error});
    QCOMPARE(f.items(), QStringList());
    QCOMPARE(f.page->schedule().size(), 0);
    f.add(QTime(8, 0), true);
    f.add(QTime(9, 0), false);
    QVERIFY(f.show());
    f.clickItem(0);
    f.w.SpeedButton8->click();
    QCOMPARE(f.items(), QStringList{"09:00:00/01.01.2004/N/"});
    QCOMPARE(f.log, QStringList{kNotSaved});
    QVERIFY(folder.read() == before);
}

void TestAlarmsPage::notAListIsNeverOverwritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("line");
    const QString notAFile = QStringLiteral("Файл \"ALARMS.mvk\" не читается — ");
    QTest::newRow("a folder") << "folder" << notAFile + QStringLiteral("на месте файла папка");
    QTest::newRow("a FIFO") << "fifo" << notAFile + QStringLiteral("это не обычный файл");
    QTest::newRow("a link to a device") << "device" << notAFile + QStringLiteral("это не обычный файл");
    QTest::newRow("text without an alarm")
        << "text" << QStringLiteral("Файл \"ALARMS.mvk\" не список будильников: он не перезаписывается");
    QTest::newRow("a zero byte inside a line")
        << "zero"
        << QStringLiteral("Файл \"ALARMS.mvk\" содержит нулевые байты: он показан с «?» на их месте и не "
                          "перезаписывается");
    QTest::newRow("a binary file starting with a zero byte")
        << "binary"
        << QStringLiteral("Файл \"ALARMS.mvk\" содержит нулевые байты: он показан с «?» на их месте и "
                          "не перезаписывается");
}

// Something at the list's name that is not a list the page wrote is said at start, once,
// and Add never replaces it.
void TestAlarmsPage::notAListIsNeverOverwritten()
{
    QFETCH(QString, kind);
    QFETCH(QString, line);
    WorkingFolder folder;
    const QByteArray name = QFile::encodeName(folder.dir.filePath(kAlarmsFile));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(folder.dir.path()).mkdir(kAlarmsFile));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else if (kind == QLatin1String("device"))
        QCOMPARE(::symlink("/dev/null", name.constData()), 0);
    else if (kind == QLatin1String("text"))
        QVERIFY(folder.write("Купить хлеб\r\nПозвонить\r\n"));
    else if (kind == QLatin1String("zero"))
        QVERIFY(folder.write(
            QByteArray("07:00:00/01.01.2004/Y/\r\n07:30\0:00/01.01.2004/Y/\r\n08:00:00/01.01.2004/Y/\r\n", 73)));
    else
        QVERIFY(folder.write(QByteArray(1, '\0') + QByteArray("ab\0cd\r\n", 7).repeated(9000)));
    QFileInfo info(QString::fromLocal8Bit(name));
    const QByteArray before = info.isFile() ? folder.read() : QByteArray();

    Fixture f;
    f.page->reload();
    QCOMPARE(f.log.count(line), 1);
    f.add(QTime(8, 0), true);
    f.add(QTime(9, 0), true);

    QCOMPARE(f.log.count(line), 1);
    QCOMPARE(f.log.count(kNotSaved), 0);
    QCOMPARE(f.desktop.errors, QStringList());
    if (info.isFile())
        QCOMPARE(folder.read(), before);
    else
        QCOMPARE(QFileInfo(QString::fromLocal8Bit(name)).isFile(), false);
}

void TestAlarmsPage::listFileOfAnotherLocale_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("reader");
    QTest::newRow("US read in Russia") << "en_US"
                                       << "ru_RU";
    QTest::newRow("Russia read in the US") << "ru_RU"
                                           << "en_US";
    QTest::newRow("Britain read in the US") << "en_GB"
                                            << "en_US";
    QTest::newRow("Germany read in Japan") << "de_DE"
                                           << "ja_JP";
}

// A list saved under one locale's formats and read under another rings at the times it was
// made for, and shows as it was written.
void TestAlarmsPage::listFileOfAnotherLocale()
{
    QFETCH(QString, writer);
    QFETCH(QString, reader);
    WorkingFolder folder;
    QStringList written;
    {
        Fixture f{QLocale(writer)};
        f.page->reload();
        f.add(QTime(7, 30), true);
        f.add(QTime(19, 45, 10), true);
        f.add(QTime(8, 0), false);
        written = f.items();
    }
    Fixture f{QLocale(reader)};
    QSignalSpy rang(f.page.get(), &AlarmsPage::rang);
    f.page->reload();
    QCOMPARE(f.items(), written);
    QVERIFY(f.log.isEmpty());
    f.tick(on10March(7, 29, 59));
    f.tick(on10March(7, 30));
    QCOMPARE(rang.count(), 1);
    f.tick(on10March(19, 45, 9));
    f.tick(on10March(19, 45, 10));
    QCOMPARE(rang.count(), 2);
    f.tick(on10March(23, 0));
    QCOMPARE(rang.count(), 2);
}

QTEST_MAIN(TestAlarmsPage)
#include "tst_alarms_page.moc"
