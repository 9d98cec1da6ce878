// The alarms page's form waits for the window's first frame, yet the start-up's state is
// the page's before then: the alarm list read from its file, an alarm that rings on the
// clock's tick. The window made as the program makes it holds no form; what the start-up
// and the clock did shows in the form once ensurePages() makes it.

#include "support/window_fixture.h"

#include "alarms/alarms_page.h"
#include "alarms/ringing_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

namespace {

// Reads (or does) something through the window and says what it found.
using Step = std::function<QString(Tmainf &)>;

QString listTexts(Tmainf &window)
{
    auto *list = window.findChild<QListWidget *>(QStringLiteral("LBB"));
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts.join(u'|');
}

} // namespace

Q_DECLARE_METATYPE(Step)

class TestAlarmsStart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void stateBeforeTheForm_data();
    void stateBeforeTheForm();
};

void TestAlarmsStart::stateBeforeTheForm_data()
{
    QTest::addColumn<QByteArray>("alarmsFile"); // ALARMS.mvk as the start finds it; null: none
    QTest::addColumn<QString>("control");       // a control of the page's form
    QTest::addColumn<Step>("before");           // runs before the form exists
    QTest::addColumn<QString>("expectedBefore");
    QTest::addColumn<Step>("after"); // reads the form made afterwards
    QTest::addColumn<QString>("expectedAfter");

    // The middle line is "подъём" in code page 1251: no entry, so it never rings.
    QTest::newRow("alarms: the list read at start-up")
        << QByteArray("06:15:30/01.01.2004/Y/\r\n\xef\xee\xe4\xfa\xb8\xec\r\n07:00:00/01.01.2004/N/\r\n") << "LBB"
        << Step([](Tmainf &w) { return QString::number(w.alarmsPage().schedule().size()); }) << "1" << Step(listTexts)
        << QStringLiteral("06:15:30/01.01.2004/Y/|подъём|07:00:00/01.01.2004/N/");

    // The clock ticks from the start: an entry of the file rings while the page has no form.
    const QTime soon = QTime::currentTime().addSecs(3);
    const QString entry = QTime(soon.hour(), soon.minute(), soon.second()).toString(QStringLiteral("HH:mm:ss"))
                          + QStringLiteral("/01.01.2004/Y/");
    QTest::newRow("alarms: an entry of the file rings before the form")
        << (entry.toLatin1() + "\r\n") << "LBB" << Step([](Tmainf &w) {
               QSignalSpy rang(&w.alarmsPage(), &alarms::AlarmsPage::rang);
               if (!QTest::qWaitFor([&] { return rang.count() > 0; }, 8000))
                   return QStringLiteral("silent");
               const QList<alarms::RingingWindow *> windows = w.alarmsPage().ringingWindows();
               if (windows.size() != 1)
                   return QStringLiteral("%1 windows").arg(windows.size());
               QStringList shown;
               for (QLabel *label : windows.first()->findChildren<QLabel *>())
                   shown << label->text();
               return shown.join(u'|');
           })
        << entry << Step(listTexts) << entry;
}

void TestAlarmsStart::stateBeforeTheForm()
{
    QFETCH(QByteArray, alarmsFile);
    QFETCH(QString, control);
    QFETCH(Step, before);
    QFETCH(QString, expectedBefore);
    QFETCH(Step, after);
    QFETCH(QString, expectedAfter);

    WindowFixture f;
    if (!alarmsFile.isNull())
        f.write(QStringLiteral("ALARMS.mvk"), alarmsFile);
    // Made as the program makes it: the forms wait for a first frame that never comes here.
    f.window = std::make_unique<Tmainf>();
    const QByteArray name = control.toLatin1();
    QVERIFY2(!f.child(name.constData()), "the form is made at the window's start");

    QCOMPARE(before(*f.window), expectedBefore);
    QVERIFY2(!f.child(name.constData()), "reading the page's state made its form");

    f.window->ensurePages();
    QVERIFY(f.child(name.constData()));
    QCOMPARE(after(*f.window), expectedAfter);
    QVERIFY(f.desktop.errors.isEmpty());
}

QTEST_MAIN(TestAlarmsStart)
#include "tst_alarms_start.moc"
