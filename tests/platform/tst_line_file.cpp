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
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <linux/fs.h>
#include <optional>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// A file that cannot be opened yields a marker rather than empty bytes, so a missing file never
// passes for an expected empty content, as in the "empty content" rows.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot open>";
    return file.readAll();
}

// False (with a warning naming the file) when the bytes cannot be written.
[[nodiscard]] bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Success needs the open and a write of every byte; a short write counts as failure, so a
    // fixture is never left half written without a warning.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size())
        return true;
    qWarning("cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return false;
}

// Every entry under folder with its kind, so that a leftover temporary or a changed
// folder shows up in a comparison.
QStringList listing(const QString &folder)
{
    // Hidden and System make dot-names, FIFOs and sockets show up. Subdirectories also lists what
    // lies inside a planted folder, so changes there are caught too.
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // The link test comes first because QFileInfo::isDir follows links: a link to a folder is
        // listed as "link", not "dir".
        const char *kind = info.isSymLink() ? "link" : info.isDir() ? "dir" : "file";
        entries << QDir(folder).relativeFilePath(info.filePath()) + QLatin1Char(':') + QLatin1String(kind);
    }
    // Sorting makes two listings comparable whatever order the iterator returns entries in.
    entries.sort();
    return entries;
}

// Gives the permission bits together with the setuid, setgid and sticky bits, following links
// through stat. A failed stat gives mode_t(-1), which no expected mode of at most 07777 can equal.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return mode_t(-1);
    return st.st_mode & 07777;
}

// Letters a to z repeated, e.g. pattern(28) is "abcdefghijklmnopqrstuvwxyzab", so content that is
// cut short or shifted does not compare equal to the whole.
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
    (QTest::newRow(qPrintable(QStringLiteral("%1, O_TMPFILE").arg(QLatin1String(tag)))) << true << ... << values);
    (QTest::newRow(qPrintable(QStringLiteral("%1, named temporary").arg(QLatin1String(tag))))
     << false << ... << values);
}

