// The start-up and reload sequence: what a start in a given folder shows and writes, what
// F5 does with the window visible, and how a failing step ends the run.

#include "pages/page_helpers.h"

#include "about/about_page.h"

#include "about/logo_animation.h"
#include "calc/calc_engine.h"
#include "pages/help_banner.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace pagetest;

namespace {

const QStringList kFourMissing = {missing(QStringLiteral("NOTE.mvk")), missing(QStringLiteral("LINKS.mvk")),
                                  missing(QStringLiteral("HELP.hlp")), missing(QStringLiteral("LOGO HELP.hlp"))};

// The folder's entries, folders marked with a slash.
QStringList listing(const WindowFixture &f)
{
    QStringList entries;
    const QFileInfoList infos =
        QDir(f.dir.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : infos)
        entries << info.fileName() + (info.isDir() ? QStringLiteral("/") : QString());
    entries.sort();
    return entries;
}

// The memos of the notepad, the links and the clipboard that do not show both scroll bars
// always (their mode, or either bar's policy); empty when all three do.
QStringList memosWithoutBothScrollBars(const WindowFixture &f)
{
    QStringList wrong;
    for (const char *name : {"note", "links", "bufer"}) {
        widgets::Memo *m = memo(f, name);
        if (m->scrollBars() != widgets::ScrollBars::Both || m->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOn
            || m->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOn)
            wrong << QString::fromLatin1(name);
    }
    return wrong;
}

// The text a line list has after adding one line, as the memo's append makes it.
QString withLine(const QString &text, const QString &line)
{
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n')))
        return text + line + QLatin1Char('\n');
    return text + QLatin1Char('\n') + line;
}

QString slotFile(int slot) { return QStringLiteral("note%1.mvk").arg(slot); }

} // namespace

class TestReload : public QObject {
    Q_OBJECT

private slots:
    void firstStart_data();
    void firstStart();
    void launcherNoticeLoggedAtStart();
    void startupNote_data();
    void startupNote();
    void emptyStartupNoteName();
    void reloadRestoresBothScrollBars_data();
    void reloadRestoresBothScrollBars();
    void configBackupEnablesRestore_data();
    void configBackupEnablesRestore();
    void missingHelpWhileVisible_data();
    void missingHelpWhileVisible();
    void helpFolderWhileVisible();
    void stampLine_data();
    void stampLine();
    void stampFollowsCalendar();
    void unreadableFileAtStartup_data();
    void unreadableFileAtStartup();
    void startupNoteWithoutReadPermission();
    void unreadableFileOnF5_data();
    void unreadableFileOnF5();
    void failureAfterTheStartupNoteSparesTheSlot();
    void failedStartupSparesSlot1_data();
    void failedStartupSparesSlot1();
    void unsavedTypingIsReportedOnce();
    void specialFilesNeverHang_data();
    void specialFilesNeverHang();
    void calculatorRegistersZeroed();
    void animationStepReset();
    void reloadKeepsTheCurrentSlotsText_data();
    void reloadKeepsTheCurrentSlotsText();
    void lineBreaksAndBytes_data();
    void lineBreaksAndBytes();
};

void TestReload::firstStart_data()
{
    QTest::addColumn<bool>("foldersUnderNames");
    QTest::newRow("empty folder") << false;
    // A folder standing under a file's name is no file: it counts as missing.
    QTest::newRow("folders under the names") << true;
}

