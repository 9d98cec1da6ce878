#pragma once
// Files on disk: the atomic replacement every save goes through and the existence test.

#include <QByteArrayView>
#include <QString>

namespace platform {

// Replaces the file's content with bytes atomically: a temporary file in the same
// folder, written in full, synced and renamed over the target (permissions kept, a
// symbolic link written through to its target). On failure the old content stays
// whole, no temporary file is left, and false comes back with *error set to
// "Cannot create file <name>".
bool saveFile(const QString &name, QByteArrayView bytes, QString *error);

// True for an existing file (or a link to one); false for folders and missing names.
bool fileExists(const QString &name);

// The name saveFile first tries for its temporary, in the folder of target (a final
// path, links already resolved): ".<name>.saving". When something already stands
// there a random suffix is added instead; the name is never opened for overwriting.
QString saveTemporaryName(const QString &target);
// saveFile writes into an unnamed O_TMPFILE file and links it in only when complete;
// where the file system cannot do that it uses a named temporary. Tests turn the
// unnamed kind off to run the named one. Defaults to on.
void setUnnamedTemporaryFilesEnabled(bool enabled);

} // namespace platform