// A Desktop that records every file opened for reading and every error it is asked to show.
// Through allowOpen a test makes opens fail while still recording that they were tried; shellOpen
// and runProgram do nothing.
class RecordingDesktop : public Desktop {
public:
    void showError(const QString &message) override { errors << message; }
    void shellOpen(const QString &) override {}
    void runProgram(const QString &) override {}
    bool openForRead(QFile &file) override
    {
        opened << file.fileName();
        // When allowOpen is false the base open is never called, so the file stays closed and the
        // caller sees a refused open.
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
    // The ioctls act on a descriptor, so the path is opened read-only just to get one; O_CLOEXEC
    // keeps it out of any child process.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Only the immutable flag is changed; every other attribute read from the file is written
        // back as it was. Either ioctl failing, e.g. without root or on a file system lacking the
        // flag, makes the result false.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// The user nobody, for files and links of another user.
constexpr uid_t kNobody = 65534;
// A third user, neither root nor nobody.
constexpr uid_t kDaemon = 1;

// Runs check without root's privileges: as the user nobody in a child process when the
// test runs as root, in this process otherwise. Empty when the child could not become
// nobody.
std::optional<bool> withoutRoot(const std::function<bool()> &check)
{
    // Without root the check runs here and its result is returned directly; no child is needed.
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        // Supplementary groups and the group are dropped before the user, because once the uid is
        // nobody the process could no longer change its gid. Exit code 3 marks a failed drop,
        // apart from the check's own 0 or 1.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    // A child killed by a signal, or one that exited with 3 or more, gives no answer; only exit
    // codes 0 and 1 carry the check's result.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

// Ends the test program when a call blocks for good, so that a hang fails quickly
// instead of at the test's time-out.
struct Watchdog {
    // SIGALRM's default action ends the process after 30 seconds; the destructor cancels the alarm
    // once the guarded calls return.
    Watchdog() { ::alarm(30); }
    ~Watchdog() { ::alarm(0); }
};

// A listening Unix socket at path; its descriptor, or -1.
int makeSocket(const QString &path)
{
    // Binds a Unix socket file at path and returns its descriptor for the caller to close; no
    // listen is called.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // The encoded path must leave room in sun_path for the terminating zero, so a path filling it
    // exactly is refused.
    if (fd < 0 || size_t(encoded.size()) >= sizeof address.sun_path)
        return -1;
    std::copy(encoded.begin(), encoded.end(), address.sun_path);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The names a save gives its temporaries beside slot.txt: names that sync engines leave
// out (Syncthing: the prefix "~syncthing~"; Nextcloud and Dropbox: '~' ... ".tmp").
const QRegularExpression kTemporaryOfSlot(QStringLiteral("^~syncthing~slot\\.txt\\.saving-[0-9a-f]{16}\\.tmp$"));

} // namespace

// Each slot with a _data twin runs once per row; init and cleanup wrap every row, so each row
// starts in an empty temporary folder with unnamed temporaries switched on.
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
    void temporaryNames_data();
    void temporaryNames();
    void leftoverOfKilledSaveRemoved();
    void readOnlyTargetKept_data();
    void readOnlyTargetKept();
    void linksInStickyFolders_data();
    void linksInStickyFolders();
    void linkInTheMiddleOfThePath_data();
    void linkInTheMiddleOfThePath();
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
    void specialFilesNeverBlock_data();
    void specialFilesNeverBlock();
    void readStatus_data();
    void readStatus();

    void programFolderOverride_data();
    void programFolderOverride();
    void programFolderDefault();
    void slotFolderOfEveryInstall_data();
    void slotFolderOfEveryInstall();
    void olderNotesMoveHome_data();
    void olderNotesMoveHome();
    void olderNotesMoveOnlyAsFiles();
    void olderNotesMoveAcrossFileSystems();
    void olderNotesCopiedOutOfAReadOnlyFolder();
    void startCommandIsTheLauncher();

private:
    // Joins a relative name onto the current row's temporary folder.
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void LineFileTest::init()
{
    // A fresh folder for each row, so listings compare only what that row made.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Rows that switch unnamed temporaries off must not affect the next row, so the setting is put
    // back before each row as well as after it.
    setUnnamedTemporaryFilesEnabled(true);
}

void LineFileTest::cleanup()
{
    setUnnamedTemporaryFilesEnabled(true);
    // Drops any Desktop a test installed; RecordingDesktop lives on a test's stack and would
    // otherwise dangle.
    setDesktop(nullptr);
    // Resetting removes the folder with all it holds; tests that make folders read-only or
    // immutable undo that first so the removal can succeed.
    m_dir.reset();
}

void LineFileTest::cyrillicThroughDisk()
{
    // The text holds no '?' of its own, so a '?' in the bytes can only be a character that failed
    // to encode.
    const QString text = u"Съешь же ещё этих мягких французских булок, да выпей чаю.\n"
                         u"ЁЖЗИЙ ёжзий ЂЃЉЊЌЋЏ ђѓљњќћџ Ґґ Єє Іі Її Ўў Јј Ѕѕ\n"
                         u"№ 5 — «ёлка» € ™ …\n"_qs;
    const QString name = path(u"заметки.txt"_qs);
    writeLineFile(name, text);
    const QByteArray bytes = readBytes(name);
    // One byte per character plus one more per line break: each '\n' goes to disk as a two-byte CR
    // LF. Three lines give text.size() + 3 bytes.
    QCOMPARE(bytes.size(), text.size() + text.count(u'\n'));
    QVERIFY(!bytes.contains('?'));
    // Reading back turns CR LF into '\n' again, so the round trip gives the exact text.
    QCOMPARE(readLineFile(name), text);
}

// ---- Atomic replacement ---------------------------------------------------------------

void LineFileTest::replacesContent_data()
{
    // unnamed comes first in every row through addSaveRows; existing plants an older, longer file
    // before saving; bareName saves under "slot.txt" from the current folder.
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("bareName");
    QTest::addColumn<QByteArray>("content");

    addSaveRows("new file", false, false, QByteArray("hello\r\n"));
    addSaveRows("shorter than the old content", true, false, QByteArray("x"));
    addSaveRows("empty content", true, false, QByteArray());
    addSaveRows("new file, empty", false, false, QByteArray());
    // 4 << 20 is 4194304 bytes, enough to need many writes.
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

    // 5000 old bytes against new content as short as one byte: a replacement that failed to
    // truncate would leave old bytes behind.
    if (existing)
        QVERIFY(writeBytes(path("slot.txt"), pattern(5000)));
    // The current folder is put back right after the save and before any check, since a failing
    // QVERIFY returns at once and would leave it changed for later tests.
    const QString saved = QDir::currentPath();
    if (bareName)
        QVERIFY(QDir::setCurrent(m_dir->path()));
    const SaveResult result = saveFile(bareName ? u"slot.txt"_qs : path("slot.txt"), content);
    QDir::setCurrent(saved);

    QVERIFY(result.ok);
    QCOMPARE(result.reason, QString());
    QCOMPARE(readBytes(path("slot.txt")), content);
    // Only slot.txt remains: no temporary, named or unnamed, is left beside it.
    QCOMPARE(listing(m_dir->path()), QStringList{u"slot.txt:file"_qs});
}

void LineFileTest::keepsPermissionBits_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<uint>("mode");

    addSaveRows("0640", 0640u);
    addSaveRows("0600", 0600u);
    addSaveRows("0755", 0755u);
    // 02750 carries the setgid bit, which modeOf keeps, so losing it on replacement fails the
    // comparison.
    addSaveRows("setgid 02750", 02750u);
}

void LineFileTest::keepsPermissionBits()
{
    QFETCH(bool, unnamed);
    QFETCH(uint, mode);
    setUnnamedTemporaryFilesEnabled(unnamed);

    const QString name = path("slot.txt");
    QVERIFY(writeBytes(name, "old"));
    // The mode is set after writing, so a non-root run could still write a file whose mode lacks
    // the write bit.
    QCOMPARE(::chmod(QFile::encodeName(name).constData(), mode), 0);
    QVERIFY(saveFile(name, "new").ok);
    QCOMPARE(readBytes(name), QByteArray("new"));
    QCOMPARE(uint(modeOf(name)), mode);
}

void LineFileTest::newFileFollowsUmask_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<uint>("mask");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QByteArray>("content");

    // A new file is expected to get 0666 less the mask: 0666 & ~022 = 0644, & ~077 = 0600, & ~002
    // = 0664.
    addSaveRows("umask 022", 022u, 0644u, QByteArray("x"));
    addSaveRows("umask 077", 077u, 0600u, QByteArray("x"));
    addSaveRows("umask 002", 002u, 0664u, QByteArray("x"));
    // An empty new file is made in place rather than through a temporary.
    addSaveRows("umask 077, empty", 077u, 0600u, QByteArray());
    addSaveRows("umask 002, empty", 002u, 0664u, QByteArray());
}

void LineFileTest::newFileFollowsUmask()
{
    QFETCH(bool, unnamed);
    QFETCH(uint, mask);
    QFETCH(uint, mode);
    QFETCH(QByteArray, content);
    setUnnamedTemporaryFilesEnabled(unnamed);

    // The mask is process-wide, so it is put back before the first check can return early.
    const mode_t saved = ::umask(mask);
    const bool ok = saveFile(path("new.txt"), content).ok;
    ::umask(saved);
    QVERIFY(ok);
    QCOMPARE(uint(modeOf(path("new.txt"))), mode);
    QCOMPARE(readBytes(path("new.txt")), content);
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
    // Only root may give a file to another user, so without root each row is skipped.
    if (::geteuid() != 0)
        QSKIP("Giving a file to another user needs root");

    const QString name = path("slot.txt");
    QVERIFY(writeBytes(name, "old"));
    const QByteArray encoded = QFile::encodeName(name);
    // 65534 is the same user as kNobody; the mode is set after the chown, so both owner and mode
    // are known before the save.
    QCOMPARE(::chown(encoded.constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(encoded.constData(), 0640), 0);
    QVERIFY(saveFile(name, "new").ok);
    struct stat st {};
    QCOMPARE(::stat(encoded.constData(), &st), 0);
    QCOMPARE(st.st_uid, uid_t(65534));
    QCOMPARE(st.st_gid, gid_t(65534));
    // The replaced file must keep owner, group and mode; a new file made by root would belong to
    // root.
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
    QTest::addColumn<QByteArray>("content");

    const QByteArray text("new");
    // Each target is stored in the link as written, relative to the link's own folder: "slot.txt"
    // from a/link means a/slot.txt.
    addSaveRows("link to a file", QStringList{u"a/link=slot.txt"_qs}, u"a/link"_qs, u"a/slot.txt"_qs, true, text);
    addSaveRows("relative link into another folder", QStringList{u"a/link=../b/slot.txt"_qs}, u"a/link"_qs,
                u"b/slot.txt"_qs, true, text);
    // a/first points to a/second, which points to ../b/slot.txt: the save must follow the whole
    // chain.
    addSaveRows("chain of links", QStringList{u"a/first=second"_qs, u"a/second=../b/slot.txt"_qs}, u"a/first"_qs,
                u"b/slot.txt"_qs, true, text);
    // The link points at a file that does not exist; the save is expected to make it at the link's
    // target.
    addSaveRows("dangling link", QStringList{u"a/link=../b/new.txt"_qs}, u"a/link"_qs, u"b/new.txt"_qs, false, text);
    addSaveRows("dangling link, nothing to write", QStringList{u"a/link=../b/new.txt"_qs}, u"a/link"_qs,
                u"b/new.txt"_qs, false, QByteArray());
}

void LineFileTest::writesThroughLinks()
{
    QFETCH(bool, unnamed);
    QFETCH(QStringList, links);
    QFETCH(QString, saveAs);
    QFETCH(QString, finalFile);
    QFETCH(bool, targetExists);
    QFETCH(QByteArray, content);
    setUnnamedTemporaryFilesEnabled(unnamed);

    QVERIFY(QDir(m_dir->path()).mkpath("a"));
    QVERIFY(QDir(m_dir->path()).mkpath("b"));
    if (targetExists)
        QVERIFY(writeBytes(path(finalFile), "old content"));
    for (const QString &pair : links) {
        // parts[0] is where the link is made and parts[1] the text stored in it.
        const QStringList parts = pair.split(u'=');
        QVERIFY(QFile::link(parts[1], path(parts[0])));
    }
    // The listing before the save is the expected result, plus the target file when the save has
    // to create it.
    QStringList expected = listing(m_dir->path());
    if (!targetExists) {
        expected << finalFile + u":file"_qs;
        expected.sort();
    }

    QVERIFY(saveFile(path(saveAs), content).ok);
    QCOMPARE(readBytes(path(finalFile)), content);
    // The name saved to stays a link; the content went to its final target and the link was not
    // replaced by a regular file.
    QVERIFY(QFileInfo(path(saveAs)).isSymLink());
    QCOMPARE(listing(m_dir->path()), expected);
}

namespace {
// How temporaryNames plants an entry under a name like a temporary. FolderAtOldName, LinkAtOldName
// and Fifo are made specially; every other kind starts as a regular file, to which SaveInProgress,
// HardLinked and OtherOwner each add one thing.
enum class Planted {
    OldFixedName,
    OldRandomName,
    FolderAtOldName,
    LinkAtOldName,
    ShortSuffix,
    UpperCaseSuffix,
    SaveInProgress,
    HardLinked,
    Fifo,
    OtherOwner,
    Leftover
};
}

void LineFileTest::temporaryNames_data()
{
    // kept is whether the planted entry is expected to survive the save; only leftovers of a
    // killed save are removed.
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<int>("planted");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("kept");

    // Whatever stands beside the file under a name that looks like a temporary is
    // someone's, unless it is a leftover of our own killed save: a regular file of ours,
    // named by the pattern, that no running save holds.
    addSaveRows("file at the fixed name of earlier versions", int(Planted::OldFixedName), u".slot.txt.saving"_qs, true);
    addSaveRows("file at a random name of earlier versions", int(Planted::OldRandomName),
                u".slot.txt.saving-1a2b3c4d"_qs, true);
    addSaveRows("folder at the fixed name of earlier versions", int(Planted::FolderAtOldName), u".slot.txt.saving"_qs,
                true);
    addSaveRows("link at the fixed name of earlier versions", int(Planted::LinkAtOldName), u".slot.txt.saving"_qs,
                true);
    // One hex digit short of the 16 the pattern needs.
    addSaveRows("15 hex digits", int(Planted::ShortSuffix), u".slot.txt.saving-0123456789abcde"_qs, true);
    addSaveRows("capital hex digits", int(Planted::UpperCaseSuffix), u".slot.txt.saving-0123456789ABCDEF"_qs, true);
    addSaveRows("temporary of a save still running", int(Planted::SaveInProgress),
                u".slot.txt.saving-0123456789abcdef"_qs, true);
    addSaveRows("file with a second name", int(Planted::HardLinked), u".slot.txt.saving-0123456789abcdef"_qs, true);
    addSaveRows("FIFO at the pattern", int(Planted::Fifo), u".slot.txt.saving-0123456789abcdef"_qs, true);
    addSaveRows("file of another user at the pattern", int(Planted::OtherOwner),
                u".slot.txt.saving-0123456789abcdef"_qs, true);
    addSaveRows("leftover of a killed save", int(Planted::Leftover), u".slot.txt.saving-0123456789abcdef"_qs, false);
    // The same under the name that sync engines leave out.
    addSaveRows("leftover of a killed save, engine-proof name", int(Planted::Leftover),
                u"~syncthing~slot.txt.saving-0123456789abcdef.tmp"_qs, false);
    // ShortSuffix here only stands for a plain planted file, which the switch's default branch
    // writes for any kind without special handling.
    addSaveRows("engine-proof name without its ending", int(Planted::ShortSuffix),
                u"~syncthing~slot.txt.saving-0123456789abcdef"_qs, true);
    addSaveRows("engine-proof name, 15 hex digits", int(Planted::ShortSuffix),
                u"~syncthing~slot.txt.saving-0123456789abcde.tmp"_qs, true);
    addSaveRows("engine-proof name of another file", int(Planted::ShortSuffix),
                u"~syncthing~slot.txt2.saving-0123456789abcdef.tmp"_qs, true);
    addSaveRows("Syncthing's own temporary of the file", int(Planted::ShortSuffix), u"~syncthing~slot.txt.tmp"_qs,
                true);
    addSaveRows("engine-proof temporary of a save still running", int(Planted::SaveInProgress),
                u"~syncthing~slot.txt.saving-0123456789abcdef.tmp"_qs, true);
}

// Plants an entry beside slot.txt, saves slot.txt, and checks that the content was replaced and
// that the entry survived or went as its row says.
void LineFileTest::temporaryNames()
{
    QFETCH(bool, unnamed);
    QFETCH(int, planted);
    QFETCH(QString, name);
    QFETCH(bool, kept);
    setUnnamedTemporaryFilesEnabled(unnamed);

    const QString target = path("slot.txt");
    const QString plantedPath = path(name);
    QVERIFY(writeBytes(target, "old"));
    // -1 means no descriptor holds the planted file; only SaveInProgress opens one.
    int holder = -1;
    switch (Planted(planted)) {
    case Planted::FolderAtOldName:
        QVERIFY(QDir().mkdir(plantedPath));
        QVERIFY(writeBytes(plantedPath + u"/inside"_qs, "planted"));
        break;
    case Planted::LinkAtOldName:
        QVERIFY(writeBytes(path("elsewhere.txt"), "planted"));
        QVERIFY(QFile::link(u"elsewhere.txt"_qs, plantedPath));
        break;
    case Planted::Fifo:
        QCOMPARE(::mkfifo(QFile::encodeName(plantedPath).constData(), 0600), 0);
        break;
    default:
        QVERIFY(writeBytes(plantedPath, "planted"));
        break;
    }
    if (Planted(planted) == Planted::SaveInProgress) {
        // An exclusive flock on the planted file stands for a save still running that holds its
        // temporary; the save under test must leave such a file alone.
        holder = ::open(QFile::encodeName(plantedPath).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(holder >= 0);
        QCOMPARE(::flock(holder, LOCK_EX), 0);
    }
    // A second name gives the file a link count of two, so it is not the lone temporary a killed
    // save leaves.
    if (Planted(planted) == Planted::HardLinked)
        QVERIFY(::link(QFile::encodeName(plantedPath).constData(), QFile::encodeName(path("mine.txt")).constData())
                == 0);
    if (Planted(planted) == Planted::OtherOwner) {
        // The skip comes after planting, but only the OtherOwner rows reach it.
        if (::geteuid() != 0)
            QSKIP("Giving a file to another user needs root");
        QCOMPARE(::chown(QFile::encodeName(plantedPath).constData(), kNobody, kNobody), 0);
    }
    // Expected is the listing before the save, less the planted entry where the row expects it
    // removed.
    QStringList expected = listing(m_dir->path());
    if (!kept)
        expected.removeAll(name + u":file"_qs);

    {
        // Scoped to the save alone: a save that waited on the lock or on opening the FIFO would
        // stop the program after 30 seconds instead of hanging.
        Watchdog watchdog;
        QVERIFY(saveFile(target, "new").ok);
    }
    // Closing releases the lock only after the save has returned.
    if (holder >= 0)
        ::close(holder);
    QCOMPARE(readBytes(target), QByteArray("new"));
    QCOMPARE(listing(m_dir->path()), expected);
    // The FIFO is not read back: opening it with no writer would block.
    if (kept && Planted(planted) == Planted::FolderAtOldName)
        QCOMPARE(readBytes(plantedPath + u"/inside"_qs), QByteArray("planted"));
    else if (kept && Planted(planted) != Planted::Fifo)
        QCOMPARE(readBytes(plantedPath), QByteArray("planted"));
}

void LineFileTest::leftoverOfKilledSaveRemoved()
{
    // A child saving through a named temporary is killed by SIGXFSZ in the middle of its
    // write: the temporary stays, named by the pattern, and the next save removes it.
    const QString name = path("slot.txt");
    // The whole check runs in a forked child so that SIGXFSZ kills only the child.
    QVERIFY(writeBytes(name, "old content"));
    const QByteArray big = pattern(64 * 1024);

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // A zero core limit keeps the killed child from dumping core; SIGXFSZ's default action
        // would otherwise do so.
        struct rlimit noCore {};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, SIG_DFL);
        struct rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        // Only the soft limit is lowered: 4096 bytes against a 64 KiB write, so the write crosses
        // it partway.
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // Named temporaries, since an unnamed one would vanish with the process and leave nothing
        // for the next save to clean.
        setUnnamedTemporaryFilesEnabled(false);
        // _exit(0) is reached only if the limit never stopped the save, which the signal check
        // below then reports.
        saveFile(name, big);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ, "the child was not stopped by the limit");
    QCOMPARE(readBytes(name), QByteArray("old content"));
    const QStringList left = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    // Exactly two files: slot.txt and the one leftover.
    QCOMPARE(left.size(), 2);
    // value(0) yields an empty string when no name matches, so the check below fails and prints
    // what was found.
    const QString leftover = left.filter(kTemporaryOfSlot).value(0);
    QVERIFY2(!leftover.isEmpty(), qPrintable(left.join(u", ")));

    QVERIFY(saveFile(name, "new").ok);
    QCOMPARE(readBytes(name), QByteArray("new"));
    // The second save must remove the leftover as well as replace the content.
    QCOMPARE(listing(m_dir->path()), QStringList{u"slot.txt:file"_qs});
}

void LineFileTest::readOnlyTargetKept_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("otherUsersFile");

