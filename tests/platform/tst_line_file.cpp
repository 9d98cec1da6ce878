// Line files on disk: the atomic replacement that must leave the old content whole and
// no temporary behind whatever goes wrong, reading, and the program folder. The coding
// itself is tested in tst_line_format.

#include "platform/desktop.h"
#include "platform/error.h"
#include "platform/line_file.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot open>";
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every entry under folder with its kind, so that a leftover temporary or a changed
// folder shows up in a comparison.
QStringList listing(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const char *kind = info.isSymLink() ? "link" : info.isDir() ? "dir" : "file";
        entries << QDir(folder).relativeFilePath(info.filePath()) + QLatin1Char(':') + QLatin1String(kind);
    }
    entries.sort();
    return entries;
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return mode_t(-1);
    return st.st_mode & 07777;
}

QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// Adds a row twice: once for the unnamed O_TMPFILE temporary and once for the named
// one used where the file system lacks it.
template <class... Values> void addSaveRows(const char *tag, const Values &...values)
{
    (QTest::newRow(qPrintable(QStringLiteral("%1, O_TMPFILE").arg(QLatin1String(tag)))) << true << ...
     << values);
    (QTest::newRow(qPrintable(QStringLiteral("%1, named temporary").arg(QLatin1String(tag)))) << false << ...
     << values);
}

class RecordingDesktop : public Desktop {
public:
    void showError(const QString &message) override { errors << message; }
    void shellOpen(const QString &) override {}
    void runProgram(const QString &) override {}
    bool openForRead(QFile &file) override
    {
        opened << file.fileName();
        return allowOpen && Desktop::openForRead(file);
    }
    bool allowOpen = true;
    QStringList opened;
    QStringList errors;
};

// The immutable attribute: the way to make a folder refuse new files, or a file refuse
// being replaced, when running as root, for whom permission bits do not count.
bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

class LineFileTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cyrillicThroughDisk();

    void replacesContent_data();
    void replacesContent();
    void keepsPermissionBits_data();
    void keepsPermissionBits();
    void newFileFollowsUmask_data();
    void newFileFollowsUmask();
    void keepsOwner_data();
    void keepsOwner();
    void writesThroughLinks_data();
    void writesThroughLinks();
    void temporaryNameTaken_data();
    void temporaryNameTaken();
    void failsCleanly_data();
    void failsCleanly();
    void fullDisk_data();
    void fullDisk();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void killWhileWritingLeavesNothing();
    void writeLineFileThrows();

    void fileExistsTable_data();
    void fileExistsTable();
    void readGoesThroughDesktop();
    void readFailures_data();
    void readFailures();

    void programFolderOverride_data();
    void programFolderOverride();
    void programFolderDefault();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void LineFileTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    setUnnamedTemporaryFilesEnabled(true);
}

void LineFileTest::cleanup()
{
    setUnnamedTemporaryFilesEnabled(true);
    setDesktop(nullptr);
    m_dir.reset();
}

void LineFileTest::cyrillicThroughDisk()
{
    const QString text = u"Съешь же ещё этих мягких французских булок, да выпей чаю.\n"
                         u"ЁЖЗИЙ ёжзий ЂЃЉЊЌЋЏ ђѓљњќћџ Ґґ Єє Іі Її Ўў Јј Ѕѕ\n"
                         u"№ 5 — «ёлка» € ™ …\n"_qs;
    const QString name = path(u"заметки.txt"_qs);
    writeLineFile(name, text);
    const QByteArray bytes = readBytes(name);
    QCOMPARE(bytes.size(), text.size() + text.count(u'\n'));
    QVERIFY(!bytes.contains('?'));
    QCOMPARE(readLineFile(name), text);
}

// ---- Atomic replacement ---------------------------------------------------------------

void LineFileTest::replacesContent_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("bareName");
    QTest::addColumn<QByteArray>("content");

    addSaveRows("new file", false, false, QByteArray("hello\r\n"));
    addSaveRows("shorter than the old content", true, false, QByteArray("x"));
    addSaveRows("empty content", true, false, QByteArray());
    addSaveRows("4 MiB", true, false, pattern(4 << 20));
    addSaveRows("bare name in the current folder", true, true, QByteArray("here"));
}

