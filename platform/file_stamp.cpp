/*
 * Builds FileStamp values with stat, which follows links, for a name, or with fstat for a
 * descriptor. Both go through one helper that keeps only regular files, so a failed call, an empty
 * name, a negative descriptor or a folder all give the empty stamp.
 */
#include "platform/file_stamp.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

namespace {

// Seconds and nanoseconds joined into one count: tv_sec 2 and tv_nsec 5 give 2000000005.
qint64 nanoseconds(const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }

FileStamp stampFrom(const struct stat &st)
{
    if (!S_ISREG(st.st_mode))
        return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = nanoseconds(st.st_mtim);
    stamp.changedNs = nanoseconds(st.st_ctim);
    return stamp;
}

} // namespace

FileStamp fileStamp(const QString &name)
{
    struct stat st;
    if (name.isEmpty() || ::stat(QFile::encodeName(name).constData(), &st) != 0)
        return {};
    return stampFrom(st);
}

FileStamp fileStampOf(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    return stampFrom(st);
}

} // namespace platform