    // A file without its owner's write bit is not replaced, not even by root, as a
    // read-only file could not be written on the original platform.
    addSaveRows("0444, read-only", 0444u, false);
    addSaveRows("0400", 0400u, false);
    addSaveRows("0555", 0555u, false);
    // The owner may not write though everyone else may: the owner's own bit decides, and the file
    // is kept.
    addSaveRows("0466, writable by all but its owner", 0466u, false);
    // Writable for its owner but not for this user, in a folder this user may write.
    addSaveRows("0644 of another user", 0644u, true);
}

void LineFileTest::readOnlyTargetKept()
{
    QFETCH(bool, unnamed);
    QFETCH(uint, mode);
    QFETCH(bool, otherUsersFile);
    setUnnamedTemporaryFilesEnabled(unnamed);
    // Making a file that belongs to root and is saved by nobody needs root.
    if (otherUsersFile && ::geteuid() != 0)
        QSKIP("A file of another user in a folder of ours needs root to make");

    // A folder everyone may write, without the sticky bit: only the file's mode stops a
    // rename over it.
    QVERIFY(QDir().mkdir(path("shared")));
    // QTemporaryDir makes its folder 0700; 0755 lets the user nobody reach into it.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    // Without the sticky bit anyone may rename over entries in shared, so a rename alone would
    // succeed; the file's mode is the only thing that refuses.
    QCOMPARE(::chmod(QFile::encodeName(path("shared")).constData(), 0777), 0);
    const QString name = path("shared/slot.txt");
    QVERIFY(writeBytes(name, "old content"));
    // The mode is set after the content is written, since the write itself needs write permission
    // when not running as root.
    QCOMPARE(::chmod(QFile::encodeName(name).constData(), mode), 0);
    const QStringList before = listing(m_dir->path());

    QString reason;
    std::optional<bool> saved;
    if (otherUsersFile) {
        // Only the success flag crosses from the child process, so the reason is compared only in
        // the rows run here.
        saved = withoutRoot([&] { return saveFile(name, "new content").ok; });
    } else {
        const SaveResult result = saveFile(name, "new content");
        saved = result.ok;
        reason = result.reason;
    }
    // No value means the child could not become nobody or did not exit normally.
    QVERIFY2(saved.has_value(), "the check could not run as another user");

    QVERIFY(!*saved);
    if (!otherUsersFile)
        QCOMPARE(reason, u"файл только для чтения"_qs);
    QCOMPARE(readBytes(name), QByteArray("old content"));
    // Mode and listing unchanged: the file was neither replaced nor given new bits, and no
    // temporary stayed.
    QCOMPARE(uint(modeOf(name)), mode);
    QCOMPARE(listing(m_dir->path()), before);
}

