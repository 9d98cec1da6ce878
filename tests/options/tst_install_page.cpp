// The installation sub-page: the registration script written byte for byte as the memo
// holds it and handed to /bin/sh, and the desktop launcher: its name, its fields read back
// the way a desktop reads them, its mode, and what desktop-file-validate says of it.

#include "options/install_page.h"
#include "platform/desktop_entry.h"
#include "platform/line_file.h"
#include "support/recording_desktop.h"
#include "widgets/memo.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <memory>

namespace {

// The executable path handed to the page through setLocations, so the Exec values the tests expect
// do not depend on where the test binary lies.
const QString kProgram = QStringLiteral("/opt/Mirvak/mirvak");

// The sub-page's controls in a temporary current directory, with a desktop folder of
// their own and a fixed executable path.
struct Fixture {
    // dir is declared before desktopFolder, so dir.filePath is valid in the initializer; the page
    // itself is built before this body, while the old directory is still current.
    explicit Fixture(const QString &executable = kProgram)
        : oldCwd(QDir::currentPath()), desktopFolder(dir.filePath(QStringLiteral("Desktop")))
    {
        QDir::setCurrent(dir.path());
        QDir().mkpath(desktopFolder);
        // The launcher name the tests start from; launcherNamedByEln overrides it per row.
        eln.setText(QStringLiteral("Mirvak"));
        // The page asks these callbacks for the desktop folder and the executable; the first reads
        // desktopFolder through this on each call, the second returns the copy it captured.
        page->setLocations(
            options::InstallPage::Locations{[this] { return desktopFolder; }, [executable] { return executable; }});
    }
    // Runs before members are destroyed, so the old directory is current again before dir removes
    // the temporary folder.
    ~Fixture() { QDir::setCurrent(oldCwd); }

