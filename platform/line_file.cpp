#include "platform/line_file.h"

#include "platform/desktop.h"
#include "platform/error.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Windows-1251 for bytes 0x80..0xFF; below that the code page is ASCII. Byte 0x98 has no
// character; ICU decodes it as U+0098 and encodes U+0098 back to 0x98, and so do we, so
// that every byte value survives a read and a write. Our own table rather than
// QStringEncoder: Qt's encoder writes 0x1A (or a zero byte) for characters it cannot
// map, and a zero byte would cut the file short on the next read.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // F8
};

struct Reverse {
    char16_t code;
    unsigned char byte;
};

// kHighHalf sorted by character, for a binary search when encoding.
const std::array<Reverse, 128> &reverseTable()
{
    static const std::array<Reverse, 128> table = [] {
        std::array<Reverse, 128> t{};
        for (int i = 0; i < 128; ++i)
            t[i] = {kHighHalf[i], static_cast<unsigned char>(0x80 + i)};
        std::sort(t.begin(), t.end(), [](const Reverse &a, const Reverse &b) { return a.code < b.code; });
        return t;
    }();
    return table;
}

// The byte of c, or -1 when the code page has none.
int byteOf(char16_t c)
{
    if (c < 0x80)
        return c;
    const auto &table = reverseTable();
    const auto it = std::lower_bound(table.begin(), table.end(), c,
                                     [](const Reverse &r, char16_t code) { return r.code < code; });
    return it != table.end() && it->code == c ? it->byte : -1;
}

QChar charOf(unsigned char byte)
{
    return byte < 0x80 ? QChar(byte) : QChar(kHighHalf[byte - 0x80]);
}

bool isLineSeparator(char16_t c)
{
    return c == u'\n' || c == 0x2028 || c == 0x2029;
}

// Appends the byte of text[i] and returns how many characters it used: a surrogate pair
// is one character outside the code page and becomes a single '?'.
qsizetype encodeOne(QStringView text, qsizetype i, QByteArray &out)
{
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        out.append('?');
        return 2;
    }
    const int byte = byteOf(c);
    out.append(byte < 0 ? '?' : static_cast<char>(byte));
    return 1;
}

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

QByteArray encode1251(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();)
        i += encodeOne(text, i, out);
    return out;
}

QString decode1251(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char b : bytes)
        *dst++ = charOf(static_cast<unsigned char>(b));
    return out;
}

bool fits1251(QChar c)
{
    return byteOf(c.unicode()) >= 0;
}

QString restrictTo1251(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (fits1251(c) || isLineSeparator(c.unicode())) {
            out.append(c);
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out.append(u'?');
    }
    return out;
}

QByteArray lineFileBytes(QStringView memoText)
{
    // Every keystroke of a note runs this over the whole text, so it works through one
    // flat table and a raw pointer; zero in the table sends the rare characters (breaks,
    // surrogates, U+0000) down the careful path.
    static const std::array<unsigned char, 65536> fast = [] {
        std::array<unsigned char, 65536> t{};
        for (int c = 1; c < 65536; ++c) {
            const bool special = isLineSeparator(char16_t(c)) || c == u'\r' || QChar::isSurrogate(char32_t(c));
            const int byte = byteOf(char16_t(c));
            t[c] = special ? 0 : byte < 0 ? '?' : static_cast<unsigned char>(byte);
        }
        return t;
    }();

    const qsizetype n = memoText.size();
    const char16_t *src = memoText.utf16();
    // A break is two bytes for one character: room for the worst case, trimmed after.
    QByteArray out(2 * n, Qt::Uninitialized);
    char *dst = out.data();
    QByteArray slow;
    for (qsizetype i = 0; i < n;) {
        const unsigned char byte = fast[src[i]];
        if (byte != 0) {
            *dst++ = static_cast<char>(byte);
            ++i;
            continue;
        }
        const char16_t c = src[i];
        if (isLineSeparator(c) || c == u'\r') {
            // A CR LF that came in with pasted text is one break, as it is when read back.
            i += c == u'\r' && i + 1 < n && src[i + 1] == u'\n' ? 2 : 1;
            *dst++ = '\r';
            *dst++ = '\n';
            continue;
        }
        slow.clear();
        i += encodeOne(memoText, i, slow);
        for (const char b : std::as_const(slow))
            *dst++ = b;
    }
    out.truncate(dst - out.constData());
    return out;
}

QString lineFileText(QByteArrayView bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes = bytes.first(zero);
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char b = bytes[i];
        if (b == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            out.append(u'\n');
        } else if (b == '\n') {
            out.append(u'\n');
        } else {
            out.append(charOf(static_cast<unsigned char>(b)));
        }
    }
    return out;
}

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

void writeLineFile(const QString &name, QStringView memoText)
{
    QString error;
    if (!saveFile(name, lineFileBytes(memoText), &error))
        throw Error(error);
}

QString readLineFile(const QString &name)
{
    QFile file(name);
    if (!desktop().openForRead(file))
        throw Error(QStringLiteral("Cannot open file ") + name);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot open file ") + name);
    return lineFileText(bytes);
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
