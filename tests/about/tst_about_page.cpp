// The About page on its own, outside the window: the logo export, the animation driven by its
// timer, the links and their hover colours, as the mouse and the desktop see them.

#include "about/about_page.h"
#include "support/recording_desktop.h"
#include "widgets/look.h"

#include <QBuffer>
#include <QDir>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// The tests compare these exact values. Links start navy (see look()), turn red under the mouse,
// and the program name alternates red and black while it blinks, so any other shade in the page
// fails these tests.
const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// The page's controls, by their names in its form.
struct AboutControls {
    // The tests use these pointers without null checks, so they rely on the form having been made
    // before PageWidgets looks the controls up. Before that, each lookup gives null.
    QLabel *version = nullptr;
    QLabel *LOGO = nullptr;
    QLabel *logo_label = nullptr;
    QLabel *name = nullptr;
    QLabel *Label_site = nullptr;
    QLabel *Label_mail = nullptr;
};

// The page as the window lays it out: 346 × 362, its controls at their places.
struct PageWidgets {
    // The page is held by value, so every pointer below borrows from it and is invalid once the
    // PageWidgets is destroyed.
    about::AboutPage page;
    QLabel *version = nullptr;
    QFrame *outer = nullptr;
    QFrame *inner = nullptr;
    AboutControls widgets;

    // ensureLook() runs before the findChild lookups because a page that is not shown has none of
    // these children yet (see lookKeepsEarlierState). The resize sets the geometry that the fixed
    // points in spot() and the hover tests assume.
    PageWidgets()
    {
        page.ensureLook();
        page.resize(346, 362);
        outer = page.findChild<QFrame *>(QStringLiteral("llllllllll"));
        inner = page.findChild<QFrame *>(QStringLiteral("lllllllllllllll"));
        version = label("version");
        // version is looked up once and reused, so widgets.version and version hold the same
        // pointer.
        widgets = {version,       label("LOGO"),       label("logo_label"),
                   label("name"), label("Label_site"), label("Label_mail")};
    }
    // findChild searches the whole tree, so labels inside either frame are found. An unknown name
    // gives null.
    QLabel *label(const char *name) { return page.findChild<QLabel *>(QLatin1String(name)); }
    QWidget *child(const QString &name) { return page.findChild<QWidget *>(name); }
    // A point of a control that no other control covers, in the control's coordinates.
    QPoint spot(const QString &name)
    {
        // Both frames are mostly covered by other controls, so fixed points are used instead of
        // their centres. These points are valid only at the 346 × 362 size set in the constructor.
        if (name == QLatin1String("llllllllll"))
            return QPoint(160, 300);
        if (name == QLatin1String("lllllllllllllll"))
            return QPoint(4, 80);
        // child() is null for a name the page lacks, such as "margin". Callers therefore handle
        // that name themselves before calling spot().
        return child(name)->rect().center();
    }
};

// Reads the palette's WindowText role, so only colour set through the palette shows up in these
// comparisons.
QColor textColour(const QWidget *label) { return label->palette().color(QPalette::WindowText); }

// A missing or unreadable file gives an empty array, which then fails the byte comparison instead
// of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each slot runs with a fresh page, and with a fresh temporary folder as the current directory,
// because the page writes logo.ico relative to the current directory.
class TestAboutPage : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void iconFile();
    void iconPicture_data();
    void iconPicture();
    void exportWritesIconAndStarts();
    void exportTwiceGivesSameBytes();
    void exportFailureShowsErrorAndAnimates_data();
    void exportFailureShowsErrorAndAnimates();
    void clickDuringAnimationKeepsItsCourse();
    void timerRunsAnimationToRest();
    void blinkOnlyAfterRequest_data();
    void blinkOnlyAfterRequest();
    void reloadDuringRiseStillEnds();
    void resizeTakesEffectAtNextTick();
    void links_data();
    void links();
    void hover_data();
    void hover();
    void navyRule_data();
    void navyRule();
    void look();
    void lookKeepsEarlierState();