    // Relative paths resolve inside dir, while absolute ones, such as launcher paths in
    // desktopFolder, pass through unchanged; an unopenable file reads as "<missing>".
    QByteArray read(const QString &path) const
    {
        QFile file(QDir(dir.path()).filePath(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Sorted by name with hidden entries included, so a stray dotfile or an extra file shows up as
    // a list mismatch.
    QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QString oldCwd;
    QTemporaryDir dir;
    QString desktopFolder;
    RecordingDesktop desktop;
    // The page with its form made, as its first show would.
    std::unique_ptr<options::InstallPage> page = [] {
        auto made = std::make_unique<options::InstallPage>();
        made->ensureLook();
        return made;
    }();
    // rash holds the registration script, si1 writes and runs it, eln names the launcher and si2
    // writes it, as the tests below use them.
    widgets::Memo &rash = *page->findChild<widgets::Memo *>(QStringLiteral("rash"));
    QToolButton &si1 = *page->findChild<QToolButton *>(QStringLiteral("si1"));
    QLineEdit &eln = *page->findChild<QLineEdit *>(QStringLiteral("eln"));
    QToolButton &si2 = *page->findChild<QToolButton *>(QStringLiteral("si2"));
};

// The keys of a desktop entry's main group, read as the freedesktop.org Desktop Entry standard says
// (string values unescaped).
QMap<QString, QString> entryKeys(const QByteArray &bytes)
{
    // Splitting on '\n' leaves a CR at the end of CR LF lines, but trimmed() on both key and value
    // removes it.
    QMap<QString, QString> keys;
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    // Anything but the group header on the first line yields an empty map, so every later key
    // comparison fails.
    if (lines.value(0) != QLatin1String("[Desktop Entry]"))
        return keys;
    for (const QString &line : lines.mid(1)) {
        const qsizetype eq = line.indexOf(u'=');
        // Group headers and lines without '=' are skipped; the key is everything before the first
        // '='.
        if (line.startsWith(u'[') || eq < 0)
            continue;
        const QString raw = line.mid(eq + 1).trimmed();
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // A lone backslash at the end of the value is kept as it is.
            if (raw[i] != u'\\' || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            const QChar next = raw[++i];
            // \s, \n, \t and \r become their characters and any other escaped character is taken
            // as itself, so a\sb reads as "a b" and a doubled backslash as one.
            value += next == u's'   ? QChar(u' ')
                     : next == u'n' ? QChar(u'\n')
                     : next == u't' ? QChar(u'\t')
                     : next == u'r' ? QChar(u'\r')
                                    : next;
        }
        // QMap::insert replaces, so a repeated key keeps its last value.
        keys.insert(line.left(eq).trimmed(), value);
    }
    return keys;
}

// The arguments of an unescaped Exec value, as a launcher splits them: blanks separate,
// double quotes group, and inside quotes a backslash takes the next character as it is;
// "%%" is a percent sign.
QStringList execArguments(const QString &exec)
{
    // Example: env "/tmp/a b/x" %f splits into env, /tmp/a b/x and %f.
    QStringList arguments;
    QString current;
    // inArgument is set by any non-blank character, an opening quote included, so "" yields one
    // empty argument while runs of blanks yield none.
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < exec.size())
                current += exec[++i];
            else if (c == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%')
                current += exec[++i];
            else
                current += c;
        } else if (c == u' ') {
            if (inArgument)
                arguments.append(std::exchange(current, QString()));
            inArgument = false;
        } else {
            inArgument = true;
            // A quote may open mid-word, so a"b c" makes the single argument ab c.
            if (c == u'"')
                quoted = true;
            else if (c == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%')
                current += exec[++i];
            else
                current += c;
        }
    }
    // The last argument has no blank after it; an unterminated quote still yields what was
    // collected.
    if (inArgument)
        arguments.append(current);
    return arguments;
}

// rwxr-xr-x, the mode expected of every written launcher.
const QFileDevice::Permissions kMode0755 = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                           | QFileDevice::ExeOther;

QFileDevice::Permissions modeOf(const QString &path)
{
    // ReadUser and friends mirror the owner bits for the current user; compare the owner,
    // group and other bits only.
    return QFile::permissions(path) & kMode0755;
}

// The environment of a desktop session of its own under home: data and configuration
// there, no desktop named, and systemData as the system's only data folder.
QProcessEnvironment sessionUnder(const QTemporaryDir &home, const QString &systemData)
{
    // Starting from the real environment keeps PATH, so the tools that the script and the tests
    // call are still found.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        env.remove(QString::fromLatin1(name));
    // With HOME and both XDG homes under the temporary folder, per-user data such as MIME defaults
    // and desktop entries goes there, not to the real account.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // Replacing XDG_DATA_DIRS wholly hides the real system's applications and MIME folders from
    // the tools.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), systemData);
    return env;
}

// Runs regedit.sh in folder with /bin/sh, as si1 has it run; false when it did not end.
bool runScript(const QProcessEnvironment &env, const QString &folder)
{
    // The working directory is what lets the bare name regedit.sh resolve; the script's exit code
    // is not checked, only that it ended normally within 60 seconds.
    QProcess sh;
    sh.setProcessEnvironment(env);
    sh.setWorkingDirectory(folder);
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("regedit.sh")});
    return sh.waitForFinished(60000) && sh.exitStatus() == QProcess::NormalExit;
}

// What desktop-file-validate finds wrong with the entry at path, with the entry's bytes;
// empty when it is valid.
QByteArray validationErrors(const QString &path)
{
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {path});
    // waitForFinished also returns false when the program could not start, which becomes this
    // message.
    if (!validate.waitForFinished())
        return "desktop-file-validate did not end";
    const QByteArray output = validate.readAllStandardOutput() + validate.readAllStandardError();
    // Warnings pass: only a nonzero exit or the word error in the output counts as a failure.
    if (validate.exitCode() == 0 && !output.contains("error"))
        return QByteArray();
    QFile entry(path);
    // The entry's bytes are appended so a failing check shows what was validated.
    return output + "\n" + (entry.open(QIODevice::ReadOnly) ? entry.readAll() : QByteArray());
}