void LineFileTest::linksInStickyFolders_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<uint>("folderMode");
    QTest::addColumn<uint>("folderOwner");
    QTest::addColumn<uint>("linkOwner");
    QTest::addColumn<bool>("throughAnotherLink");
    QTest::addColumn<bool>("followed");

    // The kernel's rule for links in shared folders (fs.protected_symlinks): in a sticky
    // folder that everyone may write, a link is followed only when it belongs to the
    // follower or to the folder's owner. Root is the follower here.
    addSaveRows("sticky shared folder, link of another user", 01777u, 0u, uint(kNobody), false, false);
    addSaveRows("sticky shared folder, reached through a link elsewhere", 01777u, 0u, uint(kNobody), true, false);
    addSaveRows("sticky shared folder, link of the folder's owner", 01777u, uint(kNobody), uint(kNobody), false, true);
    // The folder belongs to nobody and the link to root, who is saving: the follower's own link is
    // followed.
    addSaveRows("sticky shared folder, link of this user", 01777u, uint(kNobody), 0u, false, true);
    // 01775 is sticky but not writable by everyone, so the rule does not apply.
    addSaveRows("sticky folder not writable by all", 01775u, 0u, uint(kNobody), false, true);
    addSaveRows("shared folder without the sticky bit", 0777u, 0u, uint(kNobody), false, true);
}

void LineFileTest::linksInStickyFolders()
{
    QFETCH(bool, unnamed);
    QFETCH(uint, folderMode);
    QFETCH(uint, folderOwner);
    QFETCH(uint, linkOwner);
    QFETCH(bool, throughAnotherLink);
    QFETCH(bool, followed);
    setUnnamedTemporaryFilesEnabled(unnamed);
    if (::geteuid() != 0)
        QSKIP("A link of another user needs root to make");

    QVERIFY(QDir(m_dir->path()).mkpath("b"));
    QVERIFY(QDir(m_dir->path()).mkpath("shared"));
    QVERIFY(QDir(m_dir->path()).mkpath("a"));
    const QByteArray shared = QFile::encodeName(path("shared"));
    // Owner first, then mode, so the folder ends with the row's bits exactly.
    QCOMPARE(::chown(shared.constData(), folderOwner, folderOwner), 0);
    QCOMPARE(::chmod(shared.constData(), folderMode), 0);
    QVERIFY(writeBytes(path("b/slot.txt"), "old content"));
    const QByteArray link = QFile::encodeName(path("shared/link"));
    QCOMPARE(::symlink("../b/slot.txt", link.constData()), 0);
    // lchown changes the link itself, not b/slot.txt it points at.
    QCOMPARE(::lchown(link.constData(), linkOwner, linkOwner), 0);
    QString saveAs = path("shared/link");
    // a/first leads to shared/link, so the refused link is reached through another link rather
    // than named directly.
    if (throughAnotherLink) {
        QVERIFY(QFile::link(u"../shared/link"_qs, path("a/first")));
        saveAs = path("a/first");
    }
    const QStringList before = listing(m_dir->path());

    const SaveResult result = saveFile(saveAs, "new");
    QCOMPARE(result.ok, followed);
    QCOMPARE(readBytes(path("b/slot.txt")), followed ? QByteArray("new") : QByteArray("old content"));
    if (!followed)
        QCOMPARE(result.reason, u"ссылка чужого пользователя в общей папке"_qs);
    // Before and after listings match both ways: nothing is created in shared or b when the save
    // is followed or refused.
    QCOMPARE(listing(m_dir->path()), before);

    // Reads go by the same rule: a link that a save may not follow shows nothing either.
    const FileRead read = readFileBytes(saveAs);
    QCOMPARE(read.status, followed ? ReadStatus::Read : ReadStatus::Failed);
    if (!followed) {
        QCOMPARE(read.reason, u"ссылка чужого пользователя в общей папке"_qs);
        // The content check goes by the same rule and does not see the old content through the
        // refused link.
        QVERIFY(!fileHolds(saveAs, "old content"));
    }
}

void LineFileTest::linkInTheMiddleOfThePath_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<uint>("folderMode");
    QTest::addColumn<uint>("linkOwner");
    QTest::addColumn<bool>("followed");

    // The user nobody saves "shared/evil/LINKS.mvk", where evil is a link to a folder of a
    // third user (daemon) that everyone may write. The folder shared belongs to root. The
    // rule for links in sticky shared folders holds for a link in the middle of the path as
    // for the last one, whether or not the kernel's own protection is on.
    addSaveRows("link of a third user in a sticky shared folder", 01777u, uint(kDaemon), false);
    addSaveRows("link of the saving user", 01777u, uint(kNobody), true);
    addSaveRows("link of the folder's owner", 01777u, 0u, true);
    addSaveRows("shared folder without the sticky bit", 0777u, uint(kDaemon), true);
}

void LineFileTest::linkInTheMiddleOfThePath()
{
    QFETCH(bool, unnamed);
    QFETCH(uint, folderMode);
    QFETCH(uint, linkOwner);
    QFETCH(bool, followed);
    setUnnamedTemporaryFilesEnabled(unnamed);
    if (::geteuid() != 0)
        QSKIP("Links and files of other users need root to make");

    // 0755 lets nobody pass through the temporary folder to shared and victim.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    QVERIFY(QDir(m_dir->path()).mkpath("shared"));
    QVERIFY(QDir(m_dir->path()).mkpath("victim"));
    const QByteArray victim = QFile::encodeName(path("victim"));
    // victim and its file are daemon's and writable by everyone, so permission bits alone would
    // let nobody write; only the link rule can refuse.
    QCOMPARE(::chmod(victim.constData(), 0777), 0);
    QCOMPARE(::chown(victim.constData(), kDaemon, kDaemon), 0);
    const QString file = path("victim/LINKS.mvk");
    QVERIFY(writeBytes(file, "the third user's links"));
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0666), 0);
    QCOMPARE(::chown(QFile::encodeName(file).constData(), kDaemon, kDaemon), 0);
    QCOMPARE(::chmod(QFile::encodeName(path("shared")).constData(), folderMode), 0);
    const QByteArray link = QFile::encodeName(path("shared/evil"));
    // shared/evil points at ../victim, so shared/evil/LINKS.mvk is victim/LINKS.mvk.
    QCOMPARE(::symlink("../victim", link.constData()), 0);
    QCOMPARE(::lchown(link.constData(), linkOwner, linkOwner), 0);
    const QStringList before = listing(m_dir->path());

    const std::optional<bool> saved = withoutRoot([&] { return saveFile(path("shared/evil/LINKS.mvk"), "new").ok; });

    QVERIFY2(saved.has_value(), "the check could not run as another user");
    QCOMPARE(*saved, followed);
    QCOMPARE(readBytes(file), followed ? QByteArray("new") : QByteArray("the third user's links"));
    // Unchanged listing: no temporary stays in victim or shared, whatever the outcome.
    QCOMPARE(listing(m_dir->path()), before);
}