void TestReload::firstStart()
{
    QFETCH(bool, foldersUnderNames);
    WindowFixture f;
    QStringList folders;
    if (foldersUnderNames) {
        folders = {QStringLiteral("HELP.hlp/"), QStringLiteral("LINKS.mvk/"), QStringLiteral("LOGO HELP.hlp/"),
                   QStringLiteral("NOTE.mvk/"), QStringLiteral("ORG.mvk/"),   QStringLiteral("configR.ini/")};
        for (const QString &folder : folders)
            makeDir(f, folder.chopped(1));
    }
    f.create();

    // Header and four lines in step order; a missing organizer file is not logged.
    QCOMPARE(errorLines(f), QStringList{kHeader} + kFourMissing);
    QCOMPARE(memo(f, "HELP")->text(), missing(QStringLiteral("HELP.hlp")) + QLatin1Char('\n'));
    QCOMPARE(memo(f, "memo_help")->text(), pages::helpBanner());
    QCOMPARE(memo(f, "note")->text(), QString());
    QCOMPARE(memo(f, "Memo1")->text(), QString());
    // Slot 1's file is the only thing a start writes: empty, beside the program.
    QStringList expectedListing = folders;
    expectedListing << QStringLiteral("note1.mvk");
    expectedListing.sort();
    QVERIFY(exists(f, QStringLiteral("note1.mvk")));
    QCOMPARE(QFileInfo(f.path(QStringLiteral("note1.mvk"))).size(), 0);
    QCOMPARE(listing(f), expectedListing);
    QCOMPARE(tagOf(f.child("ps")), 1);
    QCOMPARE(f.child<QLabel>("chL")->text(), kStatusNormal);
    QCOMPARE(currentPage(f, "all_PageControl"), QStringLiteral("TabSheet_NOTE"));
    QCOMPARE(currentPage(f, "PageControl_note"), QStringLiteral("TabSheet__NOTE"));
    QVERIFY(f.child<QRadioButton>("RadioButton4")->isChecked());
    QVERIFY(!f.child<QRadioButton>("RadioButton1")->isChecked());
    QCOMPARE(memosWithoutBothScrollBars(f), QStringList());
    QVERIFY(!f.child<QPushButton>("configRL")->isEnabled());
    QVERIFY(f.desktop.errors.isEmpty());

    // Showing the window writes nothing and keeps the pages and the status text.
    f.show();
    QCOMPARE(listing(f), expectedListing);
    QCOMPARE(f.child<QLabel>("chL")->text(), kStatusNormal);
    QCOMPARE(currentPage(f, "PageControl_note"), QStringLiteral("TabSheet__NOTE"));
    QCOMPARE(QApplication::focusWidget(), memo(f, "note"));
}

void TestReload::launcherNoticeLoggedAtStart()
{
    // The installed launcher's word about a fallback folder reaches the error log, after the
    // start-up reload's own lines, and raises the notice; no child inherits it.
    WindowFixture f;
    const QString notice = QStringLiteral("Папка /nowhere/Mirvak недоступна: Mirvak работает в /tmp");
    qputenv("MIRVAK_NOTICE", notice.toUtf8());
    f.create();

    QCOMPARE(errorLines(f), QStringList{kHeader} + kFourMissing + QStringList{notice});
    QCOMPARE(f.child<QLabel>("chL")->text(), kStatusNotice);
    QVERIFY(!qEnvironmentVariableIsSet("MIRVAK_NOTICE"));
}

void TestReload::startupNote_data()
{
    QTest::addColumn<QByteArray>("startNote"); // NOTE.mvk, null: missing
    QTest::addColumn<QByteArray>("slotOne");   // note1.mvk, null: missing
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("logged");

    const QByteArray start = cp1251(QStringLiteral("Начало дня\r\nвторая строка\r\n"));
    const QByteArray slot = cp1251(QStringLiteral("Запись один"));
    const QStringList noStart = {missing(QStringLiteral("NOTE.mvk"))};
    const QStringList rest = kFourMissing.mid(1);
    QTest::newRow("start-up note, no slot file")
        << start << QByteArray() << QStringLiteral("Начало дня\nвторая строка\n") << rest;
    QTest::newRow("start-up note and slot file") << start << slot << QStringLiteral("Запись один") << rest;
    QTest::newRow("slot file only") << QByteArray() << slot << QStringLiteral("Запись один") << kFourMissing;
    // Slot 1's new file gets the start-up note with CR LF breaks.
    QTest::newRow("start-up note with lone breaks")
        << QByteArray("one\ntwo\rthree") << QByteArray() << QStringLiteral("one\ntwo\nthree") << rest;
}

void TestReload::startupNote()
{
    QFETCH(QByteArray, startNote);
    QFETCH(QByteArray, slotOne);
    QFETCH(QString, shown);
    QFETCH(QStringList, logged);
    WindowFixture f;
    if (!startNote.isNull())
        f.write(QStringLiteral("NOTE.mvk"), startNote);
    if (!slotOne.isNull())
        f.write(slotFile(1), slotOne);
    f.show();

    QCOMPARE(memo(f, "note")->text(), shown);
    QCOMPARE(errorLines(f), QStringList{kHeader} + logged);
    // Slot 1's file holds what the notepad shows; the start-up note is only read.
    QCOMPARE(f.read(slotFile(1)), fileBytes(shown));
    if (!startNote.isNull())
        QCOMPARE(f.read(QStringLiteral("NOTE.mvk")), startNote);
    QCOMPARE(tagOf(f.child("ps")), 1);
}