void LineFileTest::replacesContent()
{
    QFETCH(bool, unnamed);
    QFETCH(bool, existing);
    QFETCH(bool, bareName);
    QFETCH(QByteArray, content);
    setUnnamedTemporaryFilesEnabled(unnamed);

    if (existing)
        writeBytes(path("slot.txt"), pattern(5000));
    const QString saved = QDir::currentPath();
    if (bareName)
        QVERIFY(QDir::setCurrent(m_dir->path()));
    QString error = u"untouched"_qs;
    const bool ok = saveFile(bareName ? u"slot.txt"_qs : path("slot.txt"), content, &error);
    QDir::setCurrent(saved);

    QVERIFY(ok);
    QCOMPARE(error, u"untouched"_qs);
    QCOMPARE(readBytes(path("slot.txt")), content);
    QCOMPARE(listing(m_dir->path()), QStringList{u"slot.txt:file"_qs});
}

void LineFileTest::keepsPermissionBits_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<uint>("mode");

    addSaveRows("0640", 0640u);
    addSaveRows("0600", 0600u);
    addSaveRows("0755", 0755u);
    addSaveRows("0444, read-only", 0444u);
    addSaveRows("setgid 02750", 02750u);
}

void LineFileTest::keepsPermissionBits()
{
    QFETCH(bool, unnamed);
    QFETCH(uint, mode);
    setUnnamedTemporaryFilesEnabled(unnamed);

    const QString name = path("slot.txt");
    writeBytes(name, "old");
    QCOMPARE(::chmod(QFile::encodeName(name).constData(), mode), 0);
    QVERIFY(saveFile(name, "new", nullptr));
    QCOMPARE(readBytes(name), QByteArray("new"));
    QCOMPARE(uint(modeOf(name)), mode);
}

void LineFileTest::newFileFollowsUmask_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<uint>("mask");
    QTest::addColumn<uint>("mode");

    addSaveRows("umask 022", 022u, 0644u);
    addSaveRows("umask 077", 077u, 0600u);
    addSaveRows("umask 002", 002u, 0664u);
}

void LineFileTest::newFileFollowsUmask()
{
    QFETCH(bool, unnamed);
    QFETCH(uint, mask);
    QFETCH(uint, mode);
    setUnnamedTemporaryFilesEnabled(unnamed);

    const mode_t saved = ::umask(mask);
    const bool ok = saveFile(path("new.txt"), "x", nullptr);
    ::umask(saved);
    QVERIFY(ok);
    QCOMPARE(uint(modeOf(path("new.txt"))), mode);
}

void LineFileTest::keepsOwner_data()
{
    QTest::addColumn<bool>("unnamed");
    addSaveRows("file of another user");
}

void LineFileTest::keepsOwner()
{
    QFETCH(bool, unnamed);
    setUnnamedTemporaryFilesEnabled(unnamed);
    if (::geteuid() != 0)
        QSKIP("Giving a file to another user needs root");

    const QString name = path("slot.txt");
    writeBytes(name, "old");
    const QByteArray encoded = QFile::encodeName(name);
    QCOMPARE(::chown(encoded.constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(encoded.constData(), 0640), 0);
    QVERIFY(saveFile(name, "new", nullptr));
    struct stat st {};
    QCOMPARE(::stat(encoded.constData(), &st), 0);
    QCOMPARE(st.st_uid, uid_t(65534));
    QCOMPARE(st.st_gid, gid_t(65534));
    QCOMPARE(uint(st.st_mode & 07777), 0640u);
}

void LineFileTest::writesThroughLinks_data()
{
    QTest::addColumn<bool>("unnamed");
    // "link=target" pairs, made in order in a folder holding the folders a and b.
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<QString>("finalFile");
    QTest::addColumn<bool>("targetExists");

    addSaveRows("link to a file", QStringList{u"a/link=slot.txt"_qs}, u"a/link"_qs, u"a/slot.txt"_qs, true);
    addSaveRows("relative link into another folder", QStringList{u"a/link=../b/slot.txt"_qs}, u"a/link"_qs,
                u"b/slot.txt"_qs, true);
    addSaveRows("chain of links", QStringList{u"a/first=second"_qs, u"a/second=../b/slot.txt"_qs},
                u"a/first"_qs, u"b/slot.txt"_qs, true);
    addSaveRows("dangling link", QStringList{u"a/link=../b/new.txt"_qs}, u"a/link"_qs, u"b/new.txt"_qs,
                false);
}

void LineFileTest::writesThroughLinks()
{
    QFETCH(bool, unnamed);
    QFETCH(QStringList, links);
    QFETCH(QString, saveAs);
    QFETCH(QString, finalFile);
    QFETCH(bool, targetExists);
    setUnnamedTemporaryFilesEnabled(unnamed);

    QVERIFY(QDir(m_dir->path()).mkpath("a"));
    QVERIFY(QDir(m_dir->path()).mkpath("b"));
    if (targetExists)
        writeBytes(path(finalFile), "old content");
    for (const QString &pair : links) {
        const QStringList parts = pair.split(u'=');
        QVERIFY(QFile::link(parts[1], path(parts[0])));
    }
    QStringList expected = listing(m_dir->path());
    if (!targetExists) {
        expected << finalFile + u":file"_qs;
        expected.sort();
    }

    QVERIFY(saveFile(path(saveAs), "new", nullptr));
    QCOMPARE(readBytes(path(finalFile)), QByteArray("new"));
    QVERIFY(QFileInfo(path(saveAs)).isSymLink());
    QCOMPARE(listing(m_dir->path()), expected);
}

void LineFileTest::temporaryNameTaken_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<bool>("folder");

    addSaveRows("folder at the temporary name", true);
    addSaveRows("leftover file at the temporary name", false);
}