namespace {
// How failsCleanly makes the save fail; each kind is set up in its switch.
enum class Obstacle {
    FolderAtTarget,
    LinkToFolder,
    LinkLoop,
    MissingFolder,
    ReadOnlyFolder,
    NewFileInReadOnlyFolder,
    ImmutableFile,
    EmptyName
};
}

void LineFileTest::failsCleanly_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<int>("obstacle");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    const QByteArray text("new content");
    const QString folder = u"на месте файла папка"_qs;
    const QString noAccess = u"нет прав доступа"_qs;
    const QString missing = u"нет такого файла или папки"_qs;
    // Each row pairs an obstacle with the reason text the save must give; the same texts repeat
    // across rows.
    addSaveRows("folder where the file would go", int(Obstacle::FolderAtTarget), text, folder);
    addSaveRows("link to a folder", int(Obstacle::LinkToFolder), text, folder);
    addSaveRows("link loop", int(Obstacle::LinkLoop), text, u"слишком много символических ссылок"_qs);
    addSaveRows("missing folder", int(Obstacle::MissingFolder), text, missing);
    addSaveRows("read-only folder", int(Obstacle::ReadOnlyFolder), text, noAccess);
    addSaveRows("new file in a read-only folder", int(Obstacle::NewFileInReadOnlyFolder), text, noAccess);
    // The temporary is written and linked in; only the rename fails.
    addSaveRows("immutable file", int(Obstacle::ImmutableFile), text, noAccess);
    addSaveRows("empty name", int(Obstacle::EmptyName), text, u"пустое имя файла"_qs);
    // A new empty file is made in place, without a temporary: the same failures hold.
    addSaveRows("nothing to write, folder where the file would go", int(Obstacle::FolderAtTarget), QByteArray(),
                folder);
    addSaveRows("nothing to write, link to a folder", int(Obstacle::LinkToFolder), QByteArray(), folder);
    addSaveRows("nothing to write, missing folder", int(Obstacle::MissingFolder), QByteArray(), missing);
    addSaveRows("nothing to write, new file in a read-only folder", int(Obstacle::NewFileInReadOnlyFolder),
                QByteArray(), noAccess);
}

void LineFileTest::failsCleanly()
{
    QFETCH(bool, unnamed);
    QFETCH(int, obstacle);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    setUnnamedTemporaryFilesEnabled(unnamed);

    QString name = path("slot.txt");
    QString readOnlyFolder; // mode 0555 when not root
    QString immutable;
    QByteArray oldContent;
    switch (Obstacle(obstacle)) {
    case Obstacle::FolderAtTarget:
        // A file inside the folder makes it non-empty, and it must still be there afterwards.
        QVERIFY(QDir().mkdir(name));
        QVERIFY(writeBytes(name + u"/inside"_qs, "kept"));
        break;
    case Obstacle::LinkToFolder:
        QVERIFY(QDir().mkdir(path("folder")));
        QCOMPARE(::symlink("folder", QFile::encodeName(name).constData()), 0);
        break;
    case Obstacle::LinkLoop:
        // slot.txt and other point at each other, so resolving either never ends.
        QCOMPARE(::symlink("other", QFile::encodeName(name).constData()), 0);
        QCOMPARE(::symlink("slot.txt", QFile::encodeName(path("other")).constData()), 0);
        break;
    case Obstacle::MissingFolder:
        name = path("missing/slot.txt");
        break;
    case Obstacle::ReadOnlyFolder:
    case Obstacle::NewFileInReadOnlyFolder:
        QVERIFY(QDir().mkdir(path("ro")));
        name = path("ro/slot.txt");
        // ReadOnlyFolder holds an existing file to replace; NewFileInReadOnlyFolder has none, so
        // the save must create one.
        if (Obstacle(obstacle) == Obstacle::ReadOnlyFolder) {
            oldContent = "old content";
            QVERIFY(writeBytes(name, oldContent));
        }
        // Without root mode 0555 refuses writes; root ignores it, so the folder is made immutable
        // instead.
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
        QVERIFY(writeBytes(name, oldContent));
        if (!setImmutable(name, true))
            QSKIP("Setting the immutable attribute needs root and a file system that has it");
        immutable = name;
        break;
    case Obstacle::EmptyName:
        // An empty name, not the folder's path.
        name.clear();
        break;
    }
    const QStringList before = listing(m_dir->path());

    const SaveResult result = saveFile(name, content);
    // The folder is made writable again and the immutable flag taken off before any check, so a
    // failing check cannot leave cleanup unable to remove the folder.
    if (!readOnlyFolder.isEmpty())
        ::chmod(QFile::encodeName(readOnlyFolder).constData(), 0755);
    if (!immutable.isEmpty())
        QVERIFY(setImmutable(immutable, false));

    QVERIFY(!result.ok);
    QCOMPARE(result.reason, reason);
    // Same listing as before: no temporary or new file was left.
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
    // A 64 KiB tmpfs gives a full disk without filling the real one; mounting needs root.
    if (::mount("tmpfs", encoded.constData(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        QSKIP("Cannot mount a small tmpfs here (needs root)");
    // Detaching on scope exit unmounts even when a check returns early; MNT_DETACH works even
    // while something still holds the mount.
    struct Unmount {
        QByteArray point;
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount{encoded};

    const QString name = mountPoint + u"/slot.txt"_qs;
    const QByteArray old = pattern(8 * 1024);
    QVERIFY(writeBytes(name, old));

    // 200 KiB cannot fit in 64 KiB, so the write runs out of space partway.
    const SaveResult result = saveFile(name, pattern(200 * 1024));
    QVERIFY(!result.ok);
    QCOMPARE(result.reason, u"нет места на устройстве"_qs);
    QCOMPARE(readBytes(name), old);
    // The mount holds only slot.txt: the failed save's temporary is gone.
    QCOMPARE(listing(mountPoint), QStringList{u"slot.txt:file"_qs});

    // The space the failed save took is free again: nothing still holds it open.
    const QByteArray fits = pattern(40 * 1024);
    QVERIFY(saveFile(name, fits).ok);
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
    QVERIFY(writeBytes(name, "old content"));
    const QStringList before = listing(m_dir->path());

    // The program ignores SIGXFSZ, so going over the limit shows up as EFBIG from write().
    struct sigaction ignore {
    }, previous{};
    // With SIGXFSZ ignored, crossing the limit makes write() fail instead of killing the test
    // program.
    ignore.sa_handler = SIG_IGN;
    QCOMPARE(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit savedLimit {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &savedLimit), 0);
    // Only the soft limit is lowered, to 4096 bytes against a 64 KiB write.
    struct rlimit small = savedLimit;
    small.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Limit and signal action are put back right after the save, before any check can return
    // early.
    const SaveResult result = saveFile(name, pattern(64 * 1024));
    ::setrlimit(RLIMIT_FSIZE, &savedLimit);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    QVERIFY(!result.ok);
    QCOMPARE(result.reason, u"файл больше допустимого размера"_qs);
    QCOMPARE(readBytes(name), QByteArray("old content"));
    QCOMPARE(listing(m_dir->path()), before);
}

void LineFileTest::killWhileWritingLeavesNothing()
{
    // A child killed by SIGXFSZ in the middle of its write: the unnamed temporary
    // disappears with it and the old file is whole.
    const QString name = path("slot.txt");
    QVERIFY(writeBytes(name, "old content"));
    const QByteArray big = pattern(64 * 1024);

    // The forked child keeps the unnamed temporaries that init switched on; a kill then leaves no
    // name behind.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // No core file, and SIGXFSZ back to its default action, which kills the process.
        struct rlimit noCore {};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, SIG_DFL);
        struct rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        saveFile(name, big);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ, "the child was not stopped by the limit");
    QCOMPARE(readBytes(name), QByteArray("old content"));
    // Only slot.txt with its old content: the killed write left no trace.
    QCOMPARE(listing(m_dir->path()), QStringList{u"slot.txt:file"_qs});
}

void LineFileTest::writeLineFileThrows()
{
    const QString name = path("slot.txt");
    // A folder where the file should go makes the write fail.
    QVERIFY(QDir().mkdir(name));
    try {
        writeLineFile(name, u"text"_qs);
        QFAIL("no error thrown");
    } catch (const Error &e) {
        // The message joins a fixed English start, the name, a dash and the reason.
        QCOMPARE(e.message(), u"Cannot create file "_qs + name + u" — на месте файла папка"_qs);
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
    // Passed as an empty string itself; joining it onto the folder would name the folder.
    QTest::newRow("empty name") << QString() << false;
    QTest::newRow("link to a file") << u"linkToFile"_qs << true;
    QTest::newRow("link to a folder") << u"linkToFolder"_qs << false;
    // A link counts only when it ends at a regular file; one to a folder or to nothing does not.
    QTest::newRow("dangling link") << u"dangling"_qs << false;
}

void LineFileTest::fileExistsTable()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);

    QVERIFY(writeBytes(path("file"), "x"));
    QVERIFY(writeBytes(path("empty"), QByteArray()));
    QVERIFY(QDir().mkdir(path("folder")));
    QVERIFY(QFile::link(u"file"_qs, path("linkToFile")));
    QVERIFY(QFile::link(u"folder"_qs, path("linkToFolder")));
    QVERIFY(QFile::link(u"missing"_qs, path("dangling")));
    // Each row builds all the entries, then asks about one of them.
    QCOMPARE(fileExists(name.isEmpty() ? name : path(name)), exists);
}

void LineFileTest::readGoesThroughDesktop()
{
    const QString name = path("slot.txt");
    // Written with CR LF; reading must give "\n".
    QVERIFY(writeBytes(name, "one\r\ntwo"));
    RecordingDesktop recorder;
    setDesktop(&recorder);

    QCOMPARE(readLineFile(name), u"one\ntwo"_qs);
    // A read goes through the installed Desktop's openForRead exactly once.
    QCOMPARE(recorder.opened, QStringList{name});

    // From here every open is refused while still being recorded.
    recorder.allowOpen = false;
    try {
        readLineFile(name);
        QFAIL("no error thrown");
    } catch (const Error &e) {
        QCOMPARE(e.message(), u"Cannot open file "_qs + name + u" — нет прав доступа"_qs);
    }
    // The non-throwing read reports the refusal as Failed.
    QCOMPARE(int(tryReadLineFile(name).status), int(ReadStatus::Failed));
    // One open for each of the three reads: all go through the Desktop.
    QCOMPARE(recorder.opened, (QStringList{name, name, name}));
    // Refusals reach the caller only; nothing is shown through showError.
    QVERIFY(recorder.errors.isEmpty());
}

void LineFileTest::readFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // A missing file gives the message with no reason after the name.
    QTest::newRow("missing file") << u"missing.txt"_qs << QString();
    QTest::newRow("folder") << u"folder"_qs << u" — на месте файла папка"_qs;
}