bool isUtf8(const QByteArray &bytes)
{
    // The decoder keeps an error flag that any invalid sequence in the whole array sets, which the
    // return reads.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

// Each slot builds its own Fixture, so every test gets a fresh temporary directory, desktop folder
// and page.
class TestInstallPage : public QObject {
    Q_OBJECT

private slots:
    void defaultScriptIsSixShellLines();
    void scriptWrittenAsTheMemoHoldsIt_data();
    void scriptWrittenAsTheMemoHoldsIt();
    void scriptThatCannotBeWrittenRunsNothing();
    void scriptRegistersTheTypeForTheUser_data();
    void scriptRegistersTheTypeForTheUser();
    void launcherNamedByEln_data();
    void launcherNamedByEln();
    void launcherCreatesNothingWhereItCannot_data();
    void launcherCreatesNothingWhereItCannot();
    void secondClickReplacesLauncher();
    void launcherStartsTheTarget_data();
    void launcherStartsTheTarget();
    void folderNamesInScriptAndLauncher_data();
    void folderNamesInScriptAndLauncher();
    void desktopFolderFollowsUserDirs();
};

void TestInstallPage::defaultScriptIsSixShellLines()
{
    Fixture f;
    // The memo starts with exactly the script built from kProgram and the current directory.
    const QString script = options::InstallPage::defaultScript(kProgram, QDir::currentPath());
    QCOMPARE(f.rash.text(), script);
    QVERIFY(script.endsWith(u'\n'));
    // The final '\n' is dropped before splitting, so six lines means six breaks and no empty
    // seventh line.
    const QStringList lines = script.chopped(1).split(u'\n');
    QCOMPARE(lines.size(), 6);
    // The CR of each CR LF line end falls into a comment; the script is ASCII, so code
    // page 1251 writes it unchanged.
    for (const QString &line : lines) {
        QVERIFY2(line.endsWith(QLatin1String(" #")), qPrintable(line));
        QVERIFY2(
            std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; }),
            qPrintable(line));
    }
    // The shell reads it as it will be written: sh -n checks the syntax without running it.
    if (QStandardPaths::findExecutable(QStringLiteral("sh")).isEmpty())
        QSKIP("no sh");
    QProcess sh;
    // No file operand is given, so the shell reads the script from standard input.
    sh.start(QStringLiteral("sh"), {QStringLiteral("-n")});
    QVERIFY(sh.waitForStarted());
    // Fed lineFileBytes, CR LF breaks included, so the syntax checked is that of the bytes a line
    // file holds.
    sh.write(text::lineFileBytes(script));
    // Closing the write channel gives the shell end of input; without it sh would keep waiting and
    // waitForFinished would time out.
    sh.closeWriteChannel();
    QVERIFY(sh.waitForFinished());
    QCOMPARE(sh.readAllStandardError(), QByteArray());
    QCOMPARE(sh.exitCode(), 0);
}

void TestInstallPage::scriptWrittenAsTheMemoHoldsIt_data()
{
    QTest::addColumn<QString>("text");     // "<default>" keeps the memo as it starts
    QTest::addColumn<QByteArray>("bytes"); // for "<default>": the default script's, CR LF ended

    QTest::newRow("unchanged: six lines, each ended by CR LF") << "<default>" << QByteArray();
    // Cyrillic goes out one byte per character in code page 1251, and the missing final break adds
    // no CR LF.
    QTest::newRow("edited lines as edited") << "echo один\nexit 3" << QByteArray("echo \xee\xe4\xe8\xed\r\nexit 3");
    QTest::newRow("emptied memo: empty file") << "" << QByteArray();
}

