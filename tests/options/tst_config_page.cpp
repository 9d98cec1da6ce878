// The configuration sub-page: "RT" unlocks the text, the backup file is written and read
// back as a line file in the current directory, failures reach the error box and change
// nothing else, and the reload enables the restore button when the backup exists.

#include "options/config_page.h"
#include "platform/line_file.h"
#include "support/recording_desktop.h"
#include "widgets/memo.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// The page as its form starts it, in a temporary current directory.
struct Fixture {
    // Members are built before this body runs, so oldCwd is taken and the page is made while the
    // previous directory is still current; only then does the body switch to the empty temporary
    // folder.
    Fixture() : oldCwd(QDir::currentPath())
    {
        // Every test reads and writes configR.ini through dir, so the page is expected to resolve
        // that bare name against the current directory set here.
        QDir::setCurrent(dir.path());
        // A read-only memo and a disabled restore button are the starting state that
        // readOnlyUntilRT, failuresChangeNothingElse and reloadEnablesRestore measure changes
        // against.
        config.setReadOnly(true);
        configRL.setEnabled(false);
        // Shown because type() gives the memo keyboard focus before sending keys.
        page->show();
    }
    // The destructor body runs before members are destroyed, so the old directory is current again
    // before dir deletes the temporary folder.
    ~Fixture() { QDir::setCurrent(oldCwd); }

    // A file that cannot be opened reads as "<missing>", so it never compares equal to the empty
    // bytes the empty-config row expects.
    QByteArray read(const QString &name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // True only when the file opened and every byte went out; the result must be used, so callers
    // wrap it in QVERIFY.
    [[nodiscard]] bool write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // Types at the end of the memo as the user would.
    void type(const QString &text)
    {
        // Focus and an end cursor send the keys through the memo's own input handling, which
        // honours read-only, unlike loadText, which sets the text directly.
        config.setFocus();
        config.moveCursor(QTextCursor::End);
        QTest::keyClicks(&config, text);
    }

    QString oldCwd;
    QTemporaryDir dir;
    RecordingDesktop desktop;
    // The references below are bound after page in declaration order, and each dereferences a
    // findChild result, so the form is built here, before they are initialized.
    std::unique_ptr<options::ConfigPage> page = [] {
        auto made = std::make_unique<options::ConfigPage>();
        made->ensureLook();
        return made;
    }();
    // Children are found by object name; a name no child carries would bind these references
    // through the null pointer findChild returns.
    widgets::Memo &config = *page->findChild<widgets::Memo *>(QStringLiteral("config"));
    QPushButton &configRL = *page->findChild<QPushButton *>(QStringLiteral("configRL"));
    QPushButton &configRS = *page->findChild<QPushButton *>(QStringLiteral("configRS"));
    // Clicking SpeedButton1 is the action that makes the memo writable in these tests.
    QToolButton &SpeedButton1 = *page->findChild<QToolButton *>(QStringLiteral("SpeedButton1"));
};

} // namespace

// Each slot builds its own Fixture, so every test and every data row starts in a fresh temporary
// directory with a fresh page.
class TestConfigPage : public QObject {
    Q_OBJECT

private slots:
    void readOnlyUntilRT();
    void backupWritesTheLines_data();
    void backupWritesTheLines();
    void loadReplacesTheLines_data();
    void loadReplacesTheLines();
    void failuresChangeNothingElse_data();
    void failuresChangeNothingElse();
    void reloadEnablesRestore_data();
    void reloadEnablesRestore();
};

void TestConfigPage::readOnlyUntilRT()
{
    Fixture f;
    // loadText fills the memo even while it is read-only; the x typed after it is refused.
    f.config.loadText(QStringLiteral("key"));
    f.type(QStringLiteral("x"));
    QCOMPARE(f.config.text(), QStringLiteral("key"));

    // After the unlock the same kind of keystrokes are accepted and append at the end.
    f.SpeedButton1.click();
    f.type(QStringLiteral("=1"));
    QCOMPARE(f.config.text(), QStringLiteral("key=1"));

    // Nothing locks it again: a second "RT", a backup and a load leave it writable.
    f.SpeedButton1.click();
    // configRS saves "key=1" to configR.ini and configRL loads it straight back, so the memo holds
    // "key=1" when the final 2 is typed.
    f.configRS.click();
    f.configRL.click();
    f.type(QStringLiteral("2"));
    QCOMPARE(f.config.text(), QStringLiteral("key=12"));
    QVERIFY(f.desktop.errors.isEmpty());
    // Typing is not saved: the backup holds what it held.
    QCOMPARE(f.read(QStringLiteral("configR.ini")), QByteArray("key=1"));
}

