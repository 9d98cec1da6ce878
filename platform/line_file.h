#pragma once
// Line files on disk: 8-bit text in code page 1251, lines joined by CR LF, replaced
// atomically. The coding, the format and the file operations have headers of their own.

#include "platform/code_page_1251.h"
#include "platform/file_io.h"
#include "platform/line_format.h"

#include <QString>
#include <QStringView>

namespace platform {

// Writes a memo text as a line file; throws Error("Cannot create file <name>").
void writeLineFile(const QString &name, QStringView memoText);
// Reads a line file as memo text; throws Error("Cannot open file <name>").
QString readLineFile(const QString &name);

} // namespace platform