void LineFileTest::temporaryNameTaken()
{
    QFETCH(bool, unnamed);
    QFETCH(bool, folder);
    setUnnamedTemporaryFilesEnabled(unnamed);

    const QString name = path("slot.txt");
    const QString temporary = saveTemporaryName(name);
    QCOMPARE(QFileInfo(temporary).absolutePath(), m_dir->path());
    writeBytes(name, "old");
    if (folder) {
        QVERIFY(QDir().mkdir(temporary));
        writeBytes(temporary + u"/inside"_qs, "kept");
    } else {
        writeBytes(temporary, "left by a killed save");
    }
    const QStringList before = listing(m_dir->path());

    QVERIFY(saveFile(name, "new", nullptr));
    QCOMPARE(readBytes(name), QByteArray("new"));
    if (folder) {
        QCOMPARE(listing(m_dir->path()), before);
        QCOMPARE(readBytes(temporary + u"/inside"_qs), QByteArray("kept"));
    } else if (unnamed) {
        // A finished temporary that a kill left between link and rename is replaced
        // by the next save, so leftovers never pile up.
        QVERIFY(!QFileInfo::exists(temporary));
    } else {
        QCOMPARE(listing(m_dir->path()), before);
        QCOMPARE(readBytes(temporary), QByteArray("left by a killed save"));
    }
}

namespace {
enum class Obstacle {
    FolderAtTarget,
    LinkToFolder,
    LinkLoop,
    MissingFolder,
    ReadOnlyFolder,
    ImmutableFile,
    EmptyName
};
}

void LineFileTest::failsCleanly_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<int>("obstacle");

    addSaveRows("folder where the file would go", int(Obstacle::FolderAtTarget));
    addSaveRows("link to a folder", int(Obstacle::LinkToFolder));
    addSaveRows("link loop", int(Obstacle::LinkLoop));
    addSaveRows("missing folder", int(Obstacle::MissingFolder));
    addSaveRows("read-only folder", int(Obstacle::ReadOnlyFolder));
    // The temporary is written and linked in; only the rename fails.
    addSaveRows("immutable file", int(Obstacle::ImmutableFile));
    addSaveRows("empty name", int(Obstacle::EmptyName));
}

