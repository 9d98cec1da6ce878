#pragma once
// A cheap identity of what a file name holds: which file it is (device and inode) and
// its size and times, read with one stat. Two equal stamps mean, in practice, the same
// bytes: every writer that replaces a file makes a new inode, and one that writes in
// place changes the size, the modification time or, since no one can set it back, the
// change time. A different stamp says only "look closer": compare the bytes
// (platform::fileHolds) before calling it a change.

#include <QString>
#include <QtGlobal>

namespace platform {

struct FileStamp {
    bool exists = false; // a regular file (or a link to one) stood at the name
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // st_mtim, nanoseconds since the epoch
    qint64 changedNs = 0;  // st_ctim: moved by every write, chmod and rename of the inode

    friend bool operator==(const FileStamp &a, const FileStamp &b)
    {
        return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size
               && a.modifiedNs == b.modifiedNs && a.changedNs == b.changedNs;
    }
    friend bool operator!=(const FileStamp &a, const FileStamp &b) { return !(a == b); }
};

// The stamp of what name holds now, following symbolic links. A missing name, or one that
// is not a regular file, gives a stamp with exists false and every other field 0; all such
// stamps are equal.
FileStamp fileStamp(const QString &name);

// The stamp of the file open as fd (fstat): what a writer still holding its descriptor
// just wrote, with no window for another writer between its write and the look.
FileStamp fileStampOf(int fd);

} // namespace platform