void LineFileTest::readFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY(QDir().mkdir(path("folder")));
    try {
        readLineFile(path(name));
        QFAIL("no error thrown");
    } catch (const Error &e) {
        QCOMPARE(e.message(), u"Cannot open file "_qs + path(name) + reason);
    }
}

namespace {
enum class Special { Fifo, FifoWithWriter, Socket, Device, Folder };
}

void LineFileTest::specialFilesNeverBlock_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");

    // Swapped in between the existence test and the read, none of these may stop the
    // program: opening a FIFO without a writer would wait for one for good.
    const QString special = u" — это не обычный файл"_qs;
    QTest::newRow("FIFO") << int(Special::Fifo) << special;
    QTest::newRow("FIFO with a writer that sends nothing") << int(Special::FifoWithWriter) << special;
    // A socket cannot even be opened: it is simply not there as a file.
    QTest::newRow("socket") << int(Special::Socket) << QString();
    QTest::newRow("link to a device") << int(Special::Device) << special;
    QTest::newRow("folder") << int(Special::Folder) << u" — на месте файла папка"_qs;
}

void LineFileTest::specialFilesNeverBlock()
{
    QFETCH(int, kind);
    QFETCH(QString, reason);
    const QString name = path("NOTE.mvk");
    const QByteArray encoded = QFile::encodeName(name);
    int held = -1;
    switch (Special(kind)) {
    case Special::Fifo:
        QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
        break;
    case Special::FifoWithWriter:
        QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
        // O_RDWR opens the FIFO without waiting and keeps a writer present, so a reader would open
        // at once and then wait on a read that never gets data.
        held = ::open(encoded.constData(), O_RDWR | O_CLOEXEC); // reader and writer at once
        QVERIFY(held >= 0);
        break;
    case Special::Socket:
        // The socket file is bound at the note's name; its descriptor is kept until the end.
        held = makeSocket(name);
        if (held < 0)
            QSKIP("Cannot make a Unix socket here");
        break;
    case Special::Device:
        // /dev/null is a character device, reached here through a link.
        QVERIFY(QFile::link(u"/dev/null"_qs, name));
        break;
    case Special::Folder:
        QVERIFY(QDir().mkdir(name));
        break;
    }

    // Guards every call below: any of them blocking stops the program after 30 seconds.
    Watchdog watchdog;
    // Special files and folders are not files that exist: fileExists is false and tryReadLineFile
    // says NotFound.
    QVERIFY(!fileExists(name));
    QCOMPARE(int(tryReadLineFile(name).status), int(ReadStatus::NotFound));
    try {
        readLineFile(name);
        QFAIL("no error thrown");
    } catch (const Error &e) {
        QCOMPARE(e.message(), u"Cannot open file "_qs + name + reason);
    }
    // Closing the held descriptor ends the writer or removes the socket's holder.
    if (held >= 0)
        ::close(held);
}

namespace {
// How readStatus sets up NOTE.mvk or the name it reads.
enum class Fixture { File, Missing, EmptyName, Dangling, Loop, MissingFolder, FileAsFolder, Unreadable };
}

void LineFileTest::readStatus_data()
{
    QTest::addColumn<int>("fixture");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");

    // Adds a row with the fixture and status as ints, matching the int columns.
    const auto row = [](const char *name, Fixture fixture, qint64 limit, ReadStatus status, const QString &text) {
        QTest::newRow(name) << int(fixture) << limit << int(status) << text;
    };
    // The file holds "one\r\ntwo", 8 bytes.
    row("regular file", Fixture::File, -1, ReadStatus::Read, u"one\ntwo"_qs);
    // 8 bytes against a limit of 8 is read; a limit of 7 is one byte short and gives TooLarge with
    // no text.
    row("exactly at the limit", Fixture::File, 8, ReadStatus::Read, u"one\ntwo"_qs);
    row("one byte over the limit", Fixture::File, 7, ReadStatus::TooLarge, QString());
    row("missing", Fixture::Missing, -1, ReadStatus::NotFound, QString());
    row("empty name", Fixture::EmptyName, -1, ReadStatus::NotFound, QString());
    row("dangling link", Fixture::Dangling, -1, ReadStatus::NotFound, QString());
    // Self-loop: NOTE.mvk points at itself.
    row("link loop", Fixture::Loop, -1, ReadStatus::NotFound, QString());
    row("missing folder on the way", Fixture::MissingFolder, -1, ReadStatus::NotFound, QString());
    // A regular file used as a folder on the way counts as not found, not as a failure.
    row("file where a folder should be", Fixture::FileAsFolder, -1, ReadStatus::NotFound, QString());
    // Only a file that exists but cannot be read gives Failed.
    row("file this user may not read", Fixture::Unreadable, -1, ReadStatus::Failed, QString());
}