void LineFileTest::failsCleanly()
{
    QFETCH(bool, unnamed);
    QFETCH(int, obstacle);
    setUnnamedTemporaryFilesEnabled(unnamed);

    QString name = path("slot.txt");
    QString readOnlyFolder; // mode 0555 when not root
    QString immutable;
    QByteArray oldContent;
    switch (Obstacle(obstacle)) {
    case Obstacle::FolderAtTarget:
        QVERIFY(QDir().mkdir(name));
        writeBytes(name + u"/inside"_qs, "kept");
        break;
    case Obstacle::LinkToFolder:
        QVERIFY(QDir().mkdir(path("folder")));
        QCOMPARE(::symlink("folder", QFile::encodeName(name).constData()), 0);
        break;
    case Obstacle::LinkLoop:
        QCOMPARE(::symlink("other", QFile::encodeName(name).constData()), 0);
        QCOMPARE(::symlink("slot.txt", QFile::encodeName(path("other")).constData()), 0);
        break;
    case Obstacle::MissingFolder:
        name = path("missing/slot.txt");
        break;
    case Obstacle::ReadOnlyFolder:
        QVERIFY(QDir().mkdir(path("ro")));
        name = path("ro/slot.txt");
        oldContent = "old content";
        writeBytes(name, oldContent);
        if (::geteuid() != 0) {
            readOnlyFolder = path("ro");
            QCOMPARE(::chmod(QFile::encodeName(readOnlyFolder).constData(), 0555), 0);
        } else if (setImmutable(path("ro"), true)) {
            immutable = path("ro");
        } else {
            QSKIP("Running as root, where mode 0555 does not stop writes, and the file system "
                  "refuses the immutable attribute that would");
        }
        break;
    case Obstacle::ImmutableFile:
        oldContent = "old content";
        writeBytes(name, oldContent);
        if (!setImmutable(name, true))
            QSKIP("Setting the immutable attribute needs root and a file system that has it");
        immutable = name;
        break;
    case Obstacle::EmptyName:
        name.clear();
        break;
    }
    const QStringList before = listing(m_dir->path());

    QString error;
    const bool ok = saveFile(name, "new content", &error);
    if (!readOnlyFolder.isEmpty())
        ::chmod(QFile::encodeName(readOnlyFolder).constData(), 0755);
    if (!immutable.isEmpty())
        QVERIFY(setImmutable(immutable, false));

    QVERIFY(!ok);
    QCOMPARE(error, u"Cannot create file "_qs + name);
    QCOMPARE(listing(m_dir->path()), before);
    if (!oldContent.isEmpty())
        QCOMPARE(readBytes(name), oldContent);
    if (Obstacle(obstacle) == Obstacle::FolderAtTarget)
        QCOMPARE(readBytes(name + u"/inside"_qs), QByteArray("kept"));
}

void LineFileTest::fullDisk_data()
{
    QTest::addColumn<bool>("unnamed");
    addSaveRows("64 KiB file system");
}

void LineFileTest::fullDisk()
{
    QFETCH(bool, unnamed);
    setUnnamedTemporaryFilesEnabled(unnamed);

    const QString mountPoint = path("small");
    QVERIFY(QDir().mkdir(mountPoint));
    const QByteArray encoded = QFile::encodeName(mountPoint);
    if (::mount("tmpfs", encoded.constData(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        QSKIP("Cannot mount a small tmpfs here (needs root)");
    struct Unmount {
        QByteArray point;
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount{encoded};

    const QString name = mountPoint + u"/slot.txt"_qs;
    const QByteArray old = pattern(8 * 1024);
    writeBytes(name, old);

    QString error;
    QVERIFY(!saveFile(name, pattern(200 * 1024), &error));
    QCOMPARE(error, u"Cannot create file "_qs + name);
    QCOMPARE(readBytes(name), old);
    QCOMPARE(listing(mountPoint), QStringList{u"slot.txt:file"_qs});

    // The space the failed save took is free again: nothing still holds it open.
    const QByteArray fits = pattern(40 * 1024);
    QVERIFY(saveFile(name, fits, &error));
    QCOMPARE(readBytes(name), fits);
    QCOMPARE(listing(mountPoint), QStringList{u"slot.txt:file"_qs});
}

void LineFileTest::fileSizeLimit_data()
{
    QTest::addColumn<bool>("unnamed");
    addSaveRows("4 KiB limit");
}

void LineFileTest::fileSizeLimit()
{
    QFETCH(bool, unnamed);
    setUnnamedTemporaryFilesEnabled(unnamed);

    const QString name = path("slot.txt");
    writeBytes(name, "old content");
    const QStringList before = listing(m_dir->path());

    // The program ignores SIGXFSZ, so going over the limit shows up as EFBIG from write().
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    QCOMPARE(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit savedLimit {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &savedLimit), 0);
    struct rlimit small = savedLimit;
    small.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool ok = saveFile(name, pattern(64 * 1024), &error);
    ::setrlimit(RLIMIT_FSIZE, &savedLimit);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    QVERIFY(!ok);
    QCOMPARE(error, u"Cannot create file "_qs + name);
    QCOMPARE(readBytes(name), QByteArray("old content"));
    QCOMPARE(listing(m_dir->path()), before);
}

void LineFileTest::killWhileWritingLeavesNothing()
{
    // A child killed by SIGXFSZ in the middle of its write: the unnamed temporary
    // disappears with it and the old file is whole.
    const QString name = path("slot.txt");
    writeBytes(name, "old content");
    const QByteArray big = pattern(64 * 1024);

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        struct rlimit noCore {};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, SIG_DFL);
        struct rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        saveFile(name, big, nullptr);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ, "the child was not stopped by the limit");
    QCOMPARE(readBytes(name), QByteArray("old content"));
    QCOMPARE(listing(m_dir->path()), QStringList{u"slot.txt:file"_qs});
}

void LineFileTest::writeLineFileThrows()
{
    const QString name = path("slot.txt");
    QVERIFY(QDir().mkdir(name));
    try {
        writeLineFile(name, u"text"_qs);
        QFAIL("no error thrown");
    } catch (const Error &e) {
        QCOMPARE(e.message(), u"Cannot create file "_qs + name);
    }
}

// ---- Reading and existence ---------------------------------------------------------------

void LineFileTest::fileExistsTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");

    QTest::newRow("file") << u"file"_qs << true;
    QTest::newRow("empty file") << u"empty"_qs << true;
    QTest::newRow("folder") << u"folder"_qs << false;
    QTest::newRow("missing") << u"missing"_qs << false;
    QTest::newRow("empty name") << QString() << false;
    QTest::newRow("link to a file") << u"linkToFile"_qs << true;
    QTest::newRow("link to a folder") << u"linkToFolder"_qs << false;
    QTest::newRow("dangling link") << u"dangling"_qs << false;
}

void LineFileTest::fileExistsTable()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);

    writeBytes(path("file"), "x");
    writeBytes(path("empty"), QByteArray());
    QVERIFY(QDir().mkdir(path("folder")));
    QVERIFY(QFile::link(u"file"_qs, path("linkToFile")));
    QVERIFY(QFile::link(u"folder"_qs, path("linkToFolder")));
    QVERIFY(QFile::link(u"missing"_qs, path("dangling")));
    QCOMPARE(fileExists(name.isEmpty() ? name : path(name)), exists);
}