private:
    // Clicks into the page's window at the centre of a control, as the user does.
    // False when the page's window could not be shown.
    [[nodiscard]] bool click(QWidget *control);
    [[nodiscard]] bool moveTo(QWidget *control, QPoint pos = QPoint(-1, -1));
    void runTicks(int count);

    // Removed only after m_oldCwd is current again (see cleanup()).
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldCwd;
    // The tests read its errors and opened lists to see which messages and links the page handed
    // on.
    std::unique_ptr<RecordingDesktop> m_desktop;
    std::unique_ptr<PageWidgets> m_widgets;
    // Points into m_widgets, so it is stale once m_widgets is reset.
    about::AboutPage *m_page = nullptr;
};

void TestAboutPage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_oldCwd = QDir::currentPath();
    // From here on, every relative path in the tests, such as "logo.ico", resolves inside the
    // temporary folder.
    QDir::setCurrent(m_dir->path());
    m_desktop = std::make_unique<RecordingDesktop>();
    m_widgets = std::make_unique<PageWidgets>();
    m_page = &m_widgets->page;
}

void TestAboutPage::cleanup()
{
    // The page goes first, while the recording desktop still exists. The folder is deleted only
    // after the old directory is current again, so the process is never left inside a removed
    // directory.
    m_widgets.reset();
    m_desktop.reset();
    QDir::setCurrent(m_oldCwd);
    m_dir.reset();
}

bool TestAboutPage::click(QWidget *control)
{
    // The window is shown and exposed before the click because the mouse event is sent to its
    // native window handle. The control's centre is mapped into window coordinates so that nested
    // controls are hit where the user would click.
    QWidget *window = control->window();
    if (!window->isVisible()) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
    }
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, control->rect().center()));
    return true;
}

bool TestAboutPage::moveTo(QWidget *control, QPoint pos)
{
    QWidget *window = control->window();
    if (!window->isVisible()) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
    }
    // (-1, -1) stands for "the centre", so that exact point can never be requested.
    if (pos == QPoint(-1, -1))
        pos = control->rect().center();
    QTest::mouseMove(window->windowHandle(), control->mapTo(window, pos));
    return true;
}

void TestAboutPage::runTicks(int count)
{
    // Ticks come only while the timer runs.
    for (int i = 0; i < count && m_page->timer()->isActive(); ++i)
        m_page->Timer_JOKETimer();
}

void TestAboutPage::iconFile()
{
    const QByteArray ico = about::AboutPage::logoIconFile();
    // 40830 is 6 header bytes, plus 5 × 16 directory bytes, plus per image a 40-byte header, the
    // colour rows and the mask rows. For example, 16 px gives 40 + 48 × 16 + 4 × 16 = 872, and all
    // five sizes sum to 40744.
    QCOMPARE(ico.size(), 40830);
    QBuffer buffer;
    buffer.setData(ico);
    QImageReader reader(&buffer, "ico");
    QCOMPARE(reader.imageCount(), 5);
    QList<int> sizes;
    do {
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.width(), image.height());
        sizes << image.width();
    } while (reader.jumpToNextImage());
    QCOMPARE(sizes, (QList<int>{16, 32, 48, 64, 72}));

    // Every image is 24-bit with its mask: the header's bit count, read from the directory.
    for (int i = 0; i < 5; ++i) {
        // Directory entries start after the 6-byte header, 16 bytes each. For example, image 2
        // starts at byte 38. The bit count is at +6 in the entry, and the image's offset is at
        // +12.
        const auto *entry = reinterpret_cast<const uchar *>(ico.constData()) + 6 + 16 * i;
        QCOMPARE(qFromLittleEndian<quint16>(entry + 6), quint16(24));
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        // The bitmap header at that offset repeats the bit count at +14. Both values must say 24.
        QCOMPARE(qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(ico.constData()) + offset + 14),
                 quint16(24));
    }
}

void TestAboutPage::iconPicture_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 64, 72})
        QTest::addRow("%d px", size) << size;
}