void LineFileTest::readStatus()
{
    QFETCH(int, fixture);
    QFETCH(qint64, limit);
    QFETCH(int, status);
    QFETCH(QString, text);

    QString name = path("NOTE.mvk");
    const QByteArray encoded = QFile::encodeName(name);
    switch (Fixture(fixture)) {
    case Fixture::File:
    case Fixture::Unreadable:
        QVERIFY(writeBytes(name, "one\r\ntwo"));
        break;
    case Fixture::Missing:
        break;
    case Fixture::EmptyName:
        name.clear();
        break;
    case Fixture::Dangling:
        QCOMPARE(::symlink("missing", encoded.constData()), 0);
        break;
    case Fixture::Loop:
        QCOMPARE(::symlink("NOTE.mvk", encoded.constData()), 0);
        break;
    case Fixture::MissingFolder:
        name = path("missing/NOTE.mvk");
        break;
    case Fixture::FileAsFolder:
        QVERIFY(writeBytes(path("file"), "x"));
        name = path("file/NOTE.mvk");
        break;
    }

    if (Fixture(fixture) == Fixture::Unreadable) {
        // The folder is opened to other users and the file is given mode 0, so nobody cannot read
        // it.
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        QCOMPARE(::chmod(encoded.constData(), 0), 0);
        // Runs as nobody, since root reads the file despite its mode; the file must still count as
        // existing.
        const std::optional<bool> failed =
            withoutRoot([&] { return tryReadLineFile(name).status == ReadStatus::Failed && fileExists(name); });
        QVERIFY2(failed.has_value(), "the check could not run as another user");
        QVERIFY(*failed);
        return;
    }
    const LineFileRead read = tryReadLineFile(name, limit);
    QCOMPARE(int(read.status), status);
    QCOMPARE(read.text, text);
    // Of every fixture here, only the readable regular file counts as existing.
    QCOMPARE(fileExists(name), Fixture(fixture) == Fixture::File);
}

// ---- Program folder ---------------------------------------------------------------------

void LineFileTest::programFolderOverride_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("folder");

    // The result always ends in a slash, whether or not the given path did.
    QTest::newRow("without a final slash") << u"slots"_qs << u"slots/"_qs;
    QTest::newRow("with a final slash") << u"slots/"_qs << u"slots/"_qs;
    QTest::newRow("missing folders are made") << u"a/b/c"_qs << u"a/b/c/"_qs;
}

void LineFileTest::programFolderOverride()
{
    QFETCH(QString, given);
    QFETCH(QString, folder);
    // Set just around the call and unset before the checks, so a failing check cannot leave it
    // set.
    qputenv("MIRVAK_PROGRAM_FOLDER", QFile::encodeName(path(given)));
    const QString result = programFolder();
    qunsetenv("MIRVAK_PROGRAM_FOLDER");
    QCOMPARE(result, path(folder));
    // The folder must exist afterwards: in the "a/b/c" row all three levels are made.
    QVERIFY(QFileInfo(result).isDir());
}

void LineFileTest::programFolderDefault()
{
    qunsetenv("MIRVAK_PROGRAM_FOLDER");
    const QString appFolder = QCoreApplication::applicationDirPath();
    // Expected: beside the executable when that folder is writable, the home folder otherwise.
    if (::access(QFile::encodeName(appFolder).constData(), W_OK) == 0) {
        QCOMPARE(programFolder(), appFolder + u'/');
    } else {
        QCOMPARE(programFolder(), homeFolder() + u'/');
        QVERIFY(QFileInfo(programFolder()).isDir());
    }
}

namespace {
// Sets MIRVAK_HOME for one test and puts back what was there.
struct HomeVariable {
    // Keeps the old value and whether the variable was set at all, since qgetenv returns empty
    // both when it is unset and when it is empty.
    explicit HomeVariable(const QString &value)
        : old(qgetenv("MIRVAK_HOME")), had(qEnvironmentVariableIsSet("MIRVAK_HOME"))
    {
        qputenv("MIRVAK_HOME", QFile::encodeName(value));
    }
    ~HomeVariable()
    {
        // Puts back exactly what was there: the old value, or no variable at all.
        if (had)
            qputenv("MIRVAK_HOME", old);
        else
            qunsetenv("MIRVAK_HOME");
    }
    QByteArray old;
    bool had;
};
} // namespace

void LineFileTest::slotFolderOfEveryInstall_data()
{
    QTest::addColumn<QString>("executableFolder"); // made when it does not start with "missing"
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected"); // "<cwd>" for the current folder

    // A portable copy keeps the slots beside itself; an installed one, whatever its prefix,
    // in the home folder with the user's other files.
    QTest::newRow("portable copy") << "portable"
                                   << "home"
                                   << "portable/";
    QTest::newRow("the run command's copy in the home folder") << "home"
                                                               << "home"
                                                               << "home/";
    // Install folders are made under the temporary folder; rows vary only which paths they name.
    QTest::newRow("package: /usr/lib/mirvak") << "usr/lib/mirvak"
                                              << "home"
                                              << "home/";
    QTest::newRow("cmake --install to ~/.local, writable") << "dot-local/lib/mirvak"
                                                           << "home"
                                                           << "home/";
    QTest::newRow("install folder named with a final slash") << "opt/lib/mirvak/"
                                                             << "home/"
                                                             << "home/";
    // A folder called mirvak outside a lib folder counts as a portable copy.
    QTest::newRow("a folder merely called mirvak is portable") << "src/mirvak"
                                                               << "home"
                                                               << "src/mirvak/";
    // The executable folder is not made; the home folder is expected to be created, nested folders
    // and all.
    QTest::newRow("missing executable folder") << "missing/lib"
                                               << "new/home"
                                               << "new/home/";
    // home cannot be made under the regular file afile, so the current folder is the expected
    // result.
    QTest::newRow("home under a regular file: the current folder") << "usr/lib/mirvak"
                                                                   << "afile/home"
                                                                   << "<cwd>";
}

void LineFileTest::slotFolderOfEveryInstall()
{
    QFETCH(QString, executableFolder);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    // Folders whose names start with "missing" are left unmade, as the column's comment says.
    if (!executableFolder.startsWith(u"missing"_qs))
        QVERIFY(QDir().mkpath(path(executableFolder)));
    // afile is made in every row; only the last row uses it to block the home folder.
    QVERIFY(writeBytes(path("afile"), "not a folder"));
    // The variable is put back when the test returns, pass or fail.
    const HomeVariable variable(path(home));

    const QString folder = slotFolderFor(path(executableFolder));

    // A relative expected path becomes a path under the temporary folder; "<cwd>" becomes the
    // current folder with a final slash.
    QCOMPARE(folder, expected == u"<cwd>"_qs ? QDir::currentPath() + u'/' : path(expected));
    QVERIFY(QFileInfo(folder).isDir());
}

void LineFileTest::olderNotesMoveHome_data()
{
    // Which slots have a note in each folder, as digits; a note's bytes name its folder.
    QTest::addColumn<QString>("inHome");
    QTest::addColumn<QString>("inData");    // ~/.local/share/mirvak of earlier versions
    QTest::addColumn<QString>("inInstall"); // <prefix>/lib/mirvak of earlier versions
    QTest::addColumn<QString>("fromData");  // the slots expected to come from each
    QTest::addColumn<QString>("fromInstall");

    QTest::newRow("one note in the data folder") << ""
                                                 << "1"
                                                 << ""
                                                 << "1"
                                                 << "";
    // Home already holds 1 and 3, so neither the data folder's 1 and 3 nor the install folder's 3
    // are moved.
    QTest::newRow("home has its own: nothing replaced") << "13"
                                                        << "13"
                                                        << "3"
                                                        << ""
                                                        << "";
    // Home has 5; the data folder gives 1 and 2; the install folder, holding 2 to 5, gives only 3
    // and 4, since 2 came from data and 5 is home's own.
    QTest::newRow("each number once, the first older folder wins") << "5"
                                                                   << "12"
                                                                   << "2345"
                                                                   << "12"
                                                                   << "34";
    QTest::newRow("nothing anywhere") << ""
                                      << ""
                                      << ""
                                      << ""
                                      << "";
    QTest::newRow("all five from the install folder") << ""
                                                      << ""
                                                      << "12345"
                                                      << ""
                                                      << "12345";
}

