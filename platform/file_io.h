#pragma once
// Files on disk: the atomic replacement every save goes through, reading a whole file
// without ever blocking, and the existence test.

#include "platform/file_stamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

// What a save found: ok, or why not, in the user's words ("нет места на устройстве").
struct SaveResult {
    bool ok = false;
    QString reason;
    explicit operator bool() const { return ok; }
};

// Replaces the file's content with bytes atomically: a temporary file in the same
// folder, written in full, synced and renamed over the target (permissions and, where
// we may, owner kept; a symbolic link written through to its target). On failure the
// old content stays whole, no temporary file is left, and the result says why. It fails,
// leaving the file as it is, when:
// - the target is read-only: its mode has no write bit for its owner (root included),
//   or this user may not write it;
// - a symbolic link on the way lies in a sticky folder that everyone may write and
//   belongs neither to this user nor to the folder's owner (the kernel's rule for
//   following links there, fs.protected_symlinks);
// - the target is not a regular file, or its folder refuses new files.
// Temporaries are named "~syncthing~<name>.saving-<16 random hex digits>.tmp", a name
// that folder-sync engines (Syncthing, Nextcloud, Dropbox) never carry to other
// computers, and created exclusively; nothing else in the folder is touched. A temporary
// that a killed save left behind (a regular file of ours under that pattern, or under
// the ".<name>.saving-<16 hex digits>" of earlier versions, that no running save holds)
// is removed by the first successful save of the same file in a later run. A new file
// with no bytes is created in place instead: there is nothing in it to lose.
// On success *written (when not null) is the stamp of the file just written, taken on its
// still open descriptor: a watcher that then sees this stamp at the name knows the change
// is this save's own.
SaveResult saveFile(const QString &name, QByteArrayView bytes, FileStamp *written = nullptr);

// What saveNewFile did.
enum class NewFile {
    Saved,  // the file was made with all the bytes
    Exists, // something stands at the name already (a file, a folder, a link): nothing written
    Failed, // the folder refused it or a write failed: nothing left behind
};

// Makes a new file with bytes, whole or not at all, as saveFile does (a complete, synced
// temporary), but never replaces anything: the file is linked in at the name only if the
// name is free at that moment. The name is taken as it is (a link there is an existing
// name). On Saved, *written (when not null) is the new file's stamp.
NewFile saveNewFile(const QString &name, QByteArrayView bytes, FileStamp *written = nullptr);

// What reading a file found.
enum class ReadStatus {
    Read,     // a regular file, read whole
    NotFound, // no such name, or something that is not a regular file: a folder, a
              // FIFO, a device, a socket, a dangling link or a link loop
    Failed,   // a regular file that cannot be opened or read
    TooLarge, // a regular file longer than the limit; nothing read
};

struct FileRead {
    ReadStatus status = ReadStatus::Failed;
    QByteArray bytes; // the whole content when status is Read
    QString reason;   // why, when status is Failed (and what stands there for a NotFound
                      // name that exists but is no regular file)
    FileStamp stamp;  // the file's stamp as it was opened, when status is Read or TooLarge
};

// Reads a whole regular file. Links are followed under saveFile's rule (another user's link
// in a sticky folder is a failure). The name is opened once, without blocking (a FIFO without
// a writer would otherwise wait for one), checked on the open descriptor to be a
// regular file, and read from that descriptor. limit < 0 reads any size; otherwise a
// file of more than limit bytes gives TooLarge, judged before the read (and again if it
// grows while being read). Opening goes through the desktop seam's openForRead, which
// tests use to make a file unreadable.
FileRead readFileBytes(const QString &name, qint64 limit = -1);

// True for an existing file (or a link to one); false for folders, other special files
// and missing names. Reading may still find it gone or changed: readFileBytes reports
// what it finds itself.
bool fileExists(const QString &name);

// saveFile writes into an unnamed O_TMPFILE file and links it in only when complete;
// where the file system cannot do that it uses a named temporary. Tests turn the
// unnamed kind off to run the named one. Defaults to on.
void setUnnamedTemporaryFilesEnabled(bool enabled);

// True when name is a regular file whose content is exactly bytes, found by reading it in
// small pieces, with no buffer the size of the file; false when it differs and when it
// cannot be read (readFileBytes tells those apart). Opens the file as readFileBytes does,
// through the desktop seam, and never blocks.
bool fileHolds(const QString &name, QByteArrayView bytes);

} // namespace platform
