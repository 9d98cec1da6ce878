#pragma once
// The line-file format: a memo's text as 8-bit lines in code page 1251 joined by CR LF,
// with no header and no byte-order mark. Plain logic; platform/line_file.h puts the bytes
// on disk.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace text {

// A memo text ('\n' between lines) as the bytes of its line file: CR LF between lines,
// a final CR LF only when the text ends with a break, no byte-order mark.
QByteArray lineFileBytes(QStringView memoText);
// The bytes of a line file as memo text: reading stops at a zero byte; CR LF, lone CR
// and lone LF each become one '\n' (LF CR is two breaks).
QString lineFileText(QByteArrayView bytes);

// The line file the program would write for the text of these bytes: reading stops at a
// zero byte, and lone CRs and LFs are breaks written as CR LF. Most files are already in
// that form; they come back as they are, sharing the buffer.
QByteArray canonicalLineFile(QByteArray bytes);
// The longest line of a canonical line file, in characters (one a byte).
qsizetype longestLine(const QByteArray &lineFile);

} // namespace text