// Rows pair memo text, with '\n' breaks, and the exact bytes the backup must hold.
void TestConfigPage::backupWritesTheLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // No text gives a zero-length file, not a lone CR LF.
    QTest::newRow("empty config: empty file") << QString() << QByteArray();
    QTest::newRow("one line") << QStringLiteral("a=1") << QByteArray("a=1");
    QTest::newRow("lines joined by CR LF") << QStringLiteral("a=1\nb=2") << QByteArray("a=1\r\nb=2");
    // A trailing '\n' becomes a trailing CR LF, so the last empty line survives the round trip.
    QTest::newRow("final break kept") << QStringLiteral("a=1\n") << QByteArray("a=1\r\n");
    QTest::newRow("empty lines kept") << QStringLiteral("\n\nz\n\n") << QByteArray("\r\n\r\nz\r\n\r\n");
    // Six characters give six bytes: non-ASCII text goes out one byte per character in code page
    // 1251, not as UTF-8.
    QTest::newRow("Cyrillic in 1251") << QStringLiteral("Ключ=Я") << QByteArray("\xca\xeb\xfe\xf7=\xdf");
}

void TestConfigPage::backupWritesTheLines()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    Fixture f;
    // The stale backup is longer than every row's bytes, so a write that did not truncate would
    // leave its tail behind and fail the comparison.
    QVERIFY(f.write(QStringLiteral("configR.ini"), "an earlier backup, longer than any row\r\n"));
    f.config.loadText(text);

    f.configRS.click();

    QVERIFY2(f.desktop.errors.isEmpty(), qPrintable(f.desktop.errors.join(u'\n')));
    // A successful backup enables the restore button.
    QVERIFY(f.configRL.isEnabled());
    QCOMPARE(f.read(QStringLiteral("configR.ini")), bytes);
    QCOMPARE(f.config.text(), text);
}

void TestConfigPage::loadReplacesTheLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("writable");

    // The read-only rows show that a load does not unlock the memo, and the writable row shows
    // that it does not lock it.
    QTest::newRow("read-only, lines") << QStringLiteral("a=1\nb=2\n") << false;
    QTest::newRow("read-only, empty") << QString() << false;
    QTest::newRow("writable, Cyrillic") << QStringLiteral("Ключ=значение\n\nконец") << true;
}

void TestConfigPage::loadReplacesTheLines()
{
    QFETCH(QString, text);
    QFETCH(bool, writable);
    Fixture f;
    // Unlocked before anything is loaded, so the load is the only step that could lock it again.
    if (writable)
        f.SpeedButton1.click();
    f.config.loadText(text);
    f.configRS.click();
    // The memo is overwritten with other lines after the backup, so the restore must replace the
    // whole text rather than add to it.
    f.config.loadText(QStringLiteral("lines that the load replaces\nwhole"));

    f.configRL.click();

    QVERIFY2(f.desktop.errors.isEmpty(), qPrintable(f.desktop.errors.join(u'\n')));
    QCOMPARE(f.config.text(), text);
    // The read-only state after the load is exactly what it was before it.
    QCOMPARE(f.config.isReadOnly(), !writable);
    // A load does not make the text editable for the user.
    f.type(QStringLiteral("x"));
    QCOMPARE(f.config.text(), writable ? text + u'x' : text);
}

void TestConfigPage::failuresChangeNothingElse_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");

    // Each row names the staged fault, the button clicked and the one message the error box must
    // receive.
    QTest::newRow("backup over a directory") << "directory"
                                             << "configRS"
                                             << "Cannot create file configR.ini — на месте файла папка.";
    QTest::newRow("backup in a read-only folder") << "read-only folder"
                                                  << "configRS"
                                                  << "Cannot create file configR.ini — нет прав доступа.";
    QTest::newRow("load of a vanished backup") << "missing"
                                               << "configRL"
                                               << "Cannot open file configR.ini.";
    QTest::newRow("load of a directory") << "directory"
                                         << "configRL"
                                         << "Cannot open file configR.ini.";
    QTest::newRow("load of an unreadable backup") << "unreadable"
                                                  << "configRL"
                                                  << "Cannot open file configR.ini — нет прав доступа.";
    // A line is laid out whole: one of a megabyte would hold the window for minutes.
    QTest::newRow("load of a backup of one 1 MiB line") << "one long line"
                                                        << "configRL"
                                                        << "Text exceeds memo capacity.";
    QTest::newRow("load of a backup past the memo's size") << "too large"
                                                           << "configRL"
                                                           << "Text exceeds memo capacity.";
}

