#pragma once

#include <QString>

namespace platform {

// The folder of the note slot files, ending in '/': the executable's folder, or the
// user's data folder ~/.local/share/mirvak/ (created on demand) when the executable's
// folder is not writable. Never fails; an unusable folder shows up as failed saves.
// A non-empty environment variable MIRVAK_PROGRAM_FOLDER replaces it (created on demand);
// it is read on every call, so tests can point the slot files at a temporary folder.
QString programFolder();

} // namespace platform
