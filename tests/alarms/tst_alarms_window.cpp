// The Alarms page inside the real window: the form's controls as the page sets them up,
// the reload that leaves the page alone, and the clock's alarm command that rings it.

#include "support/window_fixture.h"

#include "alarms/alarms_page.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

class TestAlarmsWindow : public QObject {
    Q_OBJECT

private slots:
    void formControls();
    void reloadLeavesThePageAlone();
    void clockRingsAnEntry();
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
    const QList<QDialog *> windows = page.ringingWindows();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows.first()->parentWidget(), f.window.get());
    QCOMPARE(windows.first()->windowTitle(), QStringLiteral("Будильник"));
}

QTEST_MAIN(TestAlarmsWindow)
#include "tst_alarms_window.moc"