void TestAboutPage::iconPicture()
{
    QFETCH(int, size);
    const QIcon icon = about::AboutPage::logoIcon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(size, size));
    // The folded corner lets the ground show at the top left; the sheet is opaque.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    // For example, with 16 px this checks pixel (3, 2), which lies just inside the folded corner.
    QCOMPARE(qAlpha(image.pixel(size / 5, size / 5 - 1)), 0);
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    // White paper carries grey-blue marks: both colours are there in quantity.
    int white = 0, greyBlue = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 0)
                continue;
            if (p == qRgb(255, 255, 255))
                ++white;
            else if (qBlue(p) > qRed(p) + 30 && qBlue(p) > 120)
                ++greyBlue;
        }
    }
    // For 16 px these thresholds mean more than 42 white pixels and more than 12 grey-blue pixels.
    QVERIFY2(white > size * size / 6, qPrintable(QString::number(white)));
    QVERIFY2(greyBlue > size * size / 20, qPrintable(QString::number(greyBlue)));

    // The icon file holds the same picture: its colours where the sheet is, and a mask
    // bit set exactly where the picture is clear. Qt does not read the mask of a 24-bit
    // image, so the mask is read from the file's bytes here.
    const QByteArray ico = about::AboutPage::logoIconFile();
    const auto *bytes = reinterpret_cast<const uchar *>(ico.constData());
    const int index = QList<int>{16, 32, 48, 64, 72}.indexOf(size);
    const quint32 offset = qFromLittleEndian<quint32>(bytes + 6 + 16 * index + 12);
    // Each colour row is 3 bytes per pixel padded to a multiple of 4: 16 px gives 48 bytes, and 72
    // px gives 216 bytes.
    const int colourRow = (size * 3 + 3) / 4 * 4;
    // The mask uses one bit per pixel, padded to 32 bits: 72 px needs 3 words, which is 12 bytes.
    const int maskRow = (size + 31) / 32 * 4;
    // The mask follows the 40-byte header and all of the colour rows.
    const uchar *mask = bytes + offset + 40 + colourRow * size;
    QBuffer buffer;
    buffer.setData(ico);
    QImageReader reader(&buffer, "ico");
    QVERIFY(reader.jumpToImage(index));
    const QImage colours = reader.read().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(colours.size(), QSize(size, size));
    for (int y = 0; y < size; ++y) {
        // Rows are stored bottom-up, so picture row y is file row size − 1 − y.
        const uchar *row = mask + maskRow * (size - 1 - y);
        for (int x = 0; x < size; ++x) {
            // The highest bit of each byte is the leftmost of its eight pixels.
            const bool clear = row[x / 8] & (0x80 >> (x % 8));
            const QRgb p = image.pixel(x, y);
            QVERIFY2(clear == (qAlpha(p) == 0), qPrintable(QStringLiteral("mask at %1,%2").arg(x).arg(y)));
            if (!clear)
                QVERIFY2(colours.pixel(x, y) == (p | 0xff000000u),
                         qPrintable(QStringLiteral("colour at %1,%2").arg(x).arg(y)));
        }
    }
}