void LineFileTest::olderNotesMoveHome()
{
    QFETCH(QString, inHome);
    QFETCH(QString, inData);
    QFETCH(QString, inInstall);
    QFETCH(QString, fromData);
    QFETCH(QString, fromInstall);
    // Index 0 is home, 1 the data folder, 2 the install folder; a note's content starts with its
    // folder's index.
    const QStringList folders{path("Mirvak"), path("share/mirvak"), path("prefix/lib/mirvak")};
    const QStringList present{inHome, inData, inInstall};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(QDir().mkpath(folders[i]));
        for (const QChar n : present[i])
            QVERIFY(writeBytes(folders[i] + u"/note"_qs + n + u".mvk"_qs,
                               QByteArray::number(i) + "\r\nnote " + n.toLatin1()));
    }

    // The older folders are searched in the order given.
    const QStringList lines = moveOlderNotes(folders[0], {folders[1], folders[2]});

    // One line per folder that gave notes, naming it and the notes.
    const QStringList from{fromData, fromInstall};
    int expectedLines = 0;
    for (int i = 0; i < 2; ++i) {
        if (from[i].isEmpty())
            continue;
        // Lines follow the folders' order, one per folder that gave notes; each names the folder
        // in quotes with a final slash.
        const QString &line = lines.value(expectedLines++);
        QVERIFY2(line.contains(u'"' + folders[i + 1] + u"/\""_qs), qPrintable(line));
        for (const QChar n : from[i])
            QVERIFY2(line.contains(u"note"_qs + n + u".mvk"_qs), qPrintable(line));
    }
    // No extra lines: folders that gave nothing add none.
    QCOMPARE(lines.size(), expectedLines);
    for (int n = 1; n <= 5; ++n) {
        const QChar digit = QChar(u'0' + n);
        const QString name = u"/note"_qs + digit + u".mvk"_qs;
        // Expected holder of each note: home's own first, then the data folder, then the install
        // folder; -1 for none.
        const int owner = inHome.contains(digit)        ? 0
                          : fromData.contains(digit)    ? 1
                          : fromInstall.contains(digit) ? 2
                                                        : -1;
        if (owner < 0) {
            QVERIFY(!QFileInfo::exists(folders[0] + name));
            continue;
        }
        QCOMPARE(readBytes(folders[0] + name), QByteArray::number(owner) + "\r\nnote " + char('0' + n));
        // A moved note is gone from where it was; one that stayed behind is untouched.
        for (int i = 1; i < 3; ++i) {
            if (!present[i].contains(digit))
                continue;
            // The folder a note came from no longer has it; any other older folder still holds its
            // own copy.
            if (i == owner)
                QVERIFY(!QFileInfo::exists(folders[i] + name));
            else
                QCOMPARE(readBytes(folders[i] + name), QByteArray::number(i) + "\r\nnote " + char('0' + n));
        }
    }
    // No temporary with "moving" in its name is left in home.
    QVERIFY(QDir(folders[0]).entryList(QDir::Hidden | QDir::Files).filter(u"moving"_qs).isEmpty());
}

void LineFileTest::olderNotesMoveOnlyAsFiles()
{
    // A link or a folder under a note's name in the older place is not a note; a dangling
    // link in the home folder holds its slot's name as a note would.
    QVERIFY(QDir().mkpath(path("home")));
    // A folder named like a note.
    QVERIFY(QDir().mkpath(path("old/note2.mvk")));
    QVERIFY(writeBytes(path("elsewhere"), "not a note"));
    // A link named like a note, pointing at a file outside.
    QVERIFY(QFile::link(path("elsewhere"), path("old/note1.mvk")));
    QVERIFY(writeBytes(path("old/note3.mvk"), "third"));
    // A dangling link in home holds slot 3, so old/note3.mvk stays where it is.
    QVERIFY(QFile::link(path("nowhere"), path("home/note3.mvk")));
    QVERIFY(writeBytes(path("old/note4.mvk"), "fourth"));

    // The list holds an empty entry and home itself; neither may add a line or move anything.
    const QStringList lines = moveOlderNotes(path("home"), {path("old"), QString(), path("home")});

    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(u"note4.mvk"_qs) && !lines[0].contains(u"note3"_qs), qPrintable(lines[0]));
    // Home ends with only the dangling link and note4.mvk.
    QCOMPARE(QDir(path("home")).entryList(QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{u"note3.mvk"_qs, u"note4.mvk"_qs}));
    QCOMPARE(readBytes(path("home/note4.mvk")), QByteArray("fourth"));
    QCOMPARE(QFileInfo(path("home/note3.mvk")).symLinkTarget(), path("nowhere"));
    QCOMPARE(readBytes(path("old/note3.mvk")), QByteArray("third"));
    QVERIFY(QFileInfo(path("old/note1.mvk")).isSymLink());
    QCOMPARE(readBytes(path("elsewhere")), QByteArray("not a note"));
}

void LineFileTest::olderNotesMoveAcrossFileSystems()
{
    // /dev/shm is a tmpfs of its own: the rename cannot cross to it, the copy must.
    QTemporaryDir other(u"/dev/shm/mirvak-older-XXXXXX"_qs);
    struct stat here, there;
    // Different st_dev values show a second file system; otherwise there is nothing to cross and
    // the test is skipped.
    if (!other.isValid() || ::stat(QFile::encodeName(m_dir->path()).constData(), &here) != 0
        || ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        QSKIP("no second file system at /dev/shm");
    // About 100 KB, so the copy has to move more than a single small block.
    const QByteArray bytes = QByteArray("line\r\n") + QByteArray(100000, 'x');
    QVERIFY(writeBytes(other.filePath(u"note2.mvk"_qs), bytes));
    QCOMPARE(::chmod(QFile::encodeName(other.filePath(u"note2.mvk"_qs)).constData(), 0600), 0);

    const QStringList lines = moveOlderNotes(m_dir->path(), {other.path()});

    QCOMPARE(lines.size(), 1);
    QCOMPARE(readBytes(path("note2.mvk")), bytes);
    // The copy keeps the source's 0600 mode.
    QCOMPARE(modeOf(path("note2.mvk")) & 0777, mode_t(0600));
    QVERIFY(!QFileInfo::exists(other.filePath(u"note2.mvk"_qs)));
    // Only the note in home: no temporary from the copy remains.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Hidden | QDir::Files), QStringList{u"note2.mvk"_qs});
}

void LineFileTest::olderNotesCopiedOutOfAReadOnlyFolder()
{
    // An old installation's folder the user may not change: the note is copied home, the
    // line says a copy stayed behind.
    if (::geteuid() != 0)
        QSKIP("A folder of another user needs root to make");
    // 0755 lets nobody pass through the temporary folder; old stays root's, so nobody cannot
    // remove anything there.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    QVERIFY(QDir().mkpath(path("old")));
    QVERIFY(QDir().mkpath(path("home")));
    // Home belongs to nobody, so the copy there can be written.
    QCOMPARE(::chown(QFile::encodeName(path("home")).constData(), kNobody, kNobody), 0);
    QVERIFY(writeBytes(path("old/note3.mvk"), "third"));

    const std::optional<bool> ok = withoutRoot([&] {
        const QStringList lines = moveOlderNotes(path("home"), {path("old")});
        return lines.size() == 1 && lines[0].contains(u"note3.mvk"_qs) && lines[0].contains(u"копии"_qs);
    });

    QVERIFY2(ok.has_value(), "the check could not run as another user");
    QVERIFY(*ok);
    QCOMPARE(readBytes(path("home/note3.mvk")), QByteArray("third"));
    // Both copies hold the note: the one in old could not be removed.
    QCOMPARE(readBytes(path("old/note3.mvk")), QByteArray("third"));
}

void LineFileTest::startCommandIsTheLauncher()
{
    // The installed launcher names itself; launchers made by the program start it that way.
    // Taken once, at the first call, and out of the environment so that no child inherits it.
    const QString launcher = path("bin/mirvak");
    QVERIFY(QDir().mkpath(path("bin")));
    QVERIFY(writeBytes(launcher, "#!/bin/sh\n"));
    QCOMPARE(::chmod(QFile::encodeName(launcher).constData(), 0755), 0);
    // The variable names a launcher file that exists and may be run.
    qputenv("MIRVAK_COMMAND", QFile::encodeName(launcher));

    QCOMPARE(startCommand(), launcher);
    // Reading it removes it from the environment.
    QVERIFY(!qEnvironmentVariableIsSet("MIRVAK_COMMAND"));
    // Gone, it no longer stands for the program: the executable does.
    QVERIFY(QFile::remove(launcher));
    // Once the launcher file is gone, the result is the executable's own path.
    QCOMPARE(startCommand(), QCoreApplication::applicationFilePath());
}

// Runs with a QCoreApplication and no GUI; the program-folder tests need applicationDirPath and
// applicationFilePath from it.
QTEST_GUILESS_MAIN(LineFileTest)
#include "tst_line_file.moc"