void TestInstallPage::scriptWrittenAsTheMemoHoldsIt()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    Fixture f;
    if (text == QLatin1String("<default>"))
        bytes = options::InstallPage::defaultScript(kProgram, QDir::currentPath()).toLatin1().replace("\n", "\r\n");
    QFile old(f.dir.filePath(QStringLiteral("regedit.sh")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Longer than every row's expected bytes, so a write that did not truncate would leave a tail
    // and fail the comparison.
    old.write("an earlier script that is longer than every row of this table, to be replaced\n");
    old.close();
    if (text != QLatin1String("<default>"))
        f.rash.loadText(text);

    f.si1.click();

    QVERIFY2(f.desktop.errors.isEmpty(), qPrintable(f.desktop.errors.join(u'\n')));
    QCOMPARE(f.read(QStringLiteral("regedit.sh")), bytes);
    // Run by /bin/sh in the current directory, even when empty; nothing else is asked.
    QCOMPARE(f.desktop.started, QStringList{QStringLiteral("/bin/sh regedit.sh")});
    QCOMPARE(f.desktop.opened, QStringList());
}

void TestInstallPage::scriptThatCannotBeWrittenRunsNothing()
{
    Fixture f;
    // A folder under the script's name makes the write fail.
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("regedit.sh")));

    f.si1.click();

    QCOMPARE(f.desktop.errors, QStringList{QStringLiteral("Cannot create file regedit.sh — на месте файла папка.")});
    // Nothing is run after the failed write, and the memo keeps the default script.
    QCOMPARE(f.desktop.started, QStringList());
    QCOMPARE(f.rash.text(), options::InstallPage::defaultScript(kProgram, QDir::currentPath()));
}

void TestInstallPage::scriptRegistersTheTypeForTheUser_data()
{
    QTest::addColumn<bool>("systemEntry"); // the system already has a mirvak.desktop
    QTest::addColumn<bool>("plantedLinks");

    // Rows: a per-user entry written, the system entry reused, and links under the script's file
    // names left in the working folder.
    QTest::newRow("no system entry: a per-user one") << false << false;
    QTest::newRow("the system's entry serves") << true << false;
    // Someone else's links under the names the script writes, in a shared working folder.
    QTest::newRow("links planted in the working folder") << false << true;
}

void TestInstallPage::scriptRegistersTheTypeForTheUser()
{
    QFETCH(bool, systemEntry);
    QFETCH(bool, plantedLinks);
    // The test runs the real script, so it is skipped when sh or the MIME tools are absent.
    for (const char *tool : {"sh", "xdg-mime", "update-mime-database"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (xdg-utils, shared-mime-info)").arg(tool)));
    }
    Fixture f;
    QTemporaryDir home;
    const QString dataHome = home.filePath(QStringLiteral("data"));
    const QString systemData = home.filePath(QStringLiteral("system"));
    // Both folders exist for every row; only the systemEntry row puts an entry in the system
    // applications folder.
    QVERIFY(QDir().mkpath(systemData + QLatin1String("/applications")));
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("config"))));
    // Exec names a program on PATH, as xdg-mime wants of a default.
    const QByteArray systemBytes = "[Desktop Entry]\nType=Application\nName=Mirvak\nExec=sh %f\n";
    if (systemEntry) {
        QFile entry(systemData + QLatin1String("/applications/mirvak.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write(systemBytes);
    }
    // victim lies outside the working folder; its content is checked after the run to show no
    // write went through the links.
    const QString victim = home.filePath(QStringLiteral("victim"));
    if (plantedLinks) {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("someone's file");
        file.close();
        // Symbolic links under both names in the working folder, each pointing at victim.
        for (const char *name : {"mirvak-mvk.xml", "mirvak.desktop"})
            QVERIFY(QFile::link(victim, f.dir.filePath(QString::fromLatin1(name))));
    }

    // The click writes regedit.sh into the working folder; runScript then runs it under the
    // isolated session.
    f.si1.click();
    const QProcessEnvironment env = sessionUnder(home, systemData);
    QVERIFY(runScript(env, f.dir.path()));

    QProcess query;
    query.setProcessEnvironment(env);
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/x-mirvak")});
    QVERIFY(query.waitForFinished(30000));
    // Every row must leave the expected desktop file as the default for the script's MIME type,
    // whether the system's or the user's entry provides it.
    QCOMPARE(query.readAllStandardOutput().trimmed(), QByteArray("mirvak.desktop"));

    const QString userEntry = dataHome + QLatin1String("/applications/mirvak.desktop");
    if (systemEntry) {
        // When the system's entry exists the script must not write a user one.
        QVERIFY(!QFileInfo::exists(userEntry));
    } else {
        QFile entry(userEntry);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray bytes = entry.readAll();
        const QMap<QString, QString> keys = entryKeys(bytes);
        // Exec splits into kProgram and the %f field code, and Path is the folder the page was in.
        QCOMPARE(execArguments(keys.value(QStringLiteral("Exec"))), (QStringList{kProgram, QStringLiteral("%f")}));
        QCOMPARE(keys.value(QStringLiteral("Path")), f.dir.path());
        QCOMPARE(keys.value(QStringLiteral("Icon")), QStringLiteral("mirvak"));
        QCOMPARE(keys.value(QStringLiteral("MimeType")), QStringLiteral("application/x-mirvak;"));
        // Validation is optional here and runs only when desktop-file-validate is installed.
        if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            QVERIFY2(validationErrors(userEntry).isEmpty(), validationErrors(userEntry).constData());
    }
    QFile type(dataHome + QLatin1String("/mime/packages/mirvak-mvk.xml"));
    QVERIFY(type.open(QIODevice::ReadOnly));
    // The MIME package in the user's data folder must map the glob *.mvk.
    QVERIFY(type.readAll().contains("<glob pattern=\"*.mvk\"/>"));
    // It cleans up after itself and writes through no link.
    QStringList expected{QStringLiteral("Desktop"), QStringLiteral("regedit.sh")};
    // With planted links, victim keeps its bytes and the links stay; sort puts expected in the
    // name order entries returns.
    if (plantedLinks) {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("someone's file"));
        expected << QStringLiteral("mirvak-mvk.xml") << QStringLiteral("mirvak.desktop");
        expected.sort();
    }
    // Besides any planted links, only Desktop and regedit.sh remain, so the script's temporary
    // files are gone.
    QCOMPARE(f.entries(f.dir.path()), expected);
}

