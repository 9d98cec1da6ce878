#include "platform/file_io.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<bool> g_unnamedTemporaries{true};

// ---- Atomic replacement ------------------------------------------------------------

// Leaves room in NAME_MAX for the dot, ".saving" and a random suffix.
constexpr qsizetype kMaxBaseInTemporary = NAME_MAX - 32;

QByteArray temporaryBase(const QByteArray &base)
{
    return '.' + base.left(kMaxBaseInTemporary) + ".saving";
}

QByteArray randomSuffix()
{
    return '-' + QByteArray::number(QRandomGenerator::global()->generate(), 16);
}

struct Target {
    QByteArray path;   // the final file, after following links
    QByteArray folder; // its folder, "." for a bare name
    QByteArray base;   // its file name
};

// Follows a chain of symbolic links to the file that gets the content; a dangling link
// gives the missing name it points to. False on a loop, a broken path or an
// unreadable link.
bool resolveTarget(const QByteArray &name, Target *target)
{
    QByteArray current = name;
    for (int followed = 0;; ++followed) {
        struct stat st;
        if (::lstat(current.constData(), &st) != 0) {
            if (errno != ENOENT)
                return false;
            break;
        }
        if (!S_ISLNK(st.st_mode))
            break;
        if (followed == 40) // the kernel's own limit
            return false;
        QByteArray link(std::max<qsizetype>(st.st_size, 64) + 1, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::readlink(current.constData(), link.data(), size_t(link.size()));
            if (n < 0)
                return false;
            if (n < link.size()) {
                link.truncate(n);
                break;
            }
            link.resize(link.size() * 2);
        }
        if (link.isEmpty())
            return false;
        if (!link.startsWith('/')) {
            const qsizetype slash = current.lastIndexOf('/');
            if (slash >= 0)
                link.prepend(current.left(slash + 1));
        }
        current = link;
    }
    const qsizetype slash = current.lastIndexOf('/');
    target->path = current;
    target->base = current.mid(slash + 1);
    target->folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : current.left(slash);
    return !target->base.isEmpty() && target->base != "." && target->base != "..";
}

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false; // ENOSPC, EFBIG (file-size limit), EDQUOT, EIO...
        }
        if (n == 0)
            return false;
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

bool closeChecked(int fd)
{
    // After EINTR the descriptor is gone on Linux and the data is already synced.
    return ::close(fd) == 0 || errno == EINTR;
}

bool renameOver(const QByteArray &temporary, const Target &target)
{
    if (::rename(temporary.constData(), target.path.constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

enum class Outcome { Saved, Failed, Unsupported };

// The data goes into an O_TMPFILE file, which has no name until it is complete: a kill
// while writing leaves nothing behind. Only then is it linked in under a temporary name
// and renamed over the target. Unsupported where the file system (or a missing /proc)
// does not allow it.
Outcome saveThroughUnnamed(const Target &target, QByteArrayView bytes, const OldFile &old)
{
    const int fd = ::open(target.folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                          old.exists ? 0600 : 0666);
    if (fd < 0)
        return Outcome::Unsupported;
    if (!fillTemporary(fd, bytes, old)) {
        ::close(fd);
        return Outcome::Failed;
    }
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(fd);
    const QByteArray stem = target.folder + '/' + temporaryBase(target.base);
    QByteArray temporary = stem;
    int rc = ::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW);
    if (rc != 0 && errno == EEXIST) {
        // A regular file under the fixed name is a finished temporary that a kill caught
        // between link and rename; it is replaced, so such leftovers never pile up.
        struct stat st;
        if (::lstat(temporary.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(temporary.constData()) == 0)
            rc = ::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW);
        else
            errno = EEXIST;
    }
    for (int attempt = 0; rc != 0 && errno == EEXIST && attempt < 100; ++attempt) {
        temporary = stem + randomSuffix();
        rc = ::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW);
    }
    if (rc != 0) {
        const int linkError = errno;
        ::close(fd);
        // Without /proc the file cannot be linked in; the named way still works.
        return linkError == ENOENT || linkError == EOPNOTSUPP || linkError == EPERM ? Outcome::Unsupported
                                                                                    : Outcome::Failed;
    }
    if (!closeChecked(fd)) {
        ::unlink(temporary.constData());
        return Outcome::Failed;
    }
    return renameOver(temporary, target) ? Outcome::Saved : Outcome::Failed;
}

// A named temporary with a random suffix, created exclusively and removed on failure.
Outcome saveThroughNamed(const Target &target, QByteArrayView bytes, const OldFile &old)
{
    const QByteArray stem = target.folder + '/' + temporaryBase(target.base);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = stem + randomSuffix();
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, old.exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return Outcome::Failed;
    }
    if (fd < 0)
        return Outcome::Failed;
    const bool filled = fillTemporary(fd, bytes, old);
    if (!closeChecked(fd) || !filled) {
        ::unlink(temporary.constData());
        return Outcome::Failed;
    }
    return renameOver(temporary, target) ? Outcome::Saved : Outcome::Failed;
}

} // namespace

bool saveFile(const QString &name, QByteArrayView bytes, QString *error)
{
    const auto fail = [&] {
        if (error)
            *error = QStringLiteral("Cannot create file ") + name;
        return false;
    };
    Target target;
    if (name.isEmpty() || !resolveTarget(QFile::encodeName(name), &target))
        return fail();

    OldFile old;
    struct stat st;
    if (::stat(target.path.constData(), &st) == 0) {
        // rename() would replace a special file or fail on a folder only after the
        // whole write; stop early instead.
        if (!S_ISREG(st.st_mode))
            return fail();
        old = {true, mode_t(st.st_mode & 07777), st.st_uid, st.st_gid};
    } else if (errno != ENOENT) {
        return fail();
    }

    Outcome outcome = Outcome::Unsupported;
    if (g_unnamedTemporaries.load(std::memory_order_relaxed))
        outcome = saveThroughUnnamed(target, bytes, old);
    if (outcome == Outcome::Unsupported)
        outcome = saveThroughNamed(target, bytes, old);
    return outcome == Outcome::Saved || fail();
}

bool fileExists(const QString &name)
{
    if (name.isEmpty())
        return false;
    struct stat st;
    return ::stat(QFile::encodeName(name).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString saveTemporaryName(const QString &target)
{
    const QByteArray path = QFile::encodeName(target);
    const qsizetype slash = path.lastIndexOf('/');
    return QFile::decodeName(path.left(slash + 1) + temporaryBase(path.mid(slash + 1)));
}

void setUnnamedTemporaryFilesEnabled(bool enabled)
{
    g_unnamedTemporaries.store(enabled, std::memory_order_relaxed);
}

} // namespace platform
