// The Alarms page inside the real window: the form's controls as the page sets them up,
// the reload that leaves the page alone, and the clock's alarm command that rings it.

#include "support/window_fixture.h"

#include "alarms/alarms_page.h"
#include "alarms/ringing_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

class TestAlarmsWindow : public QObject {
    Q_OBJECT

private slots:
    void formControls();
    void reloadLeavesThePageAlone();
    void clockRingsAnEntry();
    void listReadAtStartOnly();
    void listNotReadAfterAFailedStart();
};

void TestAlarmsWindow::formControls()
{
    WindowFixture f;
    f.create();
    auto *t1 = f.child<QTimeEdit>("t1");
    auto *d1 = f.child<QDateEdit>("d1");
    auto *LBB = f.child<QListWidget>("LBB");
    QCOMPARE(t1->text(), QStringLiteral("00:00:00"));
    QCOMPARE(d1->text(), QStringLiteral("01.01.2004"));
    QVERIFY(!d1->isEnabled());
    QVERIFY(!f.child<QCheckBox>("c1")->isChecked());
    QCOMPARE(LBB->count(), 0);
    for (QWidget *w : {static_cast<QWidget *>(t1), static_cast<QWidget *>(d1), static_cast<QWidget *>(LBB)})
        QCOMPARE(w->palette().color(QPalette::Base), QColor(166, 202, 240));
    QCOMPARE(f.child<QToolButton>("SpeedButton7")->accessibleName(), QStringLiteral("Добавить будильник"));
    QCOMPARE(f.child<QToolButton>("SpeedButton8")->accessibleName(), QStringLiteral("Удалить будильник"));

    // The page's controls in their tab order: d1 (disabled, so Tab passes it), t1, c1,
    // the two buttons, the list.
    const QStringList page = {"d1", "t1", "c1", "SpeedButton7", "SpeedButton8", "LBB"};
    QStringList order;
    QWidget *w = d1;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && page.contains(w->objectName()))
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != d1);
    QCOMPARE(order, page);
}

void TestAlarmsWindow::reloadLeavesThePageAlone()
{
    WindowFixture f;
    f.show();
    f.window->command(QStringLiteral("Action3_1"))->trigger();
    auto *t1 = f.child<QTimeEdit>("t1");
    auto *c1 = f.child<QCheckBox>("c1");
    auto *LBB = f.child<QListWidget>("LBB");
    t1->setTime(QTime(6, 15, 30));
    c1->setChecked(true);
    f.child<QToolButton>("SpeedButton7")->click();
    t1->setTime(QTime(7, 0));
    c1->setChecked(false);
    f.child<QToolButton>("SpeedButton7")->click();
    LBB->item(0)->setSelected(true);
    QCOMPARE(t1->time(), QTime(6, 15, 30));
    t1->setTime(QTime(8, 45));

    f.window->command(QStringLiteral("RESTART"))->trigger();
    QCOMPARE(LBB->count(), 2);
    QCOMPARE(LBB->item(0)->text(), QStringLiteral("06:15:30/01.01.2004/Y/"));
    QCOMPARE(LBB->item(1)->text(), QStringLiteral("07:00:00/01.01.2004/N/"));
    QVERIFY(LBB->item(0)->isSelected());
    QCOMPARE(t1->time(), QTime(8, 45));
    QVERIFY(c1->isChecked());
    QCOMPARE(f.child<QDateEdit>("d1")->date(), QDate(2004, 1, 1));
    QCOMPARE(f.window->alarmsPage().schedule().size(), 1);
    QVERIFY(f.desktop.errors.isEmpty());
}

