// The About page inside the real window: its captions at the window's default size, the
// logo's texts for assistive tools, and the reload's reset of the animation step in the
// middle of an animation.

#include "support/window_fixture.h"

#include "about/about_page.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

class TestAboutWindow : public QObject {
    Q_OBJECT

private slots:
    void captionsSeenWhole_data();
    void captionsSeenWhole();
    void logoForAssistiveTools();
    void pageFormsFollowFirstFrame_data();
    void pageFormsFollowFirstFrame();
    void pageLooksFollowFirstFrame();
    void authorNameInTheMadeForm();
    void reloadDuringRiseStillEnds_data();
    void reloadDuringRiseStillEnds();
};

void TestAboutWindow::captionsSeenWhole_data()
{
    QTest::addColumn<QString>("label");
    for (const char *name : {"version", "logo_label", "name", "Label_site", "Label_mail"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestAboutWindow::captionsSeenWhole()
{
    QFETCH(QString, label);
    WindowFixture f;
    Tmainf &window = f.show();
    QCOMPARE(window.size(), QSize(354, 411));
    window.command(QStringLiteral("Action5_1"))->trigger();
    auto *page = f.child("TabSheet_ABOUT");
    QVERIFY(page->isVisible());
    auto *control = page->findChild<QLabel *>(label);
    QVERIFY(control);
    QVERIFY(!control->text().isEmpty());
    // The text as drawn fits the label, and the label lies inside the page and its frame.
    const QFontMetrics metrics(control->font());
    QVERIFY2(metrics.horizontalAdvance(control->text()) <= control->width(),
             qPrintable(QStringLiteral("%1 px of text in %2 px")
                            .arg(metrics.horizontalAdvance(control->text()))
                            .arg(control->width())));
    QVERIFY2(metrics.height() <= control->height() + 4, qPrintable(QString::number(metrics.height())));
    QVERIFY(page->rect().contains(control->geometry()));
    if (label != QLatin1String("version")) {
        QVERIFY(f.child("llllllllll")->geometry().contains(control->geometry()));
    }
}

void TestAboutWindow::logoForAssistiveTools()
{
    WindowFixture f;
    f.create();
    auto *logo = f.child<QLabel>("LOGO");
    QCOMPARE(logo->accessibleName(), QStringLiteral("Логотип Mirvak"));
    QVERIFY(logo->toolTip().contains(QLatin1String("logo.ico")));
    // The picture is part of the page's look, made once the window's first frame is out.
    f.show();
    QTRY_VERIFY(!logo->pixmap().isNull());
    auto *timer = f.window->findChild<QTimer *>(QStringLiteral("Timer_JOKE"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 35);
    QVERIFY(!timer->isActive());
}

// The first frame shows the notepad only: every other page makes its form (and its look)
// once that frame is out, without being shown; until then the page is there without its
// controls, and the start-up reload has left what it read in the page.
void TestAboutWindow::pageFormsFollowFirstFrame_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    const char *const rows[][2] = {
        {"TabSheet__LINKS", "links"},
        {"TabSheet_HELP", "memo_help"},
        {"TabSheet_ORG", "Memo1"},
        {"TabSheet_BUFER", "bufer"},
        {"TabSheet_KALK", "kalk"},
        {"TabSheet_BUDIL", "LBB"},
        {"TabSheet9", "RadioButton4"},
        {"TabSheet1", "note_safe_file_path"},
        {"TabSheet2", "errors"},
        {"TabSheet3", "config"},
        {"tin", "rash"},
        {"TabSheet_ABOUT", "LOGO"},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestAboutWindow::pageFormsFollowFirstFrame()
{
    QFETCH(QString, page);
    QFETCH(QString, control);
    WindowFixture f;
    // Made as the program makes it: nothing waits for the first frame yet.
    f.window = std::make_unique<Tmainf>();
    QVERIFY(f.window->findChild<QWidget *>(page));
    QVERIFY(!f.window->findChild<QWidget *>(control));

    f.show();
    QTRY_VERIFY(f.window->findChild<QWidget *>(control));
    QVERIFY(!f.window->findChild<QWidget *>(page)->isVisible());
}

// The looks come with the forms: the About page's logo and caption font, the calculator's
// display font and the help banner's font.
void TestAboutWindow::pageLooksFollowFirstFrame()
{
    WindowFixture f;
    f.window = std::make_unique<Tmainf>();
    f.show();
    // The window makes the forms one a pass of the event loop.
    QTRY_VERIFY(f.child<QLabel>("LOGO") && f.child<QWidget>("kalk") && f.child<QWidget>("memo_help"));
    auto *logo = f.child<QLabel>("LOGO");
    QTRY_VERIFY(!logo->pixmap().isNull());
    QCOMPARE(logo->size(), QSize(32, 32));
    QVERIFY(!f.child<QLabel>("name")->text().isEmpty());
    QCOMPARE(f.child<QLabel>("logo_label")->font().pixelSize(), 24);
    auto *display = f.child<QWidget>("kalk");
    QCOMPARE(display->font().pixelSize(), 16);
    QVERIFY(display->font().bold());
    QCOMPARE(f.child<QWidget>("memo_help")->font().pixelSize(), 10);
    QVERIFY(!f.child<QWidget>("TabSheet_ABOUT")->isVisible());
}

void TestAboutWindow::reloadDuringRiseStillEnds_data()
{
    QTest::addColumn<int>("ticksBefore");
    QTest::newRow("falling") << 15;
    QTest::newRow("just turned") << 24;
    QTest::newRow("rising") << 30;
}

void TestAboutWindow::reloadDuringRiseStillEnds()
{
    QFETCH(int, ticksBefore);
    WindowFixture f;
    Tmainf &window = f.show();
    window.command(QStringLiteral("Action5_1"))->trigger();
    about::AboutPage &page = window.aboutPage();
    auto *logo = f.child<QLabel>("LOGO");
    // The ticks come from the test, one by one; the timer only says whether it runs.
    page.LOGOClick();
    for (int i = 0; i < ticksBefore; ++i)
        page.Timer_JOKETimer();
    window.command(QStringLiteral("RESTART"))->trigger();
    QCOMPARE(page.jokeState().joke_step, 1);
    for (int ticks = 0; page.timer()->isActive(); ++ticks) {
        QVERIFY2(ticks < 2000, "the logo never came home");
        page.Timer_JOKETimer();
    }
    QVERIFY(logo->y() < 25 && logo->y() > 0);
    QCOMPARE(QFileInfo(f.path(QStringLiteral("logo.ico"))).size(), 40830);
}

// The About page's form, made after the first frame, names the author the build was
// configured with.
void TestAboutWindow::authorNameInTheMadeForm()
{
    WindowFixture f;
    f.window = std::make_unique<Tmainf>();
    QVERIFY2(!f.child("name"), "the form was made before the first frame");
    f.window->ensurePages();
    QVERIFY(f.child<QLabel>("name"));
    QCOMPARE(f.child<QLabel>("name")->text(), QStringLiteral(MIRVAK_AUTHOR_NAME));
}

QTEST_MAIN(TestAboutWindow)
#include "tst_about_window.moc"
