#pragma once
// The names that keeping a notes folder in step between computers brings into it: the
// conflict copy Mirvak makes when a file changed on disk and on the page at once, and what
// folder-sync engines leave there (their conflict files and their temporaries). Plain
// logic on file names without a folder; platform/sync_folder.h does the disk's part.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace text {

// The name of a conflict copy of the file fileName (a name without folder) made at the
// local time when: "note1.mvk" at 2026-12-18 13:45:01 gives
// "note1.conflict-2026-12-18-134501.mvk". It keeps the file's own extension (the part
// after its last dot, unless that dot begins the name), so the copy opens like the file;
// the ".conflict-<date>-<time>" part keeps it apart from every name Mirvak uses for its own
// files. counter > 0 gives the further names for a moment whose copy exists already:
// 1 gives "note1.conflict-2026-12-18-134501-2.mvk", 2 gives "...-3.mvk", and so on. The
// stem is shortened where the whole name would pass 255 bytes of UTF-8.
QString conflictCopyName(const QString &fileName, const QDateTime &when, int counter = 0);

// What a name in the notes folder is, for the files ownNames (Mirvak's file names, e.g.
// "note1.mvk", "LINKS.mvk", "LOGO HELP.hlp").
enum class SyncEntry {
    Other,           // anything else, Mirvak's own files included
    EngineTemporary, // a sync engine's (or our own save's) half-made file or its private
                     // folder: never a note, never reported
    EngineConflict,  // a sync engine's copy of one of ownNames, left by a conflict
    OwnConflict,     // a conflict copy of one of ownNames that Mirvak made (conflictCopyName)
};

// Classifies entry. For EngineConflict and OwnConflict, *original (when not null) is the
// name in ownNames that the entry is a copy of. Known forms:
//   Syncthing           note1.sync-conflict-20261218-134501-ABCDEF7.mvk
//   Nextcloud, ownCloud note1 (conflicted copy 2026-12-18 134501).mvk
//   Dropbox             note1 (Anna's conflicted copy 2026-12-18).mvk, note1 (Case Conflict).mvk
//   older ownCloud      note1_conflict-20261218-134501.mvk
//   Mirvak              note1.conflict-2026-12-18-134501.mvk, ...-134501-2.mvk
// Temporaries: Syncthing's ".syncthing.*" and "~syncthing~*" (the latter also ours) and
// its ".stfolder", ".stversions" and ".stignore"; Nextcloud's and ownCloud's partial
// downloads ".<name>.~<hex>" and journals "._sync_*.db*", ".sync_*.db*",
// ".owncloudsync.log"; Dropbox's ".dropbox", ".dropbox.attr" and ".dropbox.cache".
SyncEntry classifySyncEntry(const QString &entry, const QStringList &ownNames, QString *original = nullptr);

// A sync engine's conflict file of one of Mirvak's files.
struct EngineConflict {
    QString entry;    // the conflict file's name
    QString original; // the Mirvak file it is a copy of
    friend bool operator==(const EngineConflict &a, const EngineConflict &b)
    {
        return a.entry == b.entry && a.original == b.original;
    }
};

// The engine conflict files among entries (the names in one folder), in the order given.
QList<EngineConflict> engineConflicts(const QStringList &entries, const QStringList &ownNames);

} // namespace text
