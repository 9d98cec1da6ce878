#include <QtTest>
class TestAlarmsPage : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TestAlarmsPage)
#include "tst_alarms_page.moc"
