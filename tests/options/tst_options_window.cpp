// The option pages in the real window: how they start, F5 after a mode chosen on the
// Options page bringing back both bars as the user sees them, and a mode change that
// leaves the window's layout at rest afterwards.

#include "support/window_fixture.h"

#include "options/install_page.h"
#include "platform/paths.h"
#include "widgets/memo.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>

namespace {

// True only when both bars count as shown within the memo itself and lines do not wrap;
// isVisibleTo makes the answer independent of whether the window is on screen.
bool showsBothBars(widgets::Memo *memo)
{
    return memo->verticalScrollBar()->isVisibleTo(memo) && memo->horizontalScrollBar()->isVisibleTo(memo)
           && memo->lineWrapMode() == QPlainTextEdit::NoWrap;
}

} // namespace

// Each test builds its own WindowFixture, so no window state carries from one test to the next.
class TestOptionsWindow : public QObject {
    Q_OBJECT

private slots:
    void optionPagesAtStart();
    void reloadAfterAModeBringsBackBothBars_data();
    void reloadAfterAModeBringsBackBothBars();
    void modeChangeLeavesLayoutAtRest();
};

void TestOptionsWindow::optionPagesAtStart()
{
    WindowFixture f;
    f.show();
    QVERIFY(f.child<QRadioButton>("RadioButton4")->isChecked());
    QVERIFY(!f.child<QCheckBox>("cb_1")->isChecked());
    QVERIFY(!f.child<QCheckBox>("cb_2")->isEnabled());
    QVERIFY(!f.child<QCheckBox>("cb_3")->isChecked());
    QVERIFY(f.child<widgets::Memo>("config")->isReadOnly());
    QVERIFY(f.child<widgets::Memo>("config")->text().isEmpty());
    QVERIFY(!f.child<QPushButton>("configRL")->isEnabled());
    // The expected script is built from the current working directory, so this comparison depends
    // on where the test runs.
    QCOMPARE(f.child<widgets::Memo>("rash")->text(),
             options::InstallPage::defaultScript(platform::startCommand(), QDir::currentPath()));
    QCOMPARE(f.child<QLineEdit>("eln")->text(), QStringLiteral("Mirvak"));
    // The caption-less buttons say what they do to a screen reader and under the mouse.
    for (const char *name : {"si1", "si2"}) {
        auto *button = f.child<QAbstractButton>(name);
        QVERIFY(button->text().isEmpty());
        QVERIFY2(!button->accessibleName().isEmpty() && !button->toolTip().isEmpty(), name);
    }
}

// Each row names the mode button clicked before the reload; RadioButton4 is the mode checked at
// start.
void TestOptionsWindow::reloadAfterAModeBringsBackBothBars_data()
{
    QTest::addColumn<QString>("radio");
    QTest::newRow("Только горизонтальный") << QStringLiteral("RadioButton3");
    QTest::newRow("Без бегунков") << QStringLiteral("RadioButton1");
}

void TestOptionsWindow::reloadAfterAModeBringsBackBothBars()
{
    QFETCH(QString, radio);
    WindowFixture f;
    f.show();
    // The user goes to the interface settings, chooses a mode there and presses F5.
    f.window->command(QStringLiteral("Action4_1"))->trigger();
    f.child<QTabWidget>("PageControl1")->setCurrentWidget(f.child("TabSheet9"));
    f.child<QRadioButton>(radio.toLatin1().constData())->click();
    // The hidden notepad shows the chosen mode took effect, so the checks after RESTART prove the
    // reload undid it.
    QVERIFY(!f.child<widgets::Memo>("note")->isVisible());
    f.window->command(QStringLiteral("RESTART"))->trigger();

    QVERIFY(f.child<QRadioButton>("RadioButton4")->isChecked());
    QVERIFY(f.child<widgets::Memo>("note")->isVisible());
    for (const char *name : {"note", "links", "bufer"})
        QVERIFY2(showsBothBars(f.child<widgets::Memo>(name)), name);
    // The reload must not have reported any error through the fixture's desktop.
    QVERIFY(f.desktop.errors.isEmpty());
}

void TestOptionsWindow::modeChangeLeavesLayoutAtRest()
{
    WindowFixture f;
    f.show();
    f.window->command(QStringLiteral("Action4_1"))->trigger();
    f.child<QTabWidget>("PageControl1")->setCurrentWidget(f.child("TabSheet9"));
    f.child<QRadioButton>("RadioButton2")->click();
    f.child<QRadioButton>("RadioButton3")->click();
    // Lets the layout work caused by the two mode changes finish before anything is counted.
    QTest::qWait(100);

    // Counts LayoutRequest events and returns false, so the events still reach the widgets and the
    // layout behaves as usual.
    struct LayoutCounter : QObject {
        int requests = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::LayoutRequest)
                ++requests;
            return false;
        }
    } counter;
    // Installed only after the first wait, so requests from the mode changes themselves are not
    // counted.
    for (QWidget *w : {f.window->centralWidget(), static_cast<QWidget *>(f.window.get())})
        w->installEventFilter(&counter);
    QTest::qWait(100);
    // Delivers any queued LayoutRequest; a count of zero after this means the layout no longer
    // asks for itself again.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(counter.requests, 0);
}

QTEST_MAIN(TestOptionsWindow)
#include "tst_options_window.moc"