void LineFileTest::readGoesThroughDesktop()
{
    const QString name = path("slot.txt");
    writeBytes(name, "one\r\ntwo");
    RecordingDesktop recorder;
    setDesktop(&recorder);

    QCOMPARE(readLineFile(name), u"one\ntwo"_qs);
    QCOMPARE(recorder.opened, QStringList{name});

    recorder.allowOpen = false;
    try {
        readLineFile(name);
        QFAIL("no error thrown");
    } catch (const Error &e) {
        QCOMPARE(e.message(), u"Cannot open file "_qs + name);
    }
    QCOMPARE(recorder.opened, (QStringList{name, name}));
    QVERIFY(recorder.errors.isEmpty());
}

void LineFileTest::readFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << u"missing.txt"_qs;
    QTest::newRow("folder") << u"folder"_qs;
}

void LineFileTest::readFailures()
{
    QFETCH(QString, name);
    QVERIFY(QDir().mkdir(path("folder")));
    try {
        readLineFile(path(name));
        QFAIL("no error thrown");
    } catch (const Error &e) {
        QCOMPARE(e.message(), u"Cannot open file "_qs + path(name));
    }
}

// ---- Program folder ---------------------------------------------------------------------

void LineFileTest::programFolderOverride_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("folder");

    QTest::newRow("without a final slash") << u"slots"_qs << u"slots/"_qs;
    QTest::newRow("with a final slash") << u"slots/"_qs << u"slots/"_qs;
    QTest::newRow("missing folders are made") << u"a/b/c"_qs << u"a/b/c/"_qs;
}

void LineFileTest::programFolderOverride()
{
    QFETCH(QString, given);
    QFETCH(QString, folder);
    qputenv("MIRVAK_PROGRAM_FOLDER", QFile::encodeName(path(given)));
    const QString result = programFolder();
    qunsetenv("MIRVAK_PROGRAM_FOLDER");
    QCOMPARE(result, path(folder));
    QVERIFY(QFileInfo(result).isDir());
}

void LineFileTest::programFolderDefault()
{
    qunsetenv("MIRVAK_PROGRAM_FOLDER");
    const QString appFolder = QCoreApplication::applicationDirPath();
    if (::access(QFile::encodeName(appFolder).constData(), W_OK) == 0) {
        QCOMPARE(programFolder(), appFolder + u'/');
    } else {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QCOMPARE(programFolder(), data + u"/mirvak/"_qs);
        QVERIFY(QFileInfo(programFolder()).isDir());
    }
}

QTEST_GUILESS_MAIN(LineFileTest)
#include "tst_line_file.moc"
