#pragma once
// The disk's part of keeping a notes folder in step between computers: conflict copies
// beside a file, and the sync engines' own conflict files in a folder. The names come
// from text/sync_names.h.

#include "text/sync_names.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// Writes bytes into a new conflict copy beside fileName, named by text::conflictCopyName()
// for the local time when: the first of its names (counter 0, 1, ...) that is free and not
// in reserved (file names the user gave Mirvak's files, which a copy must never take). The
// copy is made whole or not at all and never replaces anything (platform::saveNewFile). On
// success *copyName (when not null) is the copy's full name; on failure *error is "Cannot
// create file <name>" and nothing is left behind.
bool writeConflictCopy(const QString &fileName, QByteArrayView bytes, const QDateTime &when, QString *copyName,
                       QString *error, const QStringList &reserved = {});

// Keeps what fileName holds on disk now in a conflict copy, as writeConflictCopy(). A file
// that is gone leaves nothing to keep: true with *copyName empty. A file that cannot be
// read: false with *error "Cannot open file <fileName>".
bool keepConflictCopy(const QString &fileName, const QDateTime &when, QString *copyName, QString *error,
                      const QStringList &reserved = {});

// The sync engines' conflict files of ownNames (file names without folder) that stand in
// folder now, sorted by name. An unreadable folder has none.
QList<text::EngineConflict> findEngineConflicts(const QString &folder, const QStringList &ownNames);

// Whether the file was marked as told to the user (a user extended attribute on the file
// itself, so the mark goes wherever the file goes and nothing else is left in the folder).
bool isMarkedReported(const QString &fileName);
// Marks the file as told to the user; false where the file system keeps no user
// attributes (or the file is gone).
bool markReported(const QString &fileName);

} // namespace platform