// The window's own clock, through its alarm command: an entry for the next seconds rings.
void TestAlarmsWindow::clockRingsAnEntry()
{
    WindowFixture f;
    f.show();
    alarms::AlarmsPage &page = f.window->alarmsPage();
    QSignalSpy rang(&page, &alarms::AlarmsPage::rang);
    const QTime at = QTime::currentTime().addSecs(2);
    f.child<QTimeEdit>("t1")->setTime(QTime(at.hour(), at.minute(), at.second()));
    f.child<QCheckBox>("c1")->setChecked(true);
    f.child<QToolButton>("SpeedButton7")->click();

    QTRY_COMPARE_WITH_TIMEOUT(rang.count(), 1, 6000);
    QCOMPARE(rang.at(0).at(0).toString(), at.toString(QStringLiteral("HH:mm:ss")));
    const QList<alarms::RingingWindow *> windows = page.ringingWindows();
    QCOMPARE(windows.size(), 1);
    // A window of its own, so that it shows while the main window is minimised.
    QVERIFY(windows.first()->isWindow());
    QCOMPARE(windows.first()->parentWidget(), nullptr);
    QCOMPARE(windows.first()->windowTitle(), QStringLiteral("Будильник"));
}

// The start-up reads "ALARMS.mvk" after the other files (its log lines come after theirs);
// F5 does not read it again, and Add rewrites it from the list on screen.
void TestAlarmsWindow::listReadAtStartOnly()
{
    WindowFixture f;
    // The middle line is "подъём" in code page 1251.
    const QByteArray wakeUp = "\xef\xee\xe4\xfa\xb8\xec";
    f.write(QStringLiteral("ALARMS.mvk"), "06:15:30/01.01.2004/Y/\r\n" + wakeUp + "\r\n07:00:00/01.01.2004/N/\r\n");
    f.show();
    auto *LBB = f.child<QListWidget>("LBB");
    QCOMPARE(LBB->count(), 3);
    QCOMPARE(LBB->item(1)->text(), QStringLiteral("подъём"));
    QCOMPARE(f.window->alarmsPage().schedule().size(), 1);
    const QStringList log = f.child<QPlainTextEdit>("errors")->toPlainText().split(u'\n');
    QCOMPARE(log.last(), QStringLiteral("Строка 2 файла \"ALARMS.mvk\" не будильник: она не звонит"));
    QCOMPARE(log.at(log.size() - 2), QStringLiteral("Не существует файла: \"LOGO HELP.hlp\""));

    f.write(QStringLiteral("ALARMS.mvk"), "23:00:00/01.01.2004/Y/\r\n");
    f.window->command(QStringLiteral("Action3_1"))->trigger();
    LBB->item(2)->setSelected(true);
    f.window->command(QStringLiteral("RESTART"))->trigger();
    QCOMPARE(LBB->count(), 3);
    QVERIFY(LBB->item(2)->isSelected());
    QCOMPARE(f.window->alarmsPage().schedule().size(), 1);

    f.child<QToolButton>("SpeedButton7")->click(); // the selected entry, read into the editor
    QCOMPARE(f.read(QStringLiteral("ALARMS.mvk")),
             "06:15:30/01.01.2004/Y/\r\n" + wakeUp + "\r\n07:00:00/01.01.2004/N/\r\n07:00:00/01.01.2004/N/\r\n");
}

// A start-up that fails before its last step (an unreadable start-up note) never reads
// the list: Add then keeps the file as the user left it.
void TestAlarmsWindow::listNotReadAfterAFailedStart()
{
    WindowFixture f;
    const QByteArray kept = "06:15:30/01.01.2004/Y/\r\n";
    f.write(QStringLiteral("ALARMS.mvk"), kept);
    f.write(QStringLiteral("NOTE.mvk"), "note\r\n");
    f.desktop.unreadable.insert(QStringLiteral("NOTE.mvk"));
    f.show();
    QCOMPARE(f.desktop.errors, QStringList{QStringLiteral("Cannot open file NOTE.mvk — нет прав доступа.")});
    auto *LBB = f.child<QListWidget>("LBB");
    QCOMPARE(LBB->count(), 0);
    f.child<QToolButton>("SpeedButton7")->click();
    QCOMPARE(LBB->count(), 1);
    QCOMPARE(f.read(QStringLiteral("ALARMS.mvk")), kept);
    QVERIFY(f.child<QPlainTextEdit>("errors")->toPlainText().endsWith(
        QStringLiteral("ALARMS.mvk не сохраняется: файл не был загружен")));
}

QTEST_MAIN(TestAlarmsWindow)
#include "tst_alarms_window.moc"
