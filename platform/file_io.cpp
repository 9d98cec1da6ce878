// The save is our own rather than QSaveFile's. QSaveFile of Qt 6.4 reports success after a
// failed final flush or a short write (a full disk leaves an empty file), and follows any
// link on the way, another user's link in a sticky folder included; the rules below (the
// link rule, the owner's write bit, the temporaries' names and their leftovers) would each
// have to be built around it anyway.

#include "platform/file_io.h"

#include "platform/desktop.h"
#include "platform/error.h"
#include "platform/line_file.h"
#include "text/messages.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<bool> g_unnamedTemporaries{true};

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A file opened on a descriptor of ours that still answers to its name, as the desktop
// seam's openForRead expects (QFile forgets the name when it opens a descriptor).
class OpenedFile : public QFile {
public:
    explicit OpenedFile(const QString &name) : m_name(name) {}
    QString fileName() const override { return m_name; }

private:
    QString m_name;
};

// ---- Temporary names -----------------------------------------------------------------

// A temporary is named "~syncthing~<name>.saving-<16 hex digits>.tmp". The folder may be
// kept in step with other computers by a sync engine, which must never carry a half-made
// file there: Syncthing leaves out every name that begins with "~syncthing~" (its own
// temporaries on Windows, recognised on every system), and Nextcloud and Dropbox leave out
// names that begin with '~' and end in ".tmp". Earlier versions named them
// ".<name>.saving-<16 hex digits>"; leftovers under both patterns are cleaned up.
constexpr char kTemporaryPrefix[] = "~syncthing~";
constexpr char kTemporaryInfix[] = ".saving-";
constexpr char kTemporaryEnding[] = ".tmp";
constexpr qsizetype kSuffixDigits = 16;
// Leaves room in NAME_MAX for what the patterns add to the name.
constexpr qsizetype kMaxBaseInTemporary = NAME_MAX - 40;
constexpr qsizetype kMaxBaseInOldTemporary = NAME_MAX - 32;

// "~syncthing~<name>.saving-": the random suffix and ".tmp" follow.
QByteArray temporaryStem(const QByteArray &base)
{
    return kTemporaryPrefix + base.left(kMaxBaseInTemporary) + kTemporaryInfix;
}

// ".<name>.saving-", the stem of earlier versions, whose leftovers may still stand.
QByteArray oldTemporaryStem(const QByteArray &base)
{
    return '.' + base.left(kMaxBaseInOldTemporary) + kTemporaryInfix;
}

// 64 random bits as exactly 16 lower-case hex digits: a name no one else picks by
// accident, and one that a user's own file does not match by chance. They come straight
// from the system's source: the global generator would first seed its whole state from
// it, 2.5 KB, which takes about half a millisecond here.
QByteArray randomSuffix()
{
    return QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(kSuffixDigits, '0');
}

// A fresh temporary name in the folder for the file base.
QByteArray temporaryPath(const QByteArray &folder, const QByteArray &base)
{
    return folder + '/' + temporaryStem(base) + randomSuffix() + kTemporaryEnding;
}

