/*
 * Keeps conflicting versions of a note file as new files beside it, lists a folder's entries for
 * text::engineConflicts, and marks files as already reported. writeConflictCopy tries the names
 * text::conflictCopyName gives for counters 0 to 99 in the file's folder, skipping reserved ones,
 * and writes each through saveNewFile. keepConflictCopy reads the current file and hands its bytes
 * on. The reported mark is an extended attribute on the file itself.
 */
#include "platform/sync_folder.h"

#include "platform/file_io.h"
#include "text/messages.h"

#include <QDir>
#include <QFile>

#include <sys/xattr.h>

namespace platform {

namespace {

// Enough names for one second; past them something else is wrong.
constexpr int kMaxCopiesAMoment = 100;

} // namespace

bool writeConflictCopy(const QString &fileName, QByteArrayView bytes, const QDateTime &when, QString *copyName,
                       QString *error, const QStringList &reserved)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    // A name without '/' gives lastIndexOf -1: an empty folder and the whole name as base.
    const QString folder = fileName.left(slash + 1);
    const QString base = fileName.mid(slash + 1);
    QString name = fileName;
    for (int counter = 0; counter < kMaxCopiesAMoment; ++counter) {
        const QString copy = text::conflictCopyName(base, when, counter);
        if (reserved.contains(copy))
            continue;
        name = folder + copy;
        const NewFile result = saveNewFile(name, bytes);
        if (result == NewFile::Saved) {
            if (copyName)
                *copyName = name;
            return true;
        }
        // Failed stops the search; any other unsaved result moves on to the next counter.
        if (result == NewFile::Failed)
            break;
    }
    // The message names the last name tried, or fileName itself when all 100 names were reserved.
    if (error)
        *error = text::createFailedMessage(name);
    return false;
}

bool keepConflictCopy(const QString &fileName, const QDateTime &when, QString *copyName, QString *error,
                      const QStringList &reserved)
{
    const FileRead read = readFileBytes(fileName);
    switch (read.status) {
    case ReadStatus::Read:
        return writeConflictCopy(fileName, read.bytes, when, copyName, error, reserved);
    // A file that is gone leaves nothing to keep: success, with copyName emptied.
    case ReadStatus::NotFound:
        if (copyName)
            copyName->clear();
        return true;
    case ReadStatus::Failed:
    case ReadStatus::TooLarge:
        break;
    }
    if (error)
        *error = text::openFailedMessage(fileName);
    return false;
}

QList<text::EngineConflict> findEngineConflicts(const QString &folder, const QStringList &ownNames)
{
    const QStringList entries =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    return text::engineConflicts(entries, ownNames);
}

namespace {

constexpr char kReportedMark[] = "user.mirvak.reported";

} // namespace

bool isMarkedReported(const QString &fileName)
{
    char value = 0;
    // Only the attribute's presence counts; a value longer than one byte makes getxattr fail,
    // which reads as unmarked.
    return ::getxattr(QFile::encodeName(fileName).constData(), kReportedMark, &value, sizeof value) >= 0;
}

bool markReported(const QString &fileName)
{
    const char value = '1';
    return ::setxattr(QFile::encodeName(fileName).constData(), kReportedMark, &value, sizeof value, 0) == 0;
}

} // namespace platform
