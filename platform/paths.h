#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The user's one folder for Mirvak's files: MIRVAK_HOME when set and not empty, else
// ~/Mirvak. Without a trailing '/'. Read on every call; nothing is created.
QString homeFolder();

// True for an executable folder that is a prefix's lib/mirvak (the package's /usr/lib/mirvak,
// a `cmake --install` under any prefix): an installed program, not a portable copy.
bool isInstallFolder(const QString &executableFolder);

// The folder of the note slots for an executable in executableFolder, ending in '/': that
// folder itself for a portable copy (writable, not an install folder), otherwise the home
// folder (created on demand), or the current folder when the home folder cannot be made.
QString slotFolderFor(const QString &executableFolder);

// The folder of the note slot files, ending in '/': slotFolderFor() the running executable's
// folder. Never fails; an unusable folder shows up as failed saves.
// A non-empty environment variable MIRVAK_PROGRAM_FOLDER replaces it (created on demand);
// it is read on every call, so tests can point the slot files at a temporary folder.
QString programFolder();

// The command that starts this program the way the user started it: the installed `mirvak`
// launcher when it started us (it names itself in MIRVAK_COMMAND, which is then taken out of
// the environment so that no child inherits it), else the running executable's full path.
QString startCommand();

// Moves each note1.mvk..note5.mvk of the older folders into slotFolder when slotFolder has no
// note of that number, never replacing one (the first older folder that has it wins). Only
// regular files move; a move across file systems copies, syncs and links the copy in before
// the old file goes. Returns one error-log line per older folder that gave notes, naming it.
QStringList moveOlderNotes(const QString &slotFolder, const QStringList &olderFolders);

// The error-log lines of the start: what the launcher asks to tell (MIRVAK_NOTICE, taken out
// of the environment), then the notes moved into the home folder from the places earlier
// versions kept them (~/.local/share/mirvak/ and an installed program's own folder), when
// the slots live in the home folder.
QStringList startNotices();

} // namespace platform