void TestInstallPage::launcherNamedByEln_data()
{
    QTest::addColumn<QString>("eln");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("shownName");

    // Rows: eln text, the file name written in the desktop folder, and the Name the entry must
    // read back as.
    QTest::newRow("as the page starts") << "Mirvak"
                                        << "Mirvak.desktop"
                                        << "Mirvak";
    // An empty eln still writes ".desktop", while the shown Name falls back to the fixture's
    // starting name.
    QTest::newRow("empty name: .desktop") << ""
                                          << ".desktop"
                                          << "Mirvak";
    QTest::newRow("Cyrillic with blanks") << "Мой органайзер"
                                          << "Мой органайзер.desktop"
                                          << "Мой органайзер";
    // entryKeys trims values, so the leading blank can only survive if the entry escapes it, and
    // the backslash must be escaped to read back as one.
    QTest::newRow("leading blank and backslash") << " a\\b"
                                                 << " a\\b.desktop"
                                                 << " a\\b";
    // ".." plus ".desktop" gives "...desktop", a regular file name.
    QTest::newRow("dots") << ".."
                          << "...desktop"
                          << "..";
}

void TestInstallPage::launcherNamedByEln()
{
    QFETCH(QString, eln);
    QFETCH(QString, file);
    QFETCH(QString, shownName);
    Fixture f;
    f.eln.setText(eln);

    f.si2.click();

    QVERIFY2(f.desktop.errors.isEmpty(), qPrintable(f.desktop.errors.join(u'\n')));
    // Exactly one file appears in the desktop folder.
    QCOMPARE(f.entries(f.desktopFolder), QStringList{file});
    const QString path = f.desktopFolder + u'/' + file;
    QCOMPARE(modeOf(path), kMode0755);
    const QMap<QString, QString> keys = entryKeys(f.read(path));
    QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(keys.value(QStringLiteral("Name")), shownName);
    // The launcher passes no file, so Exec is the program alone, without %f.
    QCOMPARE(execArguments(keys.value(QStringLiteral("Exec"))), QStringList{QStringLiteral("/opt/Mirvak/mirvak")});
    QCOMPARE(keys.value(QStringLiteral("Icon")), QStringLiteral("mirvak"));
    // Started from the desktop it runs where the program runs now, among its files.
    QCOMPARE(keys.value(QStringLiteral("Path")), QDir::currentPath());
    // Empty description and arguments write no key.
    QVERIFY(!keys.contains(QStringLiteral("Comment")));
    // The current directory gains nothing: its only entry is the Desktop folder the fixture made.
    QCOMPARE(f.entries(f.dir.path()), QStringList{QStringLiteral("Desktop")});
}

