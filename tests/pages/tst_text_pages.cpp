// Links, help texts, banner and organizer memo: saved on every change while the window
// is visible, their error-log lines, the unlock of the help page, the Files page, and the
// help texts shipped in data/.

#include "page_helpers.h"

#include "pages/help_banner.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QWheelEvent>

using namespace pagetest;

namespace {

// The folder of the shipped data files, fixed at build time by MIRVAK_DATA_DIR; readData and the
// shipped-help tests read from it, never from the fixture's folder.
const QString kDataDir = QStringLiteral(MIRVAK_DATA_DIR);

// Reads a shipped file whole; a file that is absent or cannot be opened gives an empty array,
// which shippedHelpFiles rejects with the file's name as its message.
QByteArray readData(const QString &name)
{
    QFile file(QDir(kDataDir).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of the fixture's folder, hidden ones included and "." and ".." left out, sorted so
// that two listings compare equal whatever order the file system returns; a listing proves that no
// extra file, copy or temporary was left behind.
QStringList listing(const WindowFixture &f)
{
    QStringList entries = QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    entries.sort();
    return entries;
}

// Shared rows for the two tests run once per text page: the memo, the file it saves to, the exact
// line a failed save logs, whether the page is locked until the name click, and the command that
// shows the page.
void addPageColumns()
{
    QTest::addColumn<QString>("memoName");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("errorLine");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("pageCommand");

    QTest::newRow("links") << QStringLiteral("links") << QStringLiteral("LINKS.mvk")
                           << QStringLiteral("Ошибка в записи файла links") << false << QStringLiteral("Action1_2");
    // The message spells the extension in capitals; the file written is "LOGO HELP.hlp".
    QTest::newRow("banner") << QStringLiteral("memo_help") << QStringLiteral("LOGO HELP.hlp")
                            << QStringLiteral("Ошибка в записи файла \"LOGO HELP.HLP\"") << true
                            << QStringLiteral("Action1_5");
    QTest::newRow("help text") << QStringLiteral("HELP") << QStringLiteral("HELP.hlp")
                               << QStringLiteral("Ошибка в записи файла \"HELP\"") << true
                               << QStringLiteral("Action1_5");
    QTest::newRow("organizer") << QStringLiteral("Memo1") << QStringLiteral("ORG.mvk")
                               << QStringLiteral("Ошибка в записи файла \"ORG.mvk\"") << false
                               << QStringLiteral("Action2_1");
}

// Shows a page as the user reaches it: a locked page (the two help memos) is unlocked first by the
// name click, so that typed keys change its text and reach its file.
void openPage(WindowFixture &f, const QString &pageCommand, bool unlock)
{
    if (unlock)
        f.window->helpPage().nameClick();
    f.window->command(pageCommand)->trigger();
}

} // namespace

// Each private slot is a test; a slot with a _data twin runs once per row that the twin adds.
class TestTextPages : public QObject {
    Q_OBJECT

private slots:
    void savesOnEveryChangeOnlyWhileVisible_data() { addPageColumns(); }
    void savesOnEveryChangeOnlyWhileVisible();
    void failedSaveLogsItsLine_data() { addPageColumns(); }
    void failedSaveLogsItsLine();
    void fileNotLoadedIsNeverWritten_data();
    void fileNotLoadedIsNeverWritten();
    void linksNameReadAtEachSave_data();
    void linksNameReadAtEachSave();
    void nameClickUnlocksHelp();
    void helpPageLook();
    void bannerLayout();
    void filesPageTabOrder();
    void notepadNeverWritesStartupNote_data();
    void notepadNeverWritesStartupNote();
    void shippedHelpFiles_data();
    void shippedHelpFiles();
    void shippedHelpFilesInTheWindow();
    void zeroBytesSurviveAChange_data();
    void zeroBytesSurviveAChange();
};

void TestTextPages::savesOnEveryChangeOnlyWhileVisible()
{
    QFETCH(QString, memoName);
    QFETCH(QString, file);
    QFETCH(bool, locked);
    QFETCH(QString, pageCommand);
    WindowFixture f;
    f.create();
    // The memo is taken while the window was created but never shown, so the appended line must
    // leave no file behind.
    widgets::Memo *m = memo(f, memoName.toLatin1().constData());
    // While the window is hidden a change writes nothing.
    m->appendLine(QStringLiteral("скрыто"));
    QVERIFY(!exists(f, file));

    f.show();
    openPage(f, pageCommand, locked);
    type(m, QStringLiteral("a"));
    // The first key after the show writes the whole text, the hidden line included: hidden changes
    // stay in the memo and go out with the next save.
    QCOMPARE(f.read(file), fileBytes(m->text()));
    QVERIFY(m->text().contains(QStringLiteral("скрыто")));
    // Every keystroke rewrites the whole file (another writer's version: tst_outside_writers).
    type(m, QStringLiteral("b"));
    QCOMPARE(f.read(file), fileBytes(m->text()));
    // Only the page's file and note1.mvk are in the folder after two saves: no backup, temporary
    // or conflict copy.
    QCOMPARE(listing(f), (QStringList{file, QStringLiteral("note1.mvk")}));
    QVERIFY(!memo(f, "errors")->text().contains(QStringLiteral("Ошибка")));
    QCOMPARE(f.child<QLabel>("chL")->text(), kStatusNormal);
}

void TestTextPages::failedSaveLogsItsLine()
{
    QFETCH(QString, memoName);
    QFETCH(QString, file);
    QFETCH(QString, errorLine);
    QFETCH(bool, locked);
    QFETCH(QString, pageCommand);
    WindowFixture f;
    makeDir(f, file); // a folder under the file's name: every save fails
    f.show();
    openPage(f, pageCommand, locked);
    widgets::Memo *m = memo(f, memoName.toLatin1().constData());
    const QStringList before = errorLines(f);

    // Two keys make two failed saves, so the same line appears twice.
    type(m, QStringLiteral("ab"));
    // The line the page gives, then why.
    const QString line = errorLine + QStringLiteral(" — на месте файла папка");
    // mid(before.size()) keeps only the lines this typing added, so lines logged at the start-up
    // do not change the count.
    QCOMPARE(errorLines(f).mid(before.size()), (QStringList{line, line}));
    QCOMPARE(f.child<QLabel>("chL")->text(), kStatusNotice);
    QVERIFY(m->text().contains(QStringLiteral("ab")));

    // The next change tries again.
    QDir(f.path(file)).removeRecursively();
    // With the folder gone this key writes the file, and the log is still two lines longer than
    // before: a successful save logs nothing.
    type(m, QStringLiteral("c"));
    QCOMPARE(f.read(file), fileBytes(m->text()));
    QCOMPARE(errorLines(f).size(), before.size() + 2);
}

void TestTextPages::fileNotLoadedIsNeverWritten_data()
{
    QTest::addColumn<QString>("memoName");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("pageCommand");
    QTest::addColumn<QString>("fault");

    const struct {
        const char *row, *memo, *file;
        bool locked;
        const char *command;
    } pages[] = {
        {"links", "links", "LINKS.mvk", false, "Action1_2"},
        {"organizer", "Memo1", "ORG.mvk", false, "Action2_1"},
        {"help text", "HELP", "HELP.hlp", true, "Action1_5"},
    };
    for (const auto &page : pages) {
        for (const char *fault : {"too large", "too long a line", "unreadable", "load skipped"}) {
            QTest::addRow("%s, %s", page.row, fault)
                << QString::fromLatin1(page.memo) << QString::fromLatin1(page.file) << page.locked
                << QString::fromLatin1(page.command) << QString::fromLatin1(fault);
        }
    }
}

// A page's file that was refused, could not be read, or whose load an earlier failure of
// the start-up skipped keeps its bytes whatever is typed on the page; the first change says
// so once. Once F5 loads it, changes are written again.
void TestTextPages::fileNotLoadedIsNeverWritten()
{
    QFETCH(QString, memoName);
    QFETCH(QString, file);
    QFETCH(bool, locked);
    QFETCH(QString, pageCommand);
    QFETCH(QString, fault);
    WindowFixture f;
    QByteArray original = "kept line\r\nanother\r\n";
    // For "too large", 17-byte lines are repeated capacity/16 + 1 times, which passes
    // kDefaultCapacity: with a capacity of 1024 that is 65 copies, 1105 bytes; for "too long a
    // line" one line runs 100 bytes past the line capacity.
    if (fault == QLatin1String("too large"))
        original = QByteArray("0123456789abcde\r\n").repeated((widgets::Memo::kDefaultCapacity >> 4) + 1);
    else if (fault == QLatin1String("too long a line"))
        original = QByteArray(widgets::Memo::kDefaultLineCapacity + 100, 'x');
    else if (fault == QLatin1String("unreadable"))
        f.desktop.unreadable.insert(file);
    else // the start-up note fails at step 2: the page's load never runs
        f.desktop.unreadable.insert(QStringLiteral("NOTE.mvk"));
    f.write(file, original);
    f.write(QStringLiteral("NOTE.mvk"), "start\r\n");

    f.show();
    QCOMPARE(f.desktop.errors.size(), 1); // the failed step's error box
    openPage(f, pageCommand, locked);
    widgets::Memo *m = memo(f, memoName.toLatin1().constData());
    const QStringList before = errorLines(f);
    type(m, QStringLiteral("qw"));

    // Whichever fault kept the file from loading, the keys change only the memo and the file keeps
    // its exact bytes.
    QCOMPARE(f.read(file), original);
    // Two keys, one line: the refusal is reported at the first change only.
    QCOMPARE(errorLines(f).mid(before.size()),
             QStringList{file + QStringLiteral(" не сохраняется: файл не был загружен")});
    QCOMPARE(f.child<QLabel>("chL")->text(), kStatusNotice);

    // Mended and loaded by F5, the file takes the changes again.
    f.desktop.unreadable.clear();
    f.write(file, "mended\r\n");
    pressF5(f);
    openPage(f, pageCommand, locked);
    // The cursor goes to the end so that "e" follows the mended text, which the startsWith check
    // relies on.
    m->moveCursor(QTextCursor::End);
    type(m, QStringLiteral("e"));
    QVERIFY(m->text().startsWith(QStringLiteral("mended")));
    QCOMPARE(f.read(file), fileBytes(m->text()));
}

void TestTextPages::linksNameReadAtEachSave_data()
{
    QTest::addColumn<QString>("newName");
    // An empty folder value makes no folder; "sub" is made so that the folder-name row and the "a
    // folder" row find it.
    QTest::addColumn<QString>("folder"); // made before the change, "" for none
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("reason");
    QTest::newRow("another name") << QStringLiteral("OTHER.mvk") << QString() << true << QString();
    QTest::newRow("name with a folder") << QStringLiteral("sub/links.txt") << QStringLiteral("sub") << true
                                        << QString();
    // The blanks around the name are kept, so the file written carries them and f.read(newName)
    // finds it.
    QTest::newRow("blanks are kept") << QStringLiteral(" LINKS.mvk ") << QString() << true << QString();
    QTest::newRow("empty") << QString() << QString() << false << QStringLiteral("пустое имя файла");
    QTest::newRow("missing folder") << QStringLiteral("nosuch/links.mvk") << QString() << false
                                    << QStringLiteral("нет такого файла или папки");
    QTest::newRow("a folder") << QStringLiteral("sub") << QStringLiteral("sub") << false
                              << QStringLiteral("на месте файла папка");
}

void TestTextPages::linksNameReadAtEachSave()
{
    QFETCH(QString, newName);
    QFETCH(QString, folder);
    QFETCH(bool, written);
    QFETCH(QString, reason);
    WindowFixture f;
    if (!folder.isEmpty())
        makeDir(f, folder);
    f.show();
    f.window->command(QStringLiteral("Action1_2"))->trigger();
    widgets::Memo *links = memo(f, "links");
    type(links, QStringLiteral("a"));
    // The first key writes "a", with no line break, under the old name; the test ends by checking
    // that this file is left as it was.
    const QByteArray oldFile = f.read(QStringLiteral("LINKS.mvk"));
    QCOMPARE(oldFile, QByteArray("a"));
    const QStringList filesBefore = listing(f);

    // The new name goes in by keys and the next save reads it: nothing is reloaded between naming
    // and writing.
    auto *field = f.child<QLineEdit>("links_safe_file_path");
    field->clear();
    QTest::keyClicks(field, newName);
    QCOMPARE(field->text(), newName);
    // Changing the name writes nothing by itself.
    QCOMPARE(listing(f), filesBefore);

    const QStringList logBefore = errorLines(f);
    // Two keys, two saves: a good name gets the memo's whole text with no log line; a bad one logs
    // the same line, "links" and the reason, at each attempt.
    type(links, QStringLiteral("bc"));
    if (written) {
        QCOMPARE(f.read(newName), fileBytes(links->text()));
        QCOMPARE(errorLines(f), logBefore);
    } else {
        const QString line = QStringLiteral("Ошибка в записи файла links — ") + reason;
        QCOMPARE(errorLines(f).mid(logBefore.size()), (QStringList{line, line}));
    }
    // The file under the old name keeps what it had.
    QCOMPARE(f.read(QStringLiteral("LINKS.mvk")), oldFile);
}

void TestTextPages::nameClickUnlocksHelp()
{
    WindowFixture f;
    f.show();
    widgets::Memo *help = memo(f, "HELP");
    widgets::Memo *banner = memo(f, "memo_help");
    f.window->command(QStringLiteral("Action1_5"))->trigger();
    const QString helpText = help->text();
    const QString bannerText = banner->text();

    // Locked: the user's keys change nothing and nothing is written.
    QVERIFY(help->isReadOnly());
    QVERIFY(banner->isReadOnly());
    // Keys and Delete go to both locked memos; neither text changes and neither help file appears.
    QTest::keyClicks(help, QStringLiteral("xy"));
    QTest::keyClicks(banner, QStringLiteral("xy"));
    QTest::keyClick(help, Qt::Key_Delete);
    QCOMPARE(help->text(), helpText);
    QCOMPARE(banner->text(), bannerText);
    QVERIFY(!exists(f, QStringLiteral("HELP.hlp")));
    QVERIFY(!exists(f, QStringLiteral("LOGO HELP.hlp")));

    // Action5_1 shows the page that holds the "name" label, checked below as TabSheet_ABOUT.
    f.window->command(QStringLiteral("Action5_1"))->trigger();
    auto *name = f.child<QLabel>("name");
    const QStringList log = errorLines(f);
    QWidget *focus = QApplication::focusWidget();
    // A second click proves that the click does not toggle: the memos stay writable after it.
    for (int click = 1; click <= 2; ++click) {
        QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
        // Only the read-only flags change: no message, page, focus, text or file.
        QVERIFY2(!help->isReadOnly(), qPrintable(QStringLiteral("click %1").arg(click)));
        QVERIFY(!banner->isReadOnly());
        QCOMPARE(currentPage(f, "all_PageControl"), QStringLiteral("TabSheet_ABOUT"));
        QCOMPARE(QApplication::focusWidget(), focus);
        QCOMPARE(errorLines(f), log);
        QVERIFY(f.desktop.errors.isEmpty());
        QCOMPARE(help->text(), helpText);
        QCOMPARE(banner->text(), bannerText);
        // Unlocking alone writes neither help file; the folder still holds only note1.mvk.
        QCOMPARE(listing(f), QStringList{QStringLiteral("note1.mvk")});
    }

    // Back on the help page each memo takes a key: its text grows by one character and its file is
    // written whole.
    f.window->command(QStringLiteral("Action1_5"))->trigger();
    type(help, QStringLiteral("x"));
    QCOMPARE(help->text().size(), helpText.size() + 1);
    QCOMPARE(f.read(QStringLiteral("HELP.hlp")), fileBytes(help->text()));
    type(banner, QStringLiteral("x"));
    QCOMPARE(banner->text().size(), bannerText.size() + 1);
    QCOMPARE(f.read(QStringLiteral("LOGO HELP.hlp")), fileBytes(banner->text()));
}

void TestTextPages::helpPageLook()
{
    WindowFixture f;
    f.show();
    widgets::Memo *help = memo(f, "HELP");
    widgets::Memo *banner = memo(f, "memo_help");
    QVERIFY(help->isReadOnly());
    QVERIFY(help->document()->defaultTextOption().alignment() & Qt::AlignHCenter);
    QVERIFY(banner->isReadOnly());
    QVERIFY(!(banner->document()->defaultTextOption().alignment() & Qt::AlignHCenter));
    // The missing-file line the start put there is drawn in the middle of the page.
    f.window->command(QStringLiteral("Action1_5"))->trigger();
    QApplication::processEvents();
    const QString first = help->document()->firstBlock().text();
    QVERIFY(!first.isEmpty());
    // cursorRect at the document's start gives the x where the first line begins; centred, that is
    // half the room left beside the line: in a 600 px viewport a 200 px line starts near 200 px,
    // and 8 px allows for margins and rounding.
    const int left = help->cursorRect(QTextCursor(help->document())).left();
    const int expectedLeft = (help->viewport()->width() - help->fontMetrics().horizontalAdvance(first)) / 2;
    QVERIFY2(qAbs(left - expectedLeft) <= 8, qPrintable(QStringLiteral("%1 vs %2").arg(left).arg(expectedLeft)));
    // The banner is left-aligned, so its first line starts within 10 px of the edge.
    QVERIFY(banner->cursorRect(QTextCursor(banner->document())).left() < 10);
    for (widgets::Memo *m : {help, banner}) {
        QCOMPARE(m->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(m->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    // The reload sets both scroll bars on the text pages, never on the help page.
    pressF5(f);
    // After F5 both bars are still off on both help memos.
    QCOMPARE(help->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(banner->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TestTextPages::bannerLayout()
{
    const QString text = pages::helpBanner();
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Seven lines: a 77-star frame at the top and bottom, four art lines of printable ASCII that
    // each start with a star and are at most 62 characters, then one star and 41 blanks.
    QCOMPARE(lines.size(), 7);
    const QString frame(77, QLatin1Char('*'));
    QCOMPARE(lines.first(), frame);
    QCOMPARE(lines.last(), frame);
    for (int i = 1; i <= 4; ++i) {
        const QString &art = lines.at(i);
        QVERIFY2(art.startsWith(QLatin1Char('*')), qPrintable(art));
        QVERIFY2(art.size() <= 62, qPrintable(art));
        // An art line must hold something besides its leading star.
        QVERIFY2(!art.mid(1).trimmed().isEmpty(), qPrintable(art));
        for (QChar c : art)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() < 0x7f, qPrintable(art));
    }
    QCOMPARE(lines.at(5), QLatin1Char('*') + QString(41, QLatin1Char(' ')));

    // Without "LOGO HELP.hlp" the page shows the banner as built.
    WindowFixture f;
    // create() builds the window unshown; with no "LOGO HELP.hlp" in the folder the banner memo
    // holds helpBanner() exactly.
    f.create();
    QCOMPARE(memo(f, "memo_help")->text(), text);
}

void TestTextPages::filesPageTabOrder()
{
    WindowFixture f;
    f.show();
    // Action4_1 and then TabSheet1 of PageControl1 show the three name fields with their default
    // names.
    f.window->command(QStringLiteral("Action4_1"))->trigger();
    f.child<QTabWidget>("PageControl1")->setCurrentWidget(f.child("TabSheet1"));
    auto *noteName = f.child<QLineEdit>("note_safe_file_path");
    auto *orgName = f.child<QLineEdit>("org_safe_file_path");
    auto *linksName = f.child<QLineEdit>("links_safe_file_path");
    QCOMPARE(noteName->text(), QStringLiteral("NOTE.mvk"));
    QCOMPARE(linksName->text(), QStringLiteral("LINKS.mvk"));
    QCOMPARE(orgName->text(), QStringLiteral("ORG.mvk"));

    noteName->setFocus();
    QCOMPARE(QApplication::focusWidget(), noteName);
    // Tab goes from the note's name to the organizer's and then to the links', and Shift+Tab goes
    // back one step.
    QTest::keyClick(noteName, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), orgName);
    QTest::keyClick(orgName, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), linksName);
    QTest::keyClick(linksName, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), orgName);
}

void TestTextPages::notepadNeverWritesStartupNote_data()
{
    QTest::addColumn<QString>("startName");
    QTest::newRow("layout name") << QStringLiteral("NOTE.mvk");
    QTest::newRow("name typed on the Files page") << QStringLiteral("start.txt");
}

void TestTextPages::notepadNeverWritesStartupNote()
{
    QFETCH(QString, startName);
    WindowFixture f;
    const QByteArray start = cp1251(QStringLiteral("Начальная запись\r\n"));
    f.write(startName, start);
    const quint64 startInode = inode(f, startName);
    f.show();
    // The note's name is set directly, and F5 then loads the start-up note under that name.
    f.child<QLineEdit>("note_safe_file_path")->setText(startName);
    QFile::remove(f.path(QStringLiteral("note1.mvk"))); // so that the reload keeps the start-up note
    pressF5(f);
    widgets::Memo *note = memo(f, "note");
    // The file's CRLF line shows as one line ending in "\n".
    QCOMPARE(note->text(), QStringLiteral("Начальная запись\n"));

    type(note, QStringLiteral("abc"));
    f.window->command(QStringLiteral("Alt2"))->trigger(); // slot 2 gets a copy; slot 1 stays current
    type(note, QStringLiteral("d"));
    // The start-up note keeps both its bytes and its inode, so it was neither rewritten in place
    // nor replaced; the keys go to slot 1's note1.mvk.
    QCOMPARE(f.read(startName), start);
    QCOMPARE(inode(f, startName), startInode);
    QCOMPARE(f.read(QStringLiteral("note1.mvk")), fileBytes(note->text()));
}

void TestTextPages::shippedHelpFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QFile source(QDir(kDataDir).filePath(QStringLiteral("help.txt")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // The help text's source is help.txt read as UTF-8, and the banner's is the built banner, so
    // each shipped file must match what the program makes.
    QTest::newRow("help text") << QStringLiteral("HELP.hlp") << QString::fromUtf8(source.readAll());
    QTest::newRow("banner") << QStringLiteral("LOGO HELP.hlp") << pages::helpBanner();
}

void TestTextPages::shippedHelpFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    const QByteArray bytes = readData(name);
    QVERIFY2(!bytes.isEmpty(), qPrintable(name));

    // Windows-1251 with CR LF only: no control byte but the line breaks, and not 0x98,
    // the one byte the code page leaves undefined.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Each byte is taken as unsigned so that bytes from 0x80 compare by value; a CR must be
        // followed by LF and an LF preceded by CR, so a lone break of either kind fails with its
        // offset.
        const auto b = static_cast<unsigned char>(bytes.at(i));
        const QByteArray where = name.toUtf8() + " byte " + QByteArray::number(i);
        if (b == '\r')
            QVERIFY2(i + 1 < bytes.size() && bytes.at(i + 1) == '\n', where.constData());
        else if (b == '\n')
            QVERIFY2(i > 0 && bytes.at(i - 1) == '\r', where.constData());
        else
            QVERIFY2(b >= 0x20 && b != 0x7f && b != 0x98, where.constData());
    }
    // A decoder for the code page by name is valid only where Qt has one; there decode1251 must
    // give the same text with no decoding error, and elsewhere the cross-check is skipped.
    QStringDecoder icu("windows-1251");
    if (icu.isValid()) {
        const QString decoded = icu.decode(bytes);
        QVERIFY(!icu.hasError());
        QCOMPARE(decoded, text::decode1251(bytes));
    }

    // The files are generated from their sources (data/make_help.sh): regenerate after an edit.
    QCOMPARE(bytes, text::lineFileBytes(text));
    QCOMPARE(text::lineFileText(bytes), text);
}

void TestTextPages::shippedHelpFilesInTheWindow()
{
    WindowFixture f;
    const QStringList names = {QStringLiteral("HELP.hlp"), QStringLiteral("LOGO HELP.hlp")};
    // Only the two help files are in the folder, so the start-up logs the header and the missing
    // note and links, nothing about the help.
    for (const QString &name : names)
        f.write(name, readData(name));
    f.show();
    f.window->command(QStringLiteral("Action1_5"))->trigger();
    QApplication::processEvents();

    widgets::Memo *help = memo(f, "HELP");
    QCOMPARE(errorLines(f),
             (QStringList{kHeader, missing(QStringLiteral("NOTE.mvk")), missing(QStringLiteral("LINKS.mvk"))}));
    QCOMPARE(memo(f, "memo_help")->text(), pages::helpBanner());
    const QStringList lines = help->text().split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 40 && lines.size() <= 72, qPrintable(QString::number(lines.size())));
    // Each line reads whole in the centred page, without a soft break.
    const QFontMetrics metrics(help->font());
    // The room is the viewport's width less the document margin on both sides; more than 200 px
    // means that the memo has been laid out before each line is measured against it.
    const int room = help->viewport()->width() - 2 * int(help->document()->documentMargin());
    QVERIFY(room > 200);
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= room, qPrintable(line));

    // The page has no scroll bars; the wheel still reaches the last line.
    QScrollBar *bar = help->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // Each event is one notch down (-120); the loop stops at the bar's maximum or after 100
    // notches, so a page that never scrolls fails the comparison below instead of looping forever.
    for (int i = 0; i < 100 && bar->value() < bar->maximum(); ++i) {
        const QPointF at = help->viewport()->rect().center();
        QWheelEvent wheel(at, help->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(help->viewport(), &wheel);
    }
    QCOMPARE(bar->value(), bar->maximum());

    // A reload while visible finds the same texts: nothing is rewritten.
    const quint64 helpInode = inode(f, names.at(0));
    const quint64 bannerInode = inode(f, names.at(1));
    // F5 in the shown window reads the same texts; equal bytes and inodes show that neither file
    // was rewritten or replaced.
    pressF5(f);
    for (const QString &name : names)
        QCOMPARE(f.read(name), readData(name));
    QCOMPARE(inode(f, names.at(0)), helpInode);
    QCOMPARE(inode(f, names.at(1)), bannerInode);
    QVERIFY(!memo(f, "errors")->text().contains(QStringLiteral("Ошибка")));
}

void TestTextPages::zeroBytesSurviveAChange_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("pageCommand");
    QTest::addColumn<QByteArray>("bytes");

    // 64 KiB of mostly zero bytes, in lines a memo can hold.
    QByteArray binary(64 * 1024, '\0');
    // Every 97th byte becomes 'x' at an even offset or '\n' at an odd one (0 'x', 97 '\n', 194
    // 'x', 291 '\n'), so the breaks come every 194 bytes and a line holds 193.
    for (qsizetype i = 0; i < binary.size(); i += 97)
        binary[i] = i % 2 ? '\n' : 'x';
    // The lengths are given because the literals hold a zero byte: "\0before\r\nafter
    // NUL\r\nsecond line\r\n" is 33 bytes and "one\r\ntw\0o\r\nthree\r\n" is 18.
    const struct {
        const char *tag;
        QByteArray bytes;
    } placements[] = {
        {"before the text", QByteArray("\0before\r\nafter NUL\r\nsecond line\r\n", 33)},
        {"inside line 2 of 3", QByteArray("one\r\ntw\0o\r\nthree\r\n", 18)},
        {"a binary file", binary},
    };
    const struct {
        const char *tag;
        const char *file;
        const char *command;
    } pages[] = {
        {"slot 1", "note1.mvk", "Action1_1"},
        {"links", "LINKS.mvk", "Action1_2"},
        {"organizer", "ORG.mvk", "Action2_1"},
        {"alarms", "ALARMS.mvk", "Action3_1"},
    };
    for (const auto &page : pages) {
        for (const auto &placement : placements) {
            QTest::addRow("%s, %s", page.tag, placement.tag)
                << QString::fromLatin1(page.file) << QString::fromLatin1(page.command) << placement.bytes;
        }
    }
}

// A file with zero bytes in it is shown, and a change on its page (a key, or Add on the
// alarms page) never costs the bytes the page could not show.
void TestTextPages::zeroBytesSurviveAChange()
{
    QFETCH(QString, file);
    QFETCH(QString, pageCommand);
    QFETCH(QByteArray, bytes);
    WindowFixture f;
    f.write(file, bytes);
    f.show();
    f.window->command(pageCommand)->trigger();

    // The change on the alarms page is a click on SpeedButton7 (Add); on a text page Ctrl+Home
    // puts the cursor at the start and one key is typed.
    if (file == QLatin1String("ALARMS.mvk")) {
        QTest::mouseClick(f.child<QAbstractButton>("SpeedButton7"), Qt::LeftButton);
    } else {
        const char *name = file == QLatin1String("note1.mvk")   ? "note"
                           : file == QLatin1String("LINKS.mvk") ? "links"
                                                                : "Memo1";
        QTest::keyClick(memo(f, name), Qt::Key_Home, Qt::ControlModifier);
        type(memo(f, name), QStringLiteral("k"));
    }

    // The file keeps exactly the bytes it was given, zero bytes included: the change saved nothing
    // over them.
    QCOMPARE(f.read(file), bytes);
    // The note's line names the full path and the others the bare file name; each run logs that
    // line exactly once.
    const QString shownName = file == QLatin1String("note1.mvk") ? f.path(file) : file;
    QCOMPARE(errorLines(f).count(QStringLiteral("Файл \"") + shownName
                                 + QStringLiteral("\" содержит нулевые байты: он показан с «?» на их месте и не "
                                                  "перезаписывается")),
             1);
}

// QTEST_MAIN makes the program's main, which runs every private slot with each of its data rows.
QTEST_MAIN(TestTextPages)
#include "tst_text_pages.moc"
