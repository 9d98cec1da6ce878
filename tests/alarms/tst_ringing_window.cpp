// The ring's window as assistive tools see it: an alert that announces itself when it is
// shown, while it still takes neither the keyboard nor a default button.

#include "alarms/ringing_window.h"
#include "widgets/accessible_role.h"

#include <QAccessible>
#include <QPushButton>
#include <QtTest>

namespace {

// The alerts announced while a test runs, by window.
QList<QWidget *> &announced()
{
    static QList<QWidget *> alerts;
    return alerts;
}

void recordAlert(QWidget *widget) { announced().append(widget); }

qsizetype alertsFor(QWidget *widget) { return announced().count(widget); }

} // namespace

class TestRingingWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void isAnAlertNamedAfterItsTitle();
    void announcedOnceWhenShown();
};

void TestRingingWindow::init()
{
    announced().clear();
    widgets::setAlertObserver(recordAlert);
}

void TestRingingWindow::cleanup() { widgets::setAlertObserver(nullptr); }

void TestRingingWindow::isAnAlertNamedAfterItsTitle()
{
    alarms::RingingWindow window({QStringLiteral("07:30:00/01.01.2004/Y/")});
    QAccessibleInterface *described = QAccessible::queryAccessibleInterface(&window);
    QVERIFY(described);
    QCOMPARE(described->role(), QAccessible::AlertMessage);
    QCOMPARE(described->text(QAccessible::Name), QStringLiteral("Будильник"));
    // What it says is among its parts: the line of the entry and the OK button.
    QStringList parts;
    for (int i = 0; i < described->childCount(); ++i)
        parts << described->child(i)->text(QAccessible::Name);
    QVERIFY2(parts.contains(QStringLiteral("07:30:00/01.01.2004/Y/")), qPrintable(parts.join(u'|')));
    QVERIFY2(parts.contains(QStringLiteral("OK")), qPrintable(parts.join(u'|')));
}

void TestRingingWindow::announcedOnceWhenShown()
{
    QWidget typing;
    typing.show();
    QVERIFY(QTest::qWaitForWindowExposed(&typing));
    auto *window = new alarms::RingingWindow({QStringLiteral("07:30:00/01.01.2004/Y/")}, &typing);
    QCOMPARE(alertsFor(window), qsizetype(0));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(alertsFor(window), qsizetype(1));
    // Everything it was before: shown without activation, OK neither default nor focused.
    QVERIFY(window->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(!window->acceptsFocus());
    QVERIFY(!window->okButton()->isDefault());
    QCOMPARE(window->okButton()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(QAccessible::queryAccessibleInterface(window)->role(), QAccessible::AlertMessage);
    // Hidden and shown again by the program (a desktop switch is the platform's own
    // show): one more announcement.
    window->hide();
    window->show();
    QCOMPARE(alertsFor(window), qsizetype(2));
    window->close();
}

QTEST_MAIN(TestRingingWindow)
#include "tst_ringing_window.moc"