void TestReload::emptyStartupNoteName()
{
    WindowFixture f;
    f.show();
    const QStringList before = errorLines(f);
    f.child<QLineEdit>("note_safe_file_path")->clear();
    pressF5(f);

    const QStringList added = errorLines(f).mid(before.size());
    QCOMPARE(added, (QStringList{QStringLiteral("Не существует файла: \"\""), missing(QStringLiteral("LINKS.mvk")),
                                 missing(QStringLiteral("HELP.hlp")), missing(QStringLiteral("LOGO HELP.hlp"))}));
    // The lines raised the notice on the way; the reload ends with the normal text.
    QCOMPARE(f.child<QLabel>("chL")->text(), kStatusNormal);
    QVERIFY(f.desktop.errors.isEmpty());
}

void TestReload::reloadRestoresBothScrollBars_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<widgets::ScrollBars>("chosen");
    QTest::newRow("Без бегунков") << QStringLiteral("RadioButton1") << widgets::ScrollBars::None;
    QTest::newRow("Только вертикальный") << QStringLiteral("RadioButton2") << widgets::ScrollBars::Vertical;
    QTest::newRow("Только горизонтальный") << QStringLiteral("RadioButton3") << widgets::ScrollBars::Horizontal;
}

void TestReload::reloadRestoresBothScrollBars()
{
    QFETCH(QString, radio);
    QFETCH(widgets::ScrollBars, chosen);
    WindowFixture f;
    f.show();
    f.child<QRadioButton>(radio.toLatin1().constData())->click();
    QCOMPARE(memo(f, "links")->scrollBars(), chosen);

    pressF5(f);
    QVERIFY(f.child<QRadioButton>("RadioButton4")->isChecked());
    QVERIFY(!f.child<QRadioButton>(radio.toLatin1().constData())->isChecked());
    QCOMPARE(memosWithoutBothScrollBars(f), QStringList());
}

void TestReload::configBackupEnablesRestore_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<bool>("beforeF5");
    QTest::addColumn<bool>("enabledAfterStart");
    QTest::addColumn<bool>("enabledAfterF5");
    QTest::newRow("present at start") << true << true << true << true;
    QTest::newRow("appears before F5") << false << true << false << true;
    QTest::newRow("never there") << false << false << false << false;
}

void TestReload::configBackupEnablesRestore()
{
    QFETCH(bool, atStart);
    QFETCH(bool, beforeF5);
    QFETCH(bool, enabledAfterStart);
    QFETCH(bool, enabledAfterF5);
    WindowFixture f;
    if (atStart)
        f.write(QStringLiteral("configR.ini"), "[cfg]\r\n");
    f.show();
    auto *restore = f.child<QPushButton>("configRL");
    QCOMPARE(restore->isEnabled(), enabledAfterStart);

    if (beforeF5)
        f.write(QStringLiteral("configR.ini"), "[cfg]\r\n");
    pressF5(f);
    QCOMPARE(restore->isEnabled(), enabledAfterF5);

    // Removing the backup later never disables the button again.
    QFile::remove(f.path(QStringLiteral("configR.ini")));
    pressF5(f);
    QCOMPARE(restore->isEnabled(), enabledAfterF5);
}

void TestReload::missingHelpWhileVisible_data()
{
    QTest::addColumn<QByteArray>("helpAtStart"); // null: missing at start as well
    QTest::newRow("help read at start, removed later") << cp1251(QStringLiteral("Справка Mirvak\r\nF5"));
    QTest::newRow("missing from the start") << QByteArray();
}

void TestReload::missingHelpWhileVisible()
{
    QFETCH(QByteArray, helpAtStart);
    WindowFixture f;
    if (!helpAtStart.isNull())
        f.write(QStringLiteral("HELP.hlp"), helpAtStart);
    f.show();
    QFile::remove(f.path(QStringLiteral("HELP.hlp")));
    const QString line = missing(QStringLiteral("HELP.hlp"));
    const QString before = memo(f, "HELP")->text();
    const qsizetype loggedBefore = errorLines(f).count(line);

    pressF5(f);
    // The line goes into the log and into the help page, and that change saves the page.
    const QString expected = withLine(before, line);
    QCOMPARE(errorLines(f).count(line), loggedBefore + 1);
    QCOMPARE(memo(f, "HELP")->text(), expected);
    const QByteArray written = f.read(QStringLiteral("HELP.hlp"));
    QCOMPARE(written, fileBytes(expected));
    QVERIFY(written.contains(cp1251(line)));
    QVERIFY(!written.contains("\n\n") && written.count('\n') == written.count("\r\n"));

    // The next reload finds the file: no line for it, and nothing changes.
    const quint64 writtenInode = inode(f, QStringLiteral("HELP.hlp"));
    pressF5(f);
    QCOMPARE(inode(f, QStringLiteral("HELP.hlp")), writtenInode);
    QCOMPARE(errorLines(f).count(line), loggedBefore + 1);
    QCOMPARE(memo(f, "HELP")->text(), expected);
    QCOMPARE(f.read(QStringLiteral("HELP.hlp")), written);
    QCOMPARE(f.child<QLabel>("chL")->text(), kStatusNormal);
}