void TestAboutPage::exportWritesIconAndStarts()
{
    // An earlier file, longer than the icon, is replaced whole.
    {
        QFile old(QStringLiteral("logo.ico"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // At 50000 bytes the old file is longer than the icon, so equal bytes afterwards prove it
        // was truncated rather than overwritten in part.
        old.write(QByteArray(50000, 'x'));
    }
    QVERIFY(click(m_widgets->widgets.LOGO));
    QVERIFY(m_page->timer()->isActive());
    QCOMPARE(m_page->timer()->interval(), 35);
    QCOMPARE(readAll(m_dir->filePath(QStringLiteral("logo.ico"))), about::AboutPage::logoIconFile());
    QVERIFY(m_desktop->errors.isEmpty());
}

void TestAboutPage::exportTwiceGivesSameBytes()
{
    m_page->LOGOClick();
    const QByteArray first = readAll(m_dir->filePath(QStringLiteral("logo.ico")));
    QTemporaryDir other;
    // The second export goes to a different folder, so equal bytes show that nothing depends on an
    // earlier file.
    QDir::setCurrent(other.path());
    m_page->LOGOClick();
    const QByteArray second = readAll(other.filePath(QStringLiteral("logo.ico")));
    QDir::setCurrent(m_dir->path());
    QCOMPARE(first.size(), 40830);
    QVERIFY(first == second);
}

void TestAboutPage::exportFailureShowsErrorAndAnimates_data()
{
    QTest::addColumn<bool>("running");
    QTest::newRow("idle") << false;
    QTest::newRow("during an animation") << true;
}

void TestAboutPage::exportFailureShowsErrorAndAnimates()
{
    QFETCH(bool, running);
    if (running) {
        m_page->LOGOClick();
        runTicks(5);
    }
    // A folder where the file should be: the write cannot replace it, whoever runs the test.
    QVERIFY(QFile::remove(QStringLiteral("logo.ico")) || !running);
    QVERIFY(QDir().mkdir(QStringLiteral("logo.ico")));
    const about::JokeState before = m_page->jokeState();
    QVERIFY(click(m_widgets->widgets.LOGO));
    QCOMPARE(m_desktop->errors, QStringList{QStringLiteral("Cannot create file logo.ico — на месте файла папка.")});
    QVERIFY(m_page->timer()->isActive());
    // The failed write changes nothing that jokeState() reports, whether or not an animation was
    // already running.
    QCOMPARE(m_page->jokeState(), before);
    QVERIFY(QFileInfo(QStringLiteral("logo.ico")).isDir());
    // The animation goes on to its end.
    runTicks(200);
    QVERIFY(!m_page->timer()->isActive());
    QVERIFY(m_page->jokeState().logoTop < 25);
}

void TestAboutPage::clickDuringAnimationKeepsItsCourse()
{
    m_page->LOGOClick();
    runTicks(10);
    const about::JokeState before = m_page->jokeState();
    // Ten ticks into the animation the logo's top is at 79. A second click there must rewrite the
    // file but neither restart nor move the logo.
    QCOMPARE(before.logoTop, 79);
    QFile::remove(QStringLiteral("logo.ico"));
    m_page->LOGOClick();
    QCOMPARE(m_page->jokeState(), before);
    QVERIFY(m_page->timer()->isActive());
    QCOMPARE(readAll(m_dir->filePath(QStringLiteral("logo.ico"))).size(), 40830);
}

void TestAboutPage::timerRunsAnimationToRest()
{
    m_widgets->page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_widgets->page));
    m_page->LOGOClick();
    // This test runs the real timer, so it needs a shown page and a long timeout.
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->timer()->isActive(), 20000);
    QCOMPARE(m_widgets->widgets.LOGO->y(), 21);
    QCOMPARE(m_widgets->widgets.LOGO->x(), 24);
    // The next one starts from there.
    m_page->LOGOClick();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->timer()->isActive(), 20000);
    // The second run starts from where the first stopped, so it comes to rest at 18, not at 21.
    QCOMPARE(m_widgets->widgets.LOGO->y(), 18);
}

void TestAboutPage::blinkOnlyAfterRequest_data()
{
    QTest::addColumn<bool>("request");
    QTest::newRow("after a click on the name") << true;
    QTest::newRow("without it") << false;
}

void TestAboutPage::blinkOnlyAfterRequest()
{
    QFETCH(bool, request);
    QLabel *label = m_widgets->widgets.logo_label;
    if (request)
        QVERIFY(click(label));
    // Idle, the request shows nothing.
    QCOMPARE(textColour(label), kBlack);
    m_page->LOGOClick();
    QList<QColor> seen;
    while (m_page->timer()->isActive()) {
        m_page->Timer_JOKETimer();
        seen << textColour(label);
        // Guards against an animation that never stops.
        QVERIFY(seen.size() < 1000);
    }
    for (int i = 0; i + 1 < seen.size(); ++i)
        QCOMPARE(seen.at(i), request && i % 2 == 0 ? kRed : kBlack);
    QCOMPARE(seen.last(), kBlack);
    // The stop cleared the request: the next animation does not blink.
    m_page->LOGOClick();
    m_page->Timer_JOKETimer();
    QCOMPARE(textColour(label), kBlack);
}

void TestAboutPage::reloadDuringRiseStillEnds()
{
    m_page->LOGOClick();
    // After 30 ticks logoTag reads 1, and the reload comes during the rise.
    runTicks(30); // turned at the 24th tick, rising now
    QCOMPARE(m_page->jokeState().logoTag, 1);
    m_page->reload();
    int ticks = 0;
    while (m_page->timer()->isActive() && ticks < 1000) {
        m_page->Timer_JOKETimer();
        ++ticks;
    }
    QVERIFY(!m_page->timer()->isActive());
    // Even after the reload the animation ends, with the logo at 24 and joke_step back to 1.
    QCOMPARE(m_widgets->widgets.LOGO->y(), 24);
    QCOMPARE(m_page->jokeState().joke_step, 1);
}

