#pragma once
// Launcher files on the user's desktop: freedesktop desktop entries that start a program.

#include <QString>

namespace platform {

// The user's desktop folder as the XDG user directories name it (XDG_DESKTOP_DIR in
// user-dirs.dirs, else ~/Desktop), without a trailing '/'. The folder need not exist.
QString desktopFolder();

// Writes the launcher of target to linkFile (replacing it atomically) and makes it
// executable (0755), which desktops ask of a launcher before they run it. The name shown
// is the link file's name without ".desktop". Like a shell link's save it reports
// nothing: a missing folder, a name no file can have or no right to write leaves no file.
void CreateLink(const QString &target, const QString &linkFile, const QString &workingDirectory,
                const QString &description, const QString &arguments);

} // namespace platform