void TestReload::helpFolderWhileVisible()
{
    // The missing line that goes into the help page is a change whose save fails too.
    WindowFixture f;
    f.show();
    makeDir(f, QStringLiteral("HELP.hlp"));
    const QStringList before = errorLines(f);
    pressF5(f);
    const QStringList added = errorLines(f).mid(before.size());
    const qsizetype at = added.indexOf(missing(QStringLiteral("HELP.hlp")));
    QVERIFY(at >= 0);
    QCOMPARE(added.mid(at, 3), (QStringList{missing(QStringLiteral("HELP.hlp")),
                                            QStringLiteral("Ошибка в записи файла \"HELP\" — на месте файла папка"),
                                            missing(QStringLiteral("LOGO HELP.hlp"))}));
    QCOMPARE(f.child<QLabel>("chL")->text(), kStatusNormal);
    QVERIFY(QFileInfo(f.path(QStringLiteral("HELP.hlp"))).isDir());
}

void TestReload::stampLine_data()
{
    QTest::addColumn<QByteArray>("startNote"); // null: missing
    QTest::addColumn<QString>("notepadBefore");
    QTest::addColumn<QString>("slotText"); // null: slot 1 has no file
    QTest::addColumn<bool>("ticked");
    QTest::newRow("after the start-up note")
        << cp1251(QStringLiteral("Начало")) << QStringLiteral("Начало") << QString() << true;
    QTest::newRow("start-up note ending in a break")
        << cp1251(QStringLiteral("Начало\r\n")) << QStringLiteral("Начало\n") << QString() << true;
    QTest::newRow("no start-up note") << QByteArray() << QString() << QString() << true;
    // Slot 1's text replaces the start-up note: the stamp goes to its end, and is saved.
    QTest::newRow("slot 1 has a file") << cp1251(QStringLiteral("Начало")) << QStringLiteral("Запись в слоте")
                                       << QStringLiteral("Запись в слоте") << true;
    QTest::newRow("slot 1 has a file, box not ticked")
        << cp1251(QStringLiteral("Начало")) << QStringLiteral("Запись в слоте") << QStringLiteral("Запись в слоте")
        << false;
}

void TestReload::stampLine()
{
    QFETCH(QByteArray, startNote);
    QFETCH(QString, notepadBefore);
    QFETCH(QString, slotText);
    QFETCH(bool, ticked);
    WindowFixture f;
    f.show();
    if (!startNote.isNull())
        f.write(QStringLiteral("NOTE.mvk"), startNote);
    f.child<QCheckBox>("cb_3")->setChecked(ticked);
    // Without slot 1's file the notepad keeps the stamped text, which becomes that file.
    if (slotText.isNull())
        QFile::remove(f.path(slotFile(1)));
    else
        f.write(slotFile(1), cp1251(slotText));

    pressF5(f);
    const QString stamp = QString(14, QLatin1Char(' ')) + QStringLiteral("{Дата: 01.07.2003")
                          + QString(6, QLatin1Char(' ')) + QStringLiteral("Время: 01:00:00}");
    const QString expected = ticked ? withLine(notepadBefore, stamp) : notepadBefore;
    QCOMPARE(memo(f, "note")->text(), expected);
    QCOMPARE(f.read(slotFile(1)), fileBytes(expected));
    if (!startNote.isNull())
        QCOMPARE(f.read(QStringLiteral("NOTE.mvk")), startNote);
}

