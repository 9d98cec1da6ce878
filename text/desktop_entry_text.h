#pragma once
// The text of a launcher file: a freedesktop.org Desktop Entry that starts a program.
// platform/desktop_entry.h writes it to the user's desktop.

#include <QByteArray>
#include <QString>

namespace text {

// One argument of an Exec line: quoted when it holds a reserved character (or is empty),
// with '"', '`', '$' and '\' escaped inside the quotes; '%' doubled so that it is no
// field code. Not yet escaped as a string value.
QString execArgument(const QString &argument);

// The text of a launcher that starts target with the argument text appended as it
// stands (the way a shortcut's argument field is a raw command-line tail). A target whose
// path holds a '%' is started through env, since GLib finds no such program otherwise. name is
// what the desktop shows ("Mirvak" when empty); an empty description or working folder
// leaves its key out. UTF-8, as desktop entries are.
QByteArray desktopEntryText(const QString &name, const QString &target, const QString &workingDirectory,
                            const QString &description, const QString &arguments);

// The text of the entry that opens files of the type application/x-mirvak with program,
// started in workingDirectory: its Exec ends in the field code of one file. UTF-8.
QByteArray fileTypeEntryText(const QString &program, const QString &workingDirectory);

} // namespace text