void TestConfigPage::failuresChangeNothingElse()
{
    QFETCH(QString, fault);
    QFETCH(QString, button);
    QFETCH(QString, message);
    Fixture f;
    const QString lines = QStringLiteral("kept=1\nkept=2");
    f.config.loadText(lines);
    // Each fault is staged after the memo is loaded, so a failed action has known text to leave
    // alone.
    if (fault == QLatin1String("directory")) {
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("configR.ini")));
    } else if (fault == QLatin1String("unreadable")) {
        QVERIFY(f.write(QStringLiteral("configR.ini"), "other=1"));
        // The file exists; its name is listed in desktop.unreadable, and the row expects the
        // permission message for it.
        f.desktop.unreadable.insert(QStringLiteral("configR.ini"));
    } else if (fault == QLatin1String("one long line")) {
        // One MiB of 'x' with no break, so the whole file is a single line.
        QVERIFY(f.write(QStringLiteral("configR.ini"), QByteArray(1 << 20, 'x')));
    } else if (fault == QLatin1String("too large")) {
        // Ten "short=1" lines make 80 characters with '\n' breaks and 90 bytes on disk, above the
        // capacity of 64 either way.
        f.config.setCapacity(64);
        QVERIFY(f.write(QStringLiteral("configR.ini"), QByteArray("short=1\r\n").repeated(10)));
    } else if (fault == QLatin1String("read-only folder")) {
        // Owner read and search only, so creating a file in the folder should fail; the probe
        // checks that it really does.
        QFile::setPermissions(f.dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFile probe(f.dir.filePath(QStringLiteral("probe"))); probe.open(QIODevice::WriteOnly)) {
            // Write permission goes back before skipping, so QTemporaryDir can still delete the
            // folder.
            QFile::setPermissions(f.dir.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("the folder stays writable (running as root)");
        }
    }
    // The listing before the click, hidden entries included, is compared after it to prove no file
    // was created or left behind.
    const QStringList before = QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    int changes = 0;
    // Counts every changed signal from the memo; a failed action must emit none.
    connect(&f.config, &widgets::Memo::changed, this, [&changes] { ++changes; });

    // A load needs the button enabled: by an earlier backup or reload, before the file went.
    if (button == QLatin1String("configRL"))
        f.configRL.setEnabled(true);
    (button == QLatin1String("configRS") ? f.configRS : f.configRL).click();
    // Permissions are restored right after the click and before any check, because a failing
    // QCOMPARE returns at once and the folder must stay deletable.
    QFile::setPermissions(f.dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QCOMPARE(f.desktop.errors, QStringList{message});
    QCOMPARE(f.config.text(), lines);
    QCOMPARE(changes, 0);
    // A failure leaves the memo read-only as the fixture set it.
    QVERIFY(f.config.isReadOnly());
    // The restore button is enabled before the write that fails and stays enabled.
    QVERIFY(f.configRL.isEnabled());
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

void TestConfigPage::reloadEnablesRestore_data()
{
    QTest::addColumn<QString>("standing"); // what stands under the backup's name
    QTest::addColumn<bool>("enabledBefore");
    QTest::addColumn<bool>("enabledAfter");

    // Each row gives what stands under configR.ini, the button state set before reload and the
    // state expected after it.
    QTest::newRow("no backup") << "" << false << false;
    // Only a file counts, even an empty one; a folder under the same name leaves the button
    // disabled.
    QTest::newRow("backup file") << "file" << false << true;
    QTest::newRow("empty backup file") << "empty file" << false << true;
    QTest::newRow("a directory is no backup") << "directory" << false << false;
    // reload only ever enables: a button already enabled stays so though no backup exists.
    QTest::newRow("never disabled again") << "" << true << true;
}

void TestConfigPage::reloadEnablesRestore()
{
    QFETCH(QString, standing);
    QFETCH(bool, enabledBefore);
    QFETCH(bool, enabledAfter);
    Fixture f;
    if (standing == QLatin1String("file"))
        QVERIFY(f.write(QStringLiteral("configR.ini"), "a=1\r\n"));
    else if (standing == QLatin1String("empty file"))
        QVERIFY(f.write(QStringLiteral("configR.ini"), QByteArray()));
    else if (standing == QLatin1String("directory"))
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("configR.ini")));
    f.configRL.setEnabled(enabledBefore);
    // reload must not touch the memo; this text is there to check that.
    f.config.loadText(QStringLiteral("untouched"));

    f.page->reload();

    QCOMPARE(f.configRL.isEnabled(), enabledAfter);
    QCOMPARE(f.config.text(), QStringLiteral("untouched"));
}

// Builds a main that creates the QApplication the page's widgets need and runs every slot.
QTEST_MAIN(TestConfigPage)
#include "tst_config_page.moc"