bool isHexSuffix(QByteArrayView suffix)
{
    return suffix.size() == kSuffixDigits && std::all_of(suffix.begin(), suffix.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// True for a name that a save of the file base gives its temporaries, now or in earlier
// versions.
bool isTemporaryName(QByteArrayView entry, const QByteArray &base)
{
    const QByteArray stem = temporaryStem(base);
    constexpr qsizetype ending = qsizetype(sizeof kTemporaryEnding) - 1;
    if (entry.size() == stem.size() + kSuffixDigits + ending && entry.startsWith(stem)
        && entry.endsWith(kTemporaryEnding))
        return isHexSuffix(entry.sliced(stem.size(), kSuffixDigits));
    const QByteArray oldStem = oldTemporaryStem(base);
    return entry.startsWith(oldStem) && isHexSuffix(entry.sliced(oldStem.size()));
}

// resolveTarget's failure for a link that must not be followed.
constexpr int kRefusedLink = -1;

// ---- Following links -------------------------------------------------------------------

struct Target {
    QByteArray path;   // the final file, after following links
    QByteArray folder; // its folder, an absolute path
    QByteArray base;   // its file name
};

// The kernel follows a link that lies in a sticky folder everyone may write only when it
// belongs to the follower or to the folder's owner (fs.protected_symlinks): someone
// else's link there may point wherever its maker wants us to write. Our own resolution
// applies the same rule to every link on the way, also where the kernel's protection is
// switched off, since the rename below never asks the kernel to follow.
bool mayFollow(const QByteArray &folderPath, uid_t linkOwner)
{
    struct stat folder;
    if (::stat(folderPath.isEmpty() ? "/" : folderPath.constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkOwner == ::geteuid() || linkOwner == folder.st_uid;
}

bool onlyDots(const QList<QByteArray> &parts)
{
    return std::all_of(parts.begin(), parts.end(), [](const QByteArray &p) { return p.isEmpty() || p == "."; });
}

// Walks the name one component at a time, as the kernel does, into an absolute path without
// links: every symbolic link on the way, in the middle of the path as at its end, is
// followed only under mayFollow's rule. A dangling last link gives the missing name it
// points to. False on a loop, a broken path, an unreadable link or a link that must not be
// followed; *why is then the errno of the failure, or kRefusedLink.
bool resolveTarget(const QByteArray &name, Target *target, int *why)
{
    const auto fail = [why](int code) {
        *why = code;
        return false;
    };
    QByteArray done; // resolved so far, absolute, no link in it; empty for "/"
    if (!name.startsWith('/')) {
        char *cwd = ::getcwd(nullptr, 0);
        if (!cwd)
            return fail(errno);
        done = cwd;
        ::free(cwd);
        if (done == "/")
            done.clear();
    }
    QList<QByteArray> pending = name.split('/');
    int followed = 0;
    while (!pending.isEmpty()) {
        const QByteArray part = pending.takeFirst();
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            done.truncate(std::max<qsizetype>(done.lastIndexOf('/'), 0));
            continue;
        }
        const QByteArray next = done + '/' + part;
        struct stat st;
        if (::lstat(next.constData(), &st) != 0) {
            // Only the last name may be missing: it is the file a save creates.
            if (errno != ENOENT || !onlyDots(pending))
                return fail(errno);
            done = next;
            break;
        }
        if (!S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        if (++followed > 40) // the kernel's own limit
            return fail(ELOOP);
        if (!mayFollow(done, st.st_uid))
            return fail(kRefusedLink);
        QByteArray link(std::max<qsizetype>(st.st_size, 64) + 1, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::readlink(next.constData(), link.data(), size_t(link.size()));
            if (n < 0)
                return fail(errno);
            if (n < link.size()) {
                link.truncate(n);
                break;
            }
            link.resize(link.size() * 2);
        }
        if (link.isEmpty())
            return fail(ENOENT);
        if (link.startsWith('/'))
            done.clear();
        pending = link.split('/') + pending;
    }
    const qsizetype slash = done.lastIndexOf('/');
    target->path = done;
    target->base = done.mid(slash + 1);
    target->folder = slash <= 0 ? QByteArray("/") : done.left(slash);
    return !target->base.isEmpty() || fail(EISDIR);
}

// ---- Writing -----------------------------------------------------------------------------

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false; // ENOSPC, EFBIG (file-size limit), EDQUOT, EIO...
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool syncData(int fd)
{
    int rc;
    do {
        rc = ::fdatasync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// What the new file inherits from the file it replaces.
struct OldFile {
    bool exists = false;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

// Fills the open temporary and gives it the old file's owner and permission bits.
bool fillTemporary(int fd, QByteArrayView bytes, const OldFile &old)
{
    if (!writeAll(fd, bytes.data(), bytes.size()))
        return false;
    if (old.exists) {
        struct stat st;
        // Keeping the owner needs privileges we usually lack; the save goes on without it.
        if (::fstat(fd, &st) == 0 && (st.st_uid != old.owner || st.st_gid != old.group))
            (void)!::fchown(fd, old.owner, old.group);
        // After the chown, which may clear set-id bits.
        if (::fchmod(fd, old.mode) != 0)
            return false;
    }
    return syncData(fd);
}

// Removes the temporary only while its name still leads to our open file.
void removeTemporary(const QByteArray &temporary, int fd)
{
    // The save's failure is reported by its errno: the clean-up must not change it.
    const int failure = errno;
    struct stat named, held;
    if (::lstat(temporary.constData(), &named) == 0 && ::fstat(fd, &held) == 0 && named.st_dev == held.st_dev
        && named.st_ino == held.st_ino)
        ::unlink(temporary.constData());
    errno = failure;
}

bool renameOver(const QByteArray &temporary, int fd, const Target &target)
{
    if (::rename(temporary.constData(), target.path.constData()) == 0)
        return true;
    removeTemporary(temporary, fd);
    return false;
}

// Every temporary is locked while its save runs: a lock that anyone can take again
// marks a temporary whose save was killed (the kernel drops the locks of a dead
// process). Where the file system has no locks the save goes on without.
void markRunning(int fd) { (void)::flock(fd, LOCK_EX | LOCK_NB); }

enum class Outcome { Saved, Failed, Unsupported, Exists };

// Replace renames the new file over whatever stands at the name; Keep never replaces
// anything: a name that exists gives Exists and leaves both files as they were.
enum class Placing { Replace, Keep };

// Puts the complete temporary, open as fd, at the target's name, and notes the stamp of
// what now stands there: the descriptor is still ours, so no other writer can slip in
// between the write and the look.
Outcome place(const QByteArray &temporary, int fd, const Target &target, Placing placing, FileStamp *written)
{
    if (placing == Placing::Replace) {
        if (!renameOver(temporary, fd, target))
            return Outcome::Failed;
    } else if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.path.constData(), RENAME_NOREPLACE) != 0) {
        int failure = errno;
        // A file system without the flag: a second name never replaces anything either.
        if (failure == EINVAL || failure == ENOSYS)
            failure = ::link(temporary.constData(), target.path.constData()) == 0 ? 0 : errno;
        removeTemporary(temporary, fd);
        if (failure != 0)
            return failure == EEXIST ? Outcome::Exists : Outcome::Failed;
    }
    if (written)
        *written = fileStampOf(fd);
    return Outcome::Saved;
}

// The data goes into an O_TMPFILE file, which has no name until it is complete: a kill
// while writing leaves nothing behind. Only then is it linked in under a temporary name
// of its own and renamed over the target (or, to keep what stands there, linked in at
// the target's name directly, which fails on an existing name). Unsupported where the
// file system (or a missing /proc) does not allow it.
Outcome saveThroughUnnamed(const Target &target, QByteArrayView bytes, const OldFile &old, Placing placing,
                           FileStamp *written)
{
    const Descriptor fd(::open(target.folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, old.exists ? 0600 : 0666));
    if (fd.get() < 0)
        return Outcome::Unsupported;
    markRunning(fd.get());
    if (!fillTemporary(fd.get(), bytes, old))
        return Outcome::Failed;
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(fd.get());
    QByteArray temporary;
    int rc = -1;
    if (placing == Placing::Keep) {
        rc = ::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, target.path.constData(), AT_SYMLINK_FOLLOW);
        if (rc == 0) {
            if (written)
                *written = fileStampOf(fd.get());
            return Outcome::Saved;
        }
        if (errno == EEXIST)
            return Outcome::Exists;
    } else {
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporary = temporaryPath(target.folder, target.base);
            rc = ::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW);
            if (rc == 0 || errno != EEXIST)
                break;
        }
    }
    if (rc != 0) {
        // Without /proc the file cannot be linked in; the named way still works.
        return errno == ENOENT || errno == EOPNOTSUPP || errno == EPERM ? Outcome::Unsupported : Outcome::Failed;
    }
    // The descriptor stays open, and the temporary locked, until the rename is done.
    return place(temporary, fd.get(), target, placing, written);
}

// A new file with nothing in it is made in place, without a temporary or a flush: whatever
// a crash leaves of it, no file or an empty one, holds all it had. So a first start does
// not wait for the disk before its window shows. Exists when another process made the
// file in the meantime: a save then replaces it the usual way.
Outcome createEmpty(const Target &target, FileStamp *written)
{
    const Descriptor fd(
        ::open(target.path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
    if (fd.get() >= 0) {
        if (written)
            *written = fileStampOf(fd.get());
        return Outcome::Saved;
    }
    return errno == EEXIST ? Outcome::Exists : Outcome::Failed;
}

// A named temporary with a random suffix, created exclusively and removed on failure.
Outcome saveThroughNamed(const Target &target, QByteArrayView bytes, const OldFile &old, Placing placing,
                         FileStamp *written)
{
    QByteArray temporary;
    int opened = -1;
    for (int attempt = 0; opened < 0 && attempt < 100; ++attempt) {
        temporary = temporaryPath(target.folder, target.base);
        opened = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, old.exists ? 0600 : 0666);
        if (opened < 0 && errno != EEXIST)
            return Outcome::Failed;
    }
    const Descriptor fd(opened);
    if (fd.get() < 0)
        return Outcome::Failed;
    markRunning(fd.get());
    if (!fillTemporary(fd.get(), bytes, old)) {
        removeTemporary(temporary, fd.get());
        return Outcome::Failed;
    }
    return place(temporary, fd.get(), target, placing, written);
}

// ---- Leftovers of killed saves -------------------------------------------------------------

// Removes entry (in the folder open as folderFd) when it is a temporary that a killed save
// left: a regular file with no other name, owned by this user (or by the owner of the file
// it was meant to replace, which a save by root gives it), that no running save holds.
void removeIfLeftover(int folderFd, const char *entry, uid_t targetOwner)
{
    struct stat st;
    if (::fstatat(folderFd, entry, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)
        return;
    if (st.st_uid != ::geteuid() && st.st_uid != targetOwner)
        return;
    const Descriptor fd(::openat(folderFd, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat held;
    if (fd.get() < 0 || ::fstat(fd.get(), &held) != 0 || held.st_dev != st.st_dev || held.st_ino != st.st_ino)
        return;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
        ::unlinkat(folderFd, entry, 0);
}

// Leftovers can only come from a run that was killed, so one look per file and run is
// enough, and the saves of every keystroke after it cost nothing.
void removeLeftovers(const Target &target, uid_t targetOwner)
{
    static std::mutex mutex;
    static QSet<QByteArray> looked;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (looked.contains(target.path))
            return;
        looked.insert(target.path);
    }
    DIR *folder = ::opendir(target.folder.constData());
    if (!folder)
        return;
    while (const dirent *entry = ::readdir(folder)) {
        if (isTemporaryName(QByteArrayView(entry->d_name), target.base))
            removeIfLeftover(::dirfd(folder), entry->d_name, targetOwner);
    }
    ::closedir(folder);
}

QString failureReason(int errnum)
{
    switch (errnum) {
    case kRefusedLink:
        return QStringLiteral("ссылка чужого пользователя в общей папке");
    case ENOSPC:
        return QStringLiteral("нет места на устройстве");
    case EDQUOT:
        return QStringLiteral("превышена дисковая квота");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав доступа");
    case EROFS:
        return QStringLiteral("файловая система только для чтения");
    case EISDIR:
        return QStringLiteral("на месте файла папка");
    case ENOENT:
        return QStringLiteral("нет такого файла или папки");
    case ENOTDIR:
        return QStringLiteral("часть пути — не папка");
    case EFBIG:
        return QStringLiteral("файл больше допустимого размера");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case ELOOP:
        return QStringLiteral("слишком много символических ссылок");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя");
    case ETXTBSY:
        return QStringLiteral("файл занят");
    default:
        return QString::fromLocal8Bit(::strerror(errnum));
    }
}

} // namespace

SaveResult saveFile(const QString &name, QByteArrayView bytes, FileStamp *written)
{
    const auto fail = [](const QString &reason) { return SaveResult{false, reason}; };
    const auto failErrno = [&fail](int errnum) { return fail(failureReason(errnum ? errnum : EIO)); };
    Target target;
    int why = 0;
    if (name.isEmpty())
        return fail(QStringLiteral("пустое имя файла"));
    if (!resolveTarget(QFile::encodeName(name), &target, &why))
        return failErrno(why);

    OldFile old;
    struct stat st;
    if (::stat(target.path.constData(), &st) == 0) {
        // rename() would replace a special file or fail on a folder only after the
        // whole write; stop early instead.
        if (S_ISDIR(st.st_mode))
            return failErrno(EISDIR);
        if (!S_ISREG(st.st_mode))
            return fail(QStringLiteral("это не обычный файл"));
        // The rename needs only the folder's permission, so a read-only file would be
        // replaced like any other: check the file's own, as writing it in place would.
        if (!(st.st_mode & S_IWUSR))
            return fail(QStringLiteral("файл только для чтения"));
        if (::faccessat(AT_FDCWD, target.path.constData(), W_OK, AT_EACCESS) != 0)
            return failErrno(errno);
        old = {true, mode_t(st.st_mode & 07777), st.st_uid, st.st_gid};
    } else if (errno != ENOENT) {
        return failErrno(errno);
    }

    Outcome outcome = !old.exists && bytes.isEmpty() ? createEmpty(target, written) : Outcome::Unsupported;
    if (outcome == Outcome::Exists)
        outcome = Outcome::Unsupported;
    if (outcome == Outcome::Unsupported && g_unnamedTemporaries.load(std::memory_order_relaxed))
        outcome = saveThroughUnnamed(target, bytes, old, Placing::Replace, written);
    if (outcome == Outcome::Unsupported)
        outcome = saveThroughNamed(target, bytes, old, Placing::Replace, written);
    if (outcome != Outcome::Saved)
        return failErrno(errno);
    removeLeftovers(target, old.exists ? old.owner : ::geteuid());
    return {true, {}};
}

namespace {

// Opens a name for reading without blocking (a FIFO without a writer would otherwise wait
// for one), following links under saveFile's rule. -1 with *why set when it cannot.
int openForReading(const QString &name, int *why)
{
    Target target;
    if (name.isEmpty()) {
        *why = ENOENT;
        return -1;
    }
    if (!resolveTarget(QFile::encodeName(name), &target, why))
        return -1;
    // The resolved path holds no link; one put in its place since is not followed.
    const int fd = ::open(target.path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        *why = errno;
    return fd;
}

bool isMissing(int why) { return why == ENOENT || why == ENOTDIR || why == ELOOP; }

} // namespace

NewFile saveNewFile(const QString &name, QByteArrayView bytes, FileStamp *written)
{
    const QByteArray encoded = QFile::encodeName(name);
    if (encoded.isEmpty() || encoded.endsWith('/'))
        return NewFile::Failed;
    // The name itself, not where a link there leads: an existing name of any kind stays.
    Target target;
    const qsizetype slash = encoded.lastIndexOf('/');
    target.path = encoded;
    target.base = encoded.mid(slash + 1);
    target.folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : encoded.left(slash);
    if (target.base == "." || target.base == "..")
        return NewFile::Failed;
    struct stat st;
    if (::lstat(encoded.constData(), &st) == 0)
        return NewFile::Exists;

    const OldFile none;
    Outcome outcome = Outcome::Unsupported;
    if (g_unnamedTemporaries.load(std::memory_order_relaxed))
        outcome = saveThroughUnnamed(target, bytes, none, Placing::Keep, written);
    if (outcome == Outcome::Unsupported)
        outcome = saveThroughNamed(target, bytes, none, Placing::Keep, written);
    switch (outcome) {
    case Outcome::Saved:
        return NewFile::Saved;
    case Outcome::Exists:
        return NewFile::Exists;
    default:
        return NewFile::Failed;
    }
}

FileRead readFileBytes(const QString &name, qint64 limit)
{
    int why = 0;
    const Descriptor fd(openForReading(name, &why));
    if (fd.get() < 0) {
        // A name that is no regular file is missing, whatever the open said; a regular
        // file that we may not open, or may not reach, is a failure.
        if (why == kRefusedLink || (!isMissing(why) && fileExists(name)))
            return {ReadStatus::Failed, {}, failureReason(why), {}};
        return {ReadStatus::NotFound, {}, {}, {}};
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return {ReadStatus::Failed, {}, failureReason(errno), {}};
    if (!S_ISREG(st.st_mode))
        return {ReadStatus::NotFound,
                {},
                S_ISDIR(st.st_mode) ? failureReason(EISDIR) : QStringLiteral("это не обычный файл"),
                {}};
    // Taken before the read: a writer that changes the file while it is read gives the
    // name another stamp, so whoever keeps this one looks again.
    const FileStamp stamp = fileStampOf(fd.get());
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return {ReadStatus::Failed, {}, failureReason(errno), {}};

    OpenedFile file(name);
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !desktop().openForRead(file))
        return {ReadStatus::Failed, {}, failureReason(EACCES), {}};
    if (limit >= 0 && st.st_size > limit)
        return {ReadStatus::TooLarge, {}, {}, stamp};

    // The size is a hint: the file may grow or shrink while it is read, and some files
    // (in /proc) report none.
    const qsizetype cap = limit >= 0 ? qsizetype(limit) + 1 : std::numeric_limits<qsizetype>::max();
    QByteArray bytes(std::min<qsizetype>(qsizetype(st.st_size) + 1, cap), Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used == cap)
                return {ReadStatus::TooLarge, {}, {}, stamp};
            bytes.resize(std::min(std::max<qsizetype>(bytes.size() * 2, 4096), cap));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + used, size_t(bytes.size() - used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {ReadStatus::Failed, {}, failureReason(errno), {}};
        }
        if (n == 0)
            break;
        used += n;
    }
    bytes.truncate(used);
    return {ReadStatus::Read, bytes, {}, stamp};
}

bool fileExists(const QString &name)
{
    if (name.isEmpty())
        return false;
    struct stat st;
    return ::stat(QFile::encodeName(name).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

void setUnnamedTemporaryFilesEnabled(bool enabled) { g_unnamedTemporaries.store(enabled, std::memory_order_relaxed); }

bool fileHolds(const QString &name, QByteArrayView bytes)
{
    int why = 0;
    const Descriptor fd(openForReading(name, &why));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != bytes.size())
        return false;
    OpenedFile file(name);
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !desktop().openForRead(file))
        return false;
    char piece[64 * 1024];
    qsizetype at = 0;
    for (;;) {
        const ssize_t n = ::read(fd.get(), piece, sizeof piece);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return at == bytes.size();
        if (at + n > bytes.size() || !std::equal(piece, piece + n, bytes.data() + at))
            return false;
        at += n;
    }
}

// ---- Line files (platform/line_file.h) ------------------------------------------------------

void writeLineFile(const QString &name, QStringView memoText)
{
    const SaveResult saved = saveFile(name, text::lineFileBytes(memoText));
    if (!saved)
        throw Error(text::createFailedMessage(name, saved.reason));
}

QString readLineFile(const QString &name)
{
    const FileRead read = readFileBytes(name);
    if (read.status != ReadStatus::Read)
        throw Error(text::openFailedMessage(name, read.reason));
    return text::lineFileText(read.bytes);
}

LineFileRead tryReadLineFile(const QString &name, qint64 byteLimit)
{
    const FileRead read = readFileBytes(name, byteLimit);
    if (read.status != ReadStatus::Read)
        return {read.status, {}};
    return {ReadStatus::Read, text::lineFileText(read.bytes)};
}

} // namespace platform
