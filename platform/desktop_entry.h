#pragma once
// Launcher files on the user's desktop: freedesktop desktop entries that start a program.

#include <QByteArray>
#include <QString>

namespace platform {

// The user's desktop folder as the XDG user directories name it (XDG_DESKTOP_DIR in
// user-dirs.dirs, else ~/Desktop), without a trailing '/'. The folder need not exist.
QString desktopFolder();

// One argument of an Exec line: quoted when it holds a reserved character (or is empty),
// with '"', '`', '$' and '\' escaped inside the quotes; '%' doubled so that it is no
// field code. Not yet escaped as a string value.
QString execArgument(const QString &argument);

// The text of a launcher that starts target with the argument text appended as it
// stands (the way a shortcut's argument field is a raw command-line tail). name is
// what the desktop shows ("Mirvak" when empty); an empty description or working folder
// leaves its key out. UTF-8, as desktop entries are.
QByteArray desktopEntryText(const QString &name, const QString &target, const QString &workingDirectory,
                            const QString &description, const QString &arguments);

// Writes the launcher of target to linkFile (replacing it atomically) and makes it
// executable (0755), which desktops ask of a launcher before they run it. The name shown
// is the link file's name without ".desktop". Like a shell link's save it reports
// nothing: a missing folder, a name no file can have or no right to write leaves no file.
void CreateLink(const QString &target, const QString &linkFile, const QString &workingDirectory,
                const QString &description, const QString &arguments);

} // namespace platform