void TestReload::stampFollowsCalendar()
{
    // The calendar is built when the organizer page first shows; from then on the stamp
    // carries the date the user picked there.
    WindowFixture f;
    f.show();
    QVERIFY(!f.child<QCalendarWidget>("MonthCalendar1"));
    f.window->command(QStringLiteral("Action2_1"))->trigger();
    auto *calendar = f.child<QCalendarWidget>("MonthCalendar1");
    QVERIFY(calendar);
    QVERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate(2003, 7, 1));
    calendar->setSelectedDate(QDate(2024, 2, 29));

    f.child<QCheckBox>("cb_3")->setChecked(true);
    QFile::remove(f.path(slotFile(1)));
    pressF5(f);
    const QString stamp = QString(14, QLatin1Char(' ')) + QStringLiteral("{Дата: 29.02.2024")
                          + QString(6, QLatin1Char(' ')) + QStringLiteral("Время: 01:00:00}");
    QCOMPARE(memo(f, "note")->text(), withLine(QString(), stamp));
}

void TestReload::unreadableFileAtStartup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("loggedBefore"); // missing-file lines of the steps before the failing one
    QTest::newRow("start-up note") << QStringLiteral("NOTE.mvk") << 0;
    QTest::newRow("links") << QStringLiteral("LINKS.mvk") << 1;
    QTest::newRow("help text") << QStringLiteral("HELP.hlp") << 2;
    QTest::newRow("banner") << QStringLiteral("LOGO HELP.hlp") << 3;
    QTest::newRow("slot 1") << slotFile(1) << 4;
}

void TestReload::unreadableFileAtStartup()
{
    QFETCH(QString, name);
    QFETCH(int, loggedBefore);
    WindowFixture f;
    f.write(name, "locked\r\n");
    f.desktop.unreadable.insert(name);
    f.show();

    const QString shownName = name == slotFile(1) ? f.path(name) : name;
    QCOMPARE(f.desktop.errors,
             QStringList{QStringLiteral("Cannot open file ") + shownName + QStringLiteral(" — нет прав доступа.")});
    // The finished steps stay done, the rest is skipped.
    QCOMPARE(errorLines(f), QStringList{kHeader} + kFourMissing.mid(0, loggedBefore));
    QVERIFY(f.child<QRadioButton>("RadioButton4")->isChecked());
    QCOMPARE(exists(f, slotFile(1)), name == slotFile(1));
    QCOMPARE(f.child<QLabel>("chL")->text(), loggedBefore > 0 ? kStatusNotice : kStatusNormal);
    // The window opens on the layout's pages.
    QCOMPARE(currentPage(f, "all_PageControl"), QStringLiteral("TabSheet_OPTION"));
    QCOMPARE(currentPage(f, "PageControl1"), QStringLiteral("tin"));
    QCOMPARE(f.child<QTabWidget>("PageControl1")->tabText(f.child<QTabWidget>("PageControl1")->currentIndex()),
             QStringLiteral("Install"));
    QCOMPARE(f.read(name), QByteArray("locked\r\n"));
}

void TestReload::startupNoteWithoutReadPermission()
{
    // The same failure through the file system rather than the seam.
    if (::geteuid() == 0)
        QSKIP("root reads any file");
    WindowFixture f;
    f.write(QStringLiteral("NOTE.mvk"), "secret");
    QVERIFY(QFile::setPermissions(f.path(QStringLiteral("NOTE.mvk")), QFileDevice::WriteOwner));
    f.show();
    QCOMPARE(f.desktop.errors, QStringList{QStringLiteral("Cannot open file NOTE.mvk — нет прав доступа.")});
    QCOMPARE(currentPage(f, "all_PageControl"), QStringLiteral("TabSheet_OPTION"));
    QVERIFY(!exists(f, slotFile(1)));
}

void TestReload::unreadableFileOnF5_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::newRow("start-up note, slot 1 current") << 1 << QStringLiteral("NOTE.mvk");
    QTest::newRow("start-up note, slot 3 current") << 3 << QStringLiteral("NOTE.mvk");
    QTest::newRow("links, no start-up note, slot 3 current") << 3 << QStringLiteral("LINKS.mvk");
}

void TestReload::unreadableFileOnF5()
{
    // A reload that fails while the notepad still shows the slot's text leaves that slot
    // current: the next keystrokes still reach its file.
    QFETCH(int, slot);
    QFETCH(QString, name);
    WindowFixture f;
    f.write(slotFile(slot), cp1251(QStringLiteral("текст")));
    f.show();
    f.window->command(QStringLiteral("Alt%1").arg(slot))->trigger();
    QCOMPARE(tagOf(f.child("ps")), slot);
    f.write(name, "locked");
    f.desktop.unreadable.insert(name);

    pressF5(f);
    QCOMPARE(f.desktop.errors,
             QStringList{QStringLiteral("Cannot open file ") + name + QStringLiteral(" — нет прав доступа.")});
    QCOMPARE(memo(f, "note")->text(), QStringLiteral("текст"));
    QCOMPARE(tagOf(f.child("ps")), slot);
    type(memo(f, "note"), QStringLiteral("ab"));
    QVERIFY(memo(f, "note")->text().contains(QStringLiteral("ab")));
    QCOMPARE(f.read(slotFile(slot)), fileBytes(memo(f, "note")->text()));
}

