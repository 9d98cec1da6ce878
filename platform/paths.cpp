#include "platform/paths.h"

#include "platform/file_io.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder.append(u'/');
    return folder;
}

bool writable(const QString &folder) { return ::access(QFile::encodeName(folder).constData(), W_OK) == 0; }

// Reads a variable once and takes it out of the environment, so that programs started
// from here do not inherit it.
QString takeEnvironment(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    qunsetenv(name);
    return value;
}

bool sameFolder(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

enum class Moved { Yes, Copied, No };

// Writes bytes to a new file `to` that must not exist yet, through an exclusive temporary in
// its folder: the name appears only when the copy is whole and on disk.
bool copyWithoutReplacing(const QByteArray &bytes, mode_t mode, const QString &to)
{
    const QString temporary = QFileInfo(to).absolutePath() + QStringLiteral("/.") + QFileInfo(to).fileName()
                              + QStringLiteral(".moving-")
                              + QString::number(QRandomGenerator::system()->generate64(), 16);
    const QByteArray tmp = QFile::encodeName(temporary);
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    if (fd < 0)
        return false;
    bool ok = true;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            ok = false;
    }
    ok = ok && ::fdatasync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // link() never replaces an existing name.
    ok = ok && ::link(tmp.constData(), QFile::encodeName(to).constData()) == 0;
    ::unlink(tmp.constData());
    return ok;
}

Moved moveNote(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    struct stat st;
    if (::lstat(source.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return Moved::No;
    // RENAME_NOREPLACE: a note that appeared in the meantime is never overwritten.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0)
        return Moved::Yes;
    // Across file systems, or out of a folder we may not change (an old read-only
    // installation): a copy, and the old file goes when it may.
    if (errno == EEXIST)
        return Moved::No;
    const FileRead read = readFileBytes(from);
    if (read.status != ReadStatus::Read || !copyWithoutReplacing(read.bytes, st.st_mode, to))
        return Moved::No;
    return ::unlink(source.constData()) == 0 ? Moved::Yes : Moved::Copied;
}

} // namespace

QString homeFolder()
{
    const QString home = qEnvironmentVariable("MIRVAK_HOME");
    if (!home.isEmpty())
        return home.size() > 1 && home.endsWith(u'/') ? home.chopped(1) : home;
    return QDir::homePath() + QStringLiteral("/Mirvak");
}

bool isInstallFolder(const QString &executableFolder)
{
    return QDir::cleanPath(executableFolder).endsWith(QLatin1String("/lib/mirvak"));
}

QString slotFolderFor(const QString &executableFolder)
{
    if (!executableFolder.isEmpty() && !isInstallFolder(executableFolder) && writable(executableFolder))
        return withSlash(executableFolder);
    const QString home = homeFolder();
    if (QDir().mkpath(home))
        return withSlash(home);
    return withSlash(QDir::currentPath());
}

QString programFolder()
{
    // Read each time (a getenv) so that tests may change it. mkpath costs a mkdir that
    // finds the folder there; nothing is remembered, since a test may remove the folder.
    const QString override = qEnvironmentVariable("MIRVAK_PROGRAM_FOLDER");
    if (!override.isEmpty()) {
        const QString folder = withSlash(override);
        QDir().mkpath(folder);
        return folder;
    }
    // The executable's folder and the home folder do not move while the program runs.
    static const QString folder =
        slotFolderFor(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
    return folder;
}

QString startCommand()
{
    static const QString launcher = takeEnvironment("MIRVAK_COMMAND");
    // Only an executable file by its full path stands for the program; anything else was
    // not set by our launcher.
    const QFileInfo info(launcher);
    if (!launcher.isEmpty() && info.isAbsolute() && info.isFile() && info.isExecutable())
        return launcher;
    return QCoreApplication::applicationFilePath();
}

QStringList moveOlderNotes(const QString &slotFolder, const QStringList &olderFolders)
{
    QStringList lines;
    const QString target = withSlash(slotFolder);
    for (const QString &older : olderFolders) {
        if (older.isEmpty() || sameFolder(older, target))
            continue;
        const QString from = withSlash(older);
        QStringList moved;
        QStringList copied;
        for (int n = 1; n <= 5; ++n) {
            const QString name = QStringLiteral("note%1.mvk").arg(n);
            struct stat st;
            // Any name already there, even a dangling link, is the slot's: it is never replaced.
            if (::lstat(QFile::encodeName(target + name).constData(), &st) == 0 || errno != ENOENT)
                continue;
            switch (moveNote(from + name, target + name)) {
            case Moved::Yes:
                moved << name;
                break;
            case Moved::Copied:
                copied << name;
                break;
            case Moved::No:
                break;
            }
        }
        if (moved.isEmpty() && copied.isEmpty())
            continue;
        QString line =
            QStringLiteral("Записи перенесены из \"%1\" в \"%2\": %3").arg(from, target, (moved + copied).join(u", "));
        if (!copied.isEmpty())
            line += QStringLiteral(" (копии %1 остались и в прежней папке)").arg(copied.join(u", "));
        lines << line;
    }
    return lines;
}

QStringList startNotices()
{
    QStringList lines;
    const QString notice = takeEnvironment("MIRVAK_NOTICE").replace(u'\n', u' ').trimmed();
    if (!notice.isEmpty())
        lines << notice;
    if (!qEnvironmentVariable("MIRVAK_PROGRAM_FOLDER").isEmpty() || !QCoreApplication::instance())
        return lines;
    const QString slotFolder = programFolder();
    if (!sameFolder(slotFolder, homeFolder()))
        return lines;
    // Earlier versions kept the slots in the user's data folder when the executable's folder
    // was read-only, and beside an installed executable when it was writable.
    QStringList older{QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                      + QStringLiteral("/mirvak")};
    const QString executableFolder = QCoreApplication::applicationDirPath();
    if (isInstallFolder(executableFolder))
        older << executableFolder;
    return lines + moveOlderNotes(slotFolder, older);
}

} // namespace platform