void TestAboutPage::resizeTakesEffectAtNextTick()
{
    m_page->LOGOClick();
    runTicks(5);
    QCOMPARE(m_widgets->widgets.LOGO->y(), 39);
    // The new height is read at a later tick, not at the click, so the deepest point reached
    // becomes 160.
    m_widgets->page.resize(346, 200); // turns at 160 now
    int lowest = 0;
    while (m_page->timer()->isActive()) {
        m_page->Timer_JOKETimer();
        lowest = qMax(lowest, m_widgets->widgets.LOGO->y());
        QVERIFY(lowest < 1000);
    }
    QCOMPARE(lowest, 160);
}

void TestAboutPage::links_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("target");
    // The author's site is configured without a scheme (the top CMakeLists.txt).
    QTest::newRow("site") << "Label_site" << QStringLiteral("https://" MIRVAK_AUTHOR_SITE);
    QTest::newRow("mail") << "Label_mail" << QStringLiteral("mailto:" MIRVAK_AUTHOR_MAIL);
}

void TestAboutPage::links()
{
    QFETCH(QString, control);
    QFETCH(QString, target);
    // Rejects a configured target without a scheme before any click is made.
    QVERIFY(target.startsWith(QLatin1String("https://")) || target.startsWith(QLatin1String("http://"))
            || target.startsWith(QLatin1String("mailto:")));
    QVERIFY(click(m_widgets->child(control)));
    QCOMPARE(m_desktop->opened, QStringList{target});
    QVERIFY(m_desktop->errors.isEmpty());
}

void TestAboutPage::hover_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QColor>("site");
    QTest::addColumn<QColor>("mail");
    QTest::newRow("over the site") << QStringList{"Label_site"} << kRed << kNavy;
    QTest::newRow("over the mail") << QStringList{"Label_mail"} << kNavy << kRed;
    // The two-step rows check that leaving one link, whether for the other link, a frame, the
    // version or the margin, turns it back to navy.
    QTest::newRow("site, then straight to the mail") << QStringList{"Label_site", "Label_mail"} << kNavy << kRed;
    QTest::newRow("mail, then back to the site") << QStringList{"Label_mail", "Label_site"} << kRed << kNavy;
    QTest::newRow("site, then the frame") << QStringList{"Label_site", "lllllllllllllll"} << kNavy << kNavy;
    QTest::newRow("mail, then the version") << QStringList{"Label_mail", "version"} << kNavy << kNavy;
    QTest::newRow("site, then the margin") << QStringList{"Label_site", "margin"} << kNavy << kNavy;
}

void TestAboutPage::hover()
{
    QFETCH(QStringList, path);
    QFETCH(QColor, site);
    QFETCH(QColor, mail);
    for (const QString &name : path) {
        if (name == QLatin1String("margin"))
            QVERIFY(moveTo(&m_widgets->page, QPoint(3, 200)));
        else
            QVERIFY(moveTo(m_widgets->child(name), m_widgets->spot(name)));
    }
    QCOMPARE(textColour(m_widgets->widgets.Label_site), site);
    QCOMPARE(textColour(m_widgets->widgets.Label_mail), mail);
}

void TestAboutPage::navyRule_data()
{
    QTest::addColumn<QString>("over");
    QTest::addColumn<bool>("navy");
    QTest::newRow("page margin") << "margin" << true;
    QTest::newRow("author's name") << "name" << true;
    QTest::newRow("program name") << "logo_label" << true;
    QTest::newRow("logo") << "LOGO" << true;
    QTest::newRow("version") << "version" << false;
    QTest::newRow("larger frame") << "llllllllll" << false;
    QTest::newRow("smaller frame") << "lllllllllllllll" << false;
}