void TestReload::failureAfterTheStartupNoteSparesTheSlot()
{
    // The start-up note is on screen when a later step fails: it must not reach the
    // file of the slot that was current, not even with the next keystroke.
    WindowFixture f;
    f.write(slotFile(3), cp1251(QStringLiteral("три")));
    f.show();
    f.window->command(QStringLiteral("Alt3"))->trigger();
    f.write(QStringLiteral("NOTE.mvk"), cp1251(QStringLiteral("старт")));
    f.write(QStringLiteral("LINKS.mvk"), "locked");
    f.desktop.unreadable.insert(QStringLiteral("LINKS.mvk"));

    pressF5(f);
    QCOMPARE(f.desktop.errors, QStringList{QStringLiteral("Cannot open file LINKS.mvk — нет прав доступа.")});
    QCOMPARE(memo(f, "note")->text(), QStringLiteral("старт"));
    type(memo(f, "note"), QStringLiteral("x"));
    QCOMPARE(f.read(slotFile(3)), cp1251(QStringLiteral("три")));
    QCOMPARE(f.read(QStringLiteral("NOTE.mvk")), cp1251(QStringLiteral("старт")));
}

void TestReload::failedStartupSparesSlot1_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<bool>("startupNote");
    QTest::newRow("links unreadable, start-up note shown") << QStringLiteral("LINKS.mvk") << true;
    QTest::newRow("links unreadable, no start-up note") << QStringLiteral("LINKS.mvk") << false;
    QTest::newRow("start-up note unreadable") << QStringLiteral("NOTE.mvk") << true;
    QTest::newRow("help text unreadable") << QStringLiteral("HELP.hlp") << true;
}

void TestReload::failedStartupSparesSlot1()
{
    // A start-up reload that stops before slot 1 is selected never loaded slot 1's text:
    // the notepad's text, whatever it is, must not reach note1.mvk with the next keys.
    QFETCH(QString, failing);
    QFETCH(bool, startupNote);
    WindowFixture f;
    f.write(slotFile(1), "PRECIOUS");
    if (startupNote)
        f.write(QStringLiteral("NOTE.mvk"), "startup note");
    f.write(failing, "locked");
    f.desktop.unreadable.insert(failing);
    f.show();
    QCOMPARE(f.desktop.errors.size(), 1);
    QCOMPARE(tagOf(f.child("ps")), 0);

    f.window->command(QStringLiteral("Action1_1"))->trigger();
    memo(f, "note")->setFocus();
    type(memo(f, "note"), QStringLiteral("xy"));
    QCOMPARE(f.read(slotFile(1)), QByteArray("PRECIOUS"));
    QVERIFY(errorLines(f).contains(QStringLiteral("Текст блокнота не сохраняется: выберите запись 1–5")));
}

void TestReload::unsavedTypingIsReportedOnce()
{
    // Typing with no slot current is saved nowhere: one error line says so, once, until a
    // slot becomes current again; the program's own loads report nothing.
    const QString line = QStringLiteral("Текст блокнота не сохраняется: выберите запись 1–5");
    WindowFixture f;
    f.write(slotFile(2), "two");
    f.show();
    QVERIFY(!errorLines(f).contains(line));
    f.desktop.unreadable.insert(slotFile(2));
    f.window->command(QStringLiteral("Alt2"))->trigger();
    QCOMPARE(tagOf(f.child("ps")), 0);
    QVERIFY(!errorLines(f).contains(line));

    type(memo(f, "note"), QStringLiteral("ab"));
    QCOMPARE(errorLines(f).count(line), 1);
    QCOMPARE(f.child<QLabel>("chL")->text(), kStatusNotice);
    QCOMPARE(f.read(slotFile(2)), QByteArray("two"));

    // A slot becomes current: saving resumes, and the next time no slot is current the
    // user is told again.
    f.window->command(QStringLiteral("Alt1"))->trigger();
    type(memo(f, "note"), QStringLiteral("c"));
    QCOMPARE(f.read(slotFile(1)), fileBytes(memo(f, "note")->text()));
    f.window->command(QStringLiteral("Alt2"))->trigger();
    type(memo(f, "note"), QStringLiteral("d"));
    QCOMPARE(errorLines(f).count(line), 2);

    // A successful reload loads the start-up note with no slot current: not typing.
    f.desktop.unreadable.clear();
    f.write(QStringLiteral("NOTE.mvk"), "start");
    pressF5(f);
    QCOMPARE(errorLines(f).count(line), 2);
}

