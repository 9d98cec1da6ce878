#pragma once
// Line files: 8-bit text in code page 1251, lines joined by CR LF, replaced atomically.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace platform {

// Windows-1251 coding. Characters the code page cannot hold become '?', never a
// control or zero byte.
QByteArray encode1251(QStringView text);
QString decode1251(QByteArrayView bytes);
// True when c has a byte in Windows-1251.
bool fits1251(QChar c);
// The text with every character that Windows-1251 cannot hold replaced by '?' (a
// surrogate pair by a single '?'). Line and paragraph separators (U+2028, U+2029) are
// kept: they are line breaks, which the line file writes as CR LF.
QString restrictTo1251(QStringView text);

// A memo text ('\n' between lines) as the bytes of its line file: CR LF between lines,
// a final CR LF only when the text ends with a break, no byte-order mark.
QByteArray lineFileBytes(QStringView memoText);
// The bytes of a line file as memo text: reading stops at a zero byte; CR LF, lone CR
// and lone LF each become one '\n' (LF CR is two breaks).
QString lineFileText(QByteArrayView bytes);

// Replaces the file's content with bytes atomically: a temporary file in the same
// folder, written in full, synced and renamed over the target (permissions kept, a
// symbolic link written through to its target). On failure the old content stays
// whole, no temporary file is left, and false comes back with *error set to
// "Cannot create file <name>".
bool saveFile(const QString &name, QByteArrayView bytes, QString *error);

// Writes a memo text as a line file; throws Error("Cannot create file <name>").
void writeLineFile(const QString &name, QStringView memoText);
// Reads a line file as memo text; throws Error("Cannot open file <name>").
QString readLineFile(const QString &name);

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