void TestAboutPage::navyRule()
{
    QFETCH(QString, over);
    QFETCH(bool, navy);
    // Start with the mouse parked on the page's empty corner, then turn both links red as
    // missed leave events would have left them.
    QVERIFY(moveTo(&m_widgets->page, QPoint(340, 355)));
    // Calling both mouse-move slots directly turns both links red without moving the mouse.
    m_page->Label_siteMouseMove();
    m_page->Label_mailMouseMove();
    if (over == QLatin1String("margin"))
        QVERIFY(moveTo(&m_widgets->page, QPoint(3, 200)));
    else
        QVERIFY(moveTo(m_widgets->child(over), m_widgets->spot(over)));
    // Over the margin, name, program name or logo, both links must turn navy. Over the version or
    // either frame they stay red.
    const QColor wanted = navy ? kNavy : kRed;
    QCOMPARE(textColour(m_widgets->widgets.Label_site), wanted);
    QCOMPARE(textColour(m_widgets->widgets.Label_mail), wanted);
}

void TestAboutPage::look()
{
    // The page makes its look at its first show.
    m_widgets->page.show();
    const AboutControls &w = m_widgets->widgets;
    // The pixmap's device-independent size is checked, so the logo stays 32 × 32 on high-DPI
    // screens too.
    QCOMPARE(w.LOGO->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
    QCOMPARE(w.LOGO->size(), QSize(32, 32));
    QCOMPARE(w.LOGO->cursor().shape(), Qt::WhatsThisCursor);
    for (QLabel *link : {w.Label_site, w.Label_mail}) {
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(textColour(link), kNavy);
        QCOMPARE(link->font().pixelSize(), 13);
        QVERIFY(link->font().bold());
    }
    QCOMPARE(textColour(w.logo_label), kBlack);
    QCOMPARE(w.logo_label->font().pixelSize(), 24);
    QCOMPARE(w.name->font().pixelSize(), 19);
    QCOMPARE(w.name->text(), QStringLiteral(MIRVAK_AUTHOR_NAME));
    QCOMPARE(w.Label_site->text(), QStringLiteral("Сайт: " MIRVAK_AUTHOR_SITE));
    QCOMPARE(w.Label_mail->text(), QStringLiteral("Почта: " MIRVAK_AUTHOR_MAIL));
    // Every caption is seen whole and stays on the page.
    for (QLabel *label : {w.version, w.logo_label, w.name, w.Label_site, w.Label_mail}) {
        // sizeHint() must fit the label's width so that no caption is cut off, and each geometry
        // must lie inside the page's rect.
        QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
        QVERIFY2(m_widgets->page.rect().contains(label->geometry()), qPrintable(label->objectName()));
    }
}

// The form and its look are made at the page's first show, shown with it; once made they
// are not made again: a later show or ensureLook() keeps what changed meanwhile.
void TestAboutPage::lookKeepsEarlierState()
{
    // A separate page is used because PageWidgets has already called ensureLook() on its own.
    about::AboutPage page;
    page.resize(346, 362);
    // Before the first show the page has no form, so LOGO is missing.
    QVERIFY(!page.findChild<QLabel *>(QStringLiteral("LOGO")));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *site = page.findChild<QLabel *>(QStringLiteral("Label_site"));
    auto *logo = page.findChild<QLabel *>(QStringLiteral("LOGO"));
    auto *caption = page.findChild<QLabel *>(QStringLiteral("logo_label"));
    QVERIFY(site && logo && caption);
    QVERIFY(logo->isVisible());
    QCOMPARE(site->font().pixelSize(), 13);
    QVERIFY(!logo->pixmap().isNull());

    // Each of these four changes must survive a hide, a show and ensureLook(). Had the form or
    // look been made again, the font would be back at 13 px, the logo at its old place and the
    // colours navy or black.
    page.Label_siteMouseMove();
    logo->move(logo->x(), 100);
    widgets::setTextColour(caption, kRed);
    site->setFont(QFont());
    page.hide();
    page.show();
    page.ensureLook();
    QVERIFY(site->font().pixelSize() != 13);
    QCOMPARE(textColour(site), kRed);
    QCOMPARE(logo->y(), 100);
    QCOMPARE(textColour(caption), kRed);
}

// QTEST_MAIN makes the application object that the widgets need, then runs every private slot in
// order with init() and cleanup() around each.
QTEST_MAIN(TestAboutPage)
#include "tst_about_page.moc"