void TestInstallPage::launcherCreatesNothingWhereItCannot_data()
{
    QTest::addColumn<QString>("eln");
    QTest::addColumn<bool>("desktopExists");

    // Rows whose name is not a plain file name, and one where the desktop folder is missing.
    QTest::newRow("name with a slash") << "sub/Mirvak" << true;
    QTest::newRow("name that is only a slash") << "/" << true;
    // 300 characters of two UTF-8 bytes each are 600 bytes before .desktop, above the 255-byte
    // name limit of Linux file systems.
    QTest::newRow("name longer than a file name can be") << QString(300, u'я') << true;
    QTest::newRow("no desktop folder") << "Mirvak" << false;
}

void TestInstallPage::launcherCreatesNothingWhereItCannot()
{
    QFETCH(QString, eln);
    QFETCH(bool, desktopExists);
    Fixture f;
    // sub exists so that the slash row names a real folder; it must stay empty.
    QVERIFY(QDir(f.desktopFolder).mkdir(QStringLiteral("sub")));
    if (!desktopExists)
        QVERIFY(QDir(f.desktopFolder).removeRecursively());
    f.eln.setText(eln);

    f.si2.click();

    // Nothing is created anywhere and nothing is reported.
    QCOMPARE(f.desktop.errors, QStringList());
    QCOMPARE(f.entries(f.desktopFolder), desktopExists ? QStringList{QStringLiteral("sub")} : QStringList());
    if (desktopExists)
        QCOMPARE(f.entries(f.desktopFolder + QLatin1String("/sub")), QStringList());
    // Nothing lands in the current directory either.
    QCOMPARE(f.entries(f.dir.path()), desktopExists ? QStringList{QStringLiteral("Desktop")} : QStringList());
}

void TestInstallPage::secondClickReplacesLauncher()
{
    Fixture f;
    const QString path = f.desktopFolder + QLatin1String("/Mirvak.desktop");
    QFile stale(path);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    // The stale entry is longer than the new one, so a write that did not truncate would leave its
    // tail.
    stale.write("[Desktop Entry]\nType=Application\nName=Old\nExec=/old/program and a long tail to be cut\n");
    stale.close();
    // Mode 0600, so the 0755 checked later has to be set by the click, not kept from the file.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    f.si2.click();
    const QByteArray first = f.read(path);
    // A second click writes the same bytes again, keeps 0755 and adds no other file.
    f.si2.click();

    QCOMPARE(f.read(path), first);
    QCOMPARE(entryKeys(first).value(QStringLiteral("Name")), QStringLiteral("Mirvak"));
    QCOMPARE(modeOf(path), kMode0755);
    QCOMPARE(f.entries(f.desktopFolder), QStringList{QStringLiteral("Mirvak.desktop")});
}

void TestInstallPage::launcherStartsTheTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("throughEnv"); // GLib finds no program whose path holds a '%'

    QTest::newRow("plain path") << "/usr/bin/mirvak" << false;
    QTest::newRow("blank in the folder") << "/home/user/My Programs/mirvak" << false;
    QTest::newRow("Cyrillic folder") << "/home/user/Программы/mirvak" << false;
    QTest::newRow("double quote") << "/tmp/a\"b/mirvak" << false;
    QTest::newRow("single quote") << "/tmp/it's/mirvak" << false;
    QTest::newRow("dollar and backtick") << "/tmp/$HOME`x`/mirvak" << false;
    QTest::newRow("backslash") << "/tmp/back\\slash/mirvak" << false;
    QTest::newRow("percent, no field code") << "/tmp/100%f/mirvak" << true;
    QTest::newRow("shell characters") << "/tmp/a;b&c|d<e>f*g?h#i(j)~k/mirvak" << false;
}