void TestReload::specialFilesNeverHang_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("onF5");
    QTest::addColumn<bool>("loggedMissing");
    QTest::addColumn<QStringList>("boxes");
    // A slot without a file gets a copy of the notepad; a FIFO is not replaced by one.
    const QStringList slotBox{QStringLiteral("Cannot create file <slot 1> — это не обычный файл.")};
    QTest::newRow("start-up note, at start") << QStringLiteral("NOTE.mvk") << false << true << QStringList();
    QTest::newRow("start-up note, on F5") << QStringLiteral("NOTE.mvk") << true << true << QStringList();
    QTest::newRow("links, at start") << QStringLiteral("LINKS.mvk") << false << true << QStringList();
    QTest::newRow("slot 1, at start") << slotFile(1) << false << false << slotBox;
    QTest::newRow("slot 1, on F5") << slotFile(1) << true << false << slotBox;
}

void TestReload::specialFilesNeverHang()
{
    // A FIFO under a file's name has no writer: opening or reading it the ordinary way
    // blocks for good. The reload treats it as a name with no file behind it, and the
    // window's own timeout (alarm) ends the test if anything blocks.
    QFETCH(QString, name);
    QFETCH(bool, onF5);
    QFETCH(bool, loggedMissing);
    QFETCH(QStringList, boxes);
    WindowFixture f;
    f.write(QStringLiteral("HELP.hlp"), "help");
    const auto plant = [&] {
        QFile::remove(f.path(name));
        QCOMPARE(::mkfifo(QFile::encodeName(f.path(name)).constData(), 0600), 0);
    };
    struct Watchdog {
        Watchdog() { ::alarm(60); }
        ~Watchdog() { ::alarm(0); }
    } watchdog;
    if (!onF5)
        plant();
    f.show();
    if (onF5) {
        plant();
        pressF5(f);
    }
    for (QString &box : boxes)
        box.replace(QLatin1String("<slot 1>"), f.path(slotFile(1)));
    QCOMPARE(f.desktop.errors, boxes);
    QCOMPARE(errorLines(f).contains(missing(name)), loggedMissing);
    // Whatever stands there is left as it was.
    struct stat info = {};
    QCOMPARE(::lstat(QFile::encodeName(f.path(name)).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
}

void TestReload::calculatorRegistersZeroed()
{
    WindowFixture f;
    f.show();
    f.window->command(QStringLiteral("Action1_3"))->trigger();
    for (const char *key : {"f7", "SpeedButton_m2", "SpeedButton_o4", "f2"})
        f.child<QToolButton>(key)->click();
    QVERIFY(f.window->calculator().registers() != calc::Registers{});
    auto *display = f.child<QLineEdit>("kalk");
    auto *memoryLabel = f.child<QLabel>("Label_memory");
    const QString displayBefore = display->text();
    const QString labelBefore = memoryLabel->text();

    pressF5(f);
    QCOMPARE(f.window->calculator().registers(), calc::Registers{});
    QCOMPARE(display->text(), displayBefore);
    QCOMPARE(memoryLabel->text(), labelBefore);
    // The reload shows the notepad again.
    QCOMPARE(currentPage(f, "PageControl_note"), QStringLiteral("TabSheet__NOTE"));
}

void TestReload::animationStepReset()
{
    WindowFixture f;
    f.create();
    about::AboutPage &about = f.window->aboutPage();
    QCOMPARE(about.jokeState().joke_step, 1);
    f.show();
    f.window->command(QStringLiteral("Action5_1"))->trigger();
    // A few ticks of the fall make the step grow.
    for (int i = 0; i < 5; ++i)
        about.Timer_JOKETimer();
    QVERIFY(about.jokeState().joke_step > 1);
    pressF5(f);
    QCOMPARE(about.jokeState().joke_step, 1);
}

void TestReload::reloadKeepsTheCurrentSlotsText_data()
{
    QTest::addColumn<bool>("startNote");
    QTest::addColumn<bool>("slotOne");
    QTest::addColumn<QString>("shown");

    QTest::newRow("slot 1 has a file") << true << true << QStringLiteral("один");
    QTest::newRow("slot 1 file gone") << true << false << QStringLiteral("старт");
    QTest::newRow("no start-up note") << false << true << QStringLiteral("один");
}

void TestReload::reloadKeepsTheCurrentSlotsText()
{
    QFETCH(bool, startNote);
    QFETCH(bool, slotOne);
    QFETCH(QString, shown);
    WindowFixture f;
    f.write(slotFile(1), cp1251(QStringLiteral("один")));
    f.write(slotFile(3), cp1251(QStringLiteral("три")));
    f.show();
    auto *s3 = f.child<QToolButton>("s3");
    QTest::mouseClick(s3, Qt::LeftButton);
    QVERIFY(s3->isChecked());
    QCOMPARE(memo(f, "note")->text(), QStringLiteral("три"));
    QCOMPARE(tagOf(f.child("ps")), 3);
    if (startNote)
        f.write(QStringLiteral("NOTE.mvk"), cp1251(QStringLiteral("старт")));
    if (!slotOne)
        QFile::remove(f.path(slotFile(1)));

    pressF5(f);
    // The start-up note never lands in slot 3; slot 1 is current and holds what is shown.
    QCOMPARE(f.read(slotFile(3)), cp1251(QStringLiteral("три")));
    QCOMPARE(memo(f, "note")->text(), shown);
    QCOMPARE(f.read(slotFile(1)), fileBytes(shown));
    QCOMPARE(tagOf(f.child("ps")), 1);
    // The program's selection presses no button: the one the mouse pressed stays.
    QVERIFY(s3->isChecked());
    QVERIFY(!f.child<QToolButton>("s1")->isChecked());
    if (startNote)
        QCOMPARE(f.read(QStringLiteral("NOTE.mvk")), cp1251(QStringLiteral("старт")));

    type(memo(f, "note"), QStringLiteral("x"));
    QCOMPARE(f.read(slotFile(1)), fileBytes(memo(f, "note")->text()));
    QCOMPARE(memo(f, "note")->text().size(), shown.size() + 1);
    QCOMPARE(f.read(slotFile(3)), cp1251(QStringLiteral("три")));
}

void TestReload::lineBreaksAndBytes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("memoName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    struct Kind {
        const char *name;
        QByteArray bytes;
        QString text;
    };
    const Kind kinds[] = {
        {"lone LF", "eins\nzwei\n\ndrei", QStringLiteral("eins\nzwei\n\ndrei")},
        {"lone CR", "a\rb\r", QStringLiteral("a\nb\n")},
        {"LF CR is two breaks", "a\n\rb", QStringLiteral("a\n\nb")},
        // Shown whole, with '?' for the zero byte, and never written back.
        {"zero byte", QByteArray("abc\r\nde\0fg\r\n", 12), QStringLiteral("abc\nde?fg\n")},
        {"non-text bytes", "x\x01y\x7f\x98\xff\xc0\r\n", QStringLiteral("x\u0001y\u007f\u0098\u044f\u0410\n")},
    };
    const std::pair<const char *, const char *> targets[] = {
        {"LINKS.mvk", "links"}, {"HELP.hlp", "HELP"}, {"LOGO HELP.hlp", "memo_help"}, {"ORG.mvk", "Memo1"}};
    for (const auto &[file, memoName] : targets) {
        for (const Kind &kind : kinds) {
            QTest::addRow("%s, %s", file, kind.name)
                << QString::fromLatin1(file) << QString::fromLatin1(memoName) << kind.bytes << kind.text;
        }
    }
}

void TestReload::lineBreaksAndBytes()
{
    QFETCH(QString, file);
    QFETCH(QString, memoName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QByteArray name = memoName.toLatin1();
    {
        // At start-up the file is read and left as it is.
        WindowFixture f;
        f.write(file, bytes);
        f.show();
        QCOMPARE(memo(f, name.constData())->text(), text);
        QCOMPARE(f.read(file), bytes);
        QVERIFY(!errorLines(f).contains(missing(file)));
    }
    {
        // With the window visible, a reload whose text differs writes it back with CR LF.
        WindowFixture f;
        f.show();
        f.write(file, bytes);
        pressF5(f);
        QCOMPARE(memo(f, name.constData())->text(), text);
        QCOMPARE(f.read(file), bytes.contains('\0') ? bytes : fileBytes(text));
    }
}

QTEST_MAIN(TestReload)
#include "tst_reload.moc"