void TestInstallPage::launcherStartsTheTarget()
{
    QFETCH(QString, target);
    QFETCH(bool, throughEnv);
    // The target need not exist; only the entry's text and its validation are checked.
    Fixture f(target);

    f.si2.click();

    const QString path = f.desktopFolder + QLatin1String("/Mirvak.desktop");
    const QByteArray bytes = f.read(path);
    // A path holding '%' is expected behind env; every other target must be Exec's single argument
    // after unescaping.
    const QStringList exec = throughEnv ? QStringList{QStringLiteral("env"), target} : QStringList{target};
    QCOMPARE(execArguments(entryKeys(bytes).value(QStringLiteral("Exec"))), exec);

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (desktop-file-utils)");
    QProcess validate;
    validate.start(validator, {path});
    QVERIFY(validate.waitForFinished());
    const QByteArray output = validate.readAllStandardOutput() + validate.readAllStandardError();
    // Same rule as validationErrors: a nonzero exit or the word error fails, with the output and
    // the entry shown.
    QVERIFY2(validate.exitCode() == 0 && !output.contains("error"), (output + "\n" + bytes).constData());
}

// The program in a folder whose name holds what desktop entries and the shell quote or
// escape, started there: the entry the script writes and the desktop launcher are UTF-8,
// valid, and start the program in that folder with the file opened (gio launch, as a
// desktop starts them), whatever code page the script is written in.
void TestInstallPage::folderNamesInScriptAndLauncher_data()
{
    // Rows name a folder under the temporary directory that holds the program.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("throughEnv"); // a program path with a '%' is started through env

    QTest::newRow("Cyrillic") << "Заметки" << false;
    QTest::newRow("percent") << "100%f %u" << true;
    QTest::newRow("single quote") << "it's" << false;
    QTest::newRow("double quotes") << "say \"hi\"" << false;
    QTest::newRow("dollar") << "$HOME ${x}" << false;
    QTest::newRow("backquote") << "`id`" << false;
    QTest::newRow("backslash") << "back\\slash\\\\" << false;
    QTest::newRow("everything at once") << "Мои '\"$`%\\; & заметки" << true;
}

void TestInstallPage::folderNamesInScriptAndLauncher()
{
    QFETCH(QString, name);
    QFETCH(bool, throughEnv);
    // The test runs the script and launches entries for real, so every tool they use must be
    // installed.
    for (const char *tool : {"sh", "xdg-mime", "update-mime-database", "desktop-file-validate", "gio"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (xdg-utils, shared-mime-info, desktop-file-utils, "
                                            "libglib2.0-bin)")
                                 .arg(tool)));
    }
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("config"))));
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("system"))));
    // The system data folder is empty, so the script has no system entry to reuse and writes a
    // user one.
    const QProcessEnvironment env = sessionUnder(home, home.filePath(QStringLiteral("system")));
    const QString record = home.filePath(QStringLiteral("record"));
    const QString note = home.filePath(QStringLiteral("note.mvk"));

    // The program records the folder it runs in and its arguments.
    Fixture f;
    const QString folder = QDir(f.dir.path()).filePath(name);
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + QLatin1String("/mirvak");
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The program writes its physical working directory, then each argument, one per line, into
    // record.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$(pwd -P)\" \"$@\" > '" + record.toUtf8() + "'\n");
    script.close();
    QVERIFY(script.setPermissions(kMode0755));
    // The program's folder becomes current, and here is taken from it afterwards for the Path and
    // record comparisons.
    QVERIFY(QDir::setCurrent(folder));
    const QString here = QDir::currentPath();
    // Locations are replaced so the page uses this script as its executable.
    f.page->setLocations(
        options::InstallPage::Locations{[&f] { return f.desktopFolder; }, [program] { return program; }});

    const auto launch = [&](const QString &entry, const QStringList &files) -> QStringList {
        // A record from an earlier launch is removed so a stale one cannot pass.
        QFile::remove(record);
        QProcess gio;
        gio.setProcessEnvironment(env);
        gio.start(QStringLiteral("gio"), QStringList{QStringLiteral("launch"), entry} + files);
        // Failures come back as a one-line list, so the QCOMPARE that follows prints the cause.
        if (!gio.waitForFinished(30000) || gio.exitCode() != 0)
            return {QStringLiteral("gio launch failed: ") + QString::fromUtf8(gio.readAllStandardError())};
        QFile recorded(record);
        // gio may return before the program runs: wait up to 300 × 20 ms, 6 seconds, for the
        // record, then 50 ms more for printf to finish writing.
        for (int i = 0; i < 300 && !recorded.exists(); ++i)
            QTest::qWait(20);
        QTest::qWait(50);
        if (!recorded.open(QIODevice::ReadOnly))
            return {QStringLiteral("the program did not start")};
        // SkipEmptyParts drops the empty piece after the final line break.
        return QString::fromUtf8(recorded.readAll()).split(u'\n', Qt::SkipEmptyParts);
    };

    // The registration script: ASCII whatever the names hold, so code page 1251 writes it as
    // it stands.
    QVERIFY(std::all_of(f.rash.text().begin(), f.rash.text().end(), [](QChar c) { return c.unicode() < 0x80; }));
    f.si1.click();
    // Run in the program's folder, the directory that was current when the page wrote the script.
    QVERIFY(runScript(env, folder));
    const QString userEntry = home.filePath(QStringLiteral("data/applications/mirvak.desktop"));
    QFile entry(userEntry);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray entryBytes = entry.readAll();
    QVERIFY2(isUtf8(entryBytes), entryBytes.constData());
    const QMap<QString, QString> keys = entryKeys(entryBytes);
    // %f passes the file on, so launching with note should record the folder and then the note's
    // path.
    QStringList exec = {program, QStringLiteral("%f")};
    if (throughEnv)
        exec.prepend(QStringLiteral("env"));
    QCOMPARE(execArguments(keys.value(QStringLiteral("Exec"))), exec);
    QCOMPARE(keys.value(QStringLiteral("Path")), here);
    QVERIFY2(validationErrors(userEntry).isEmpty(), validationErrors(userEntry).constData());
    QCOMPARE(launch(userEntry, {note}), (QStringList{here, note}));

    // The launcher on the desktop starts the program in the same folder, with no file.
    f.si2.click();
    const QString launcher = f.desktopFolder + QLatin1String("/Mirvak.desktop");
    QVERIFY2(isUtf8(f.read(launcher)), f.read(launcher).constData());
    QVERIFY2(validationErrors(launcher).isEmpty(), validationErrors(launcher).constData());
    QCOMPARE(launch(launcher, {}), QStringList{here});
}

// Swaps HOME and unsets XDG_CONFIG_HOME, so the user-dirs.dirs that counts is the one under the
// temporary home's .config.
void TestInstallPage::desktopFolderFollowsUserDirs()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    // Read before user-dirs.dirs exists, giving the fallback Desktop under home.
    const QString fallback = platform::desktopFolder();
    QDir(home.path()).mkpath(QStringLiteral(".config"));
    QFile dirs(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    // The value names $HOME, which desktopFolder must expand to the temporary home.
    dirs.write("XDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n");
    dirs.close();
    const QString named = platform::desktopFolder();
    // The environment is restored before any QCOMPARE, since a failing one returns at once and
    // would leave HOME pointing at a deleted folder.
    qputenv("HOME", oldHome);
    // XDG_CONFIG_HOME is set again only when it held a non-empty value before.
    if (!oldConfig.isEmpty())
        qputenv("XDG_CONFIG_HOME", oldConfig);

    QCOMPARE(fallback, home.filePath(QStringLiteral("Desktop")));
    QCOMPARE(named, home.filePath(QStringLiteral("Рабочий стол")));
}

QTEST_MAIN(TestInstallPage)
#include "tst_install_page.moc"
