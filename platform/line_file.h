#pragma once
// Line files on disk: 8-bit text in code page 1251, lines joined by CR LF, replaced
// atomically. The coding and the format are plain logic in text/; these functions are the
// file operations of platform/file_io.h with that coding, and are defined beside them in
// file_io.cpp.

#include "platform/file_io.h"
#include "text/line_format.h"

#include <QString>
#include <QStringView>

namespace platform {

// Writes a memo text as a line file; throws Error("Cannot create file <name> — <reason>").
void writeLineFile(const QString &name, QStringView memoText);

// Reads a line file as memo text; throws Error("Cannot open file <name>", with the reason) when it is
// missing, is no regular file or cannot be read. Never blocks on a special file.
QString readLineFile(const QString &name);

struct LineFileRead {
    ReadStatus status = ReadStatus::Failed;
    QString text; // the memo text when status is Read
};

// Reads a line file, telling a missing name (or a folder, FIFO, device or socket under
// it: NotFound) from one that exists but cannot be read (Failed) and, with
// byteLimit >= 0, from one of more than byteLimit bytes (TooLarge, judged before
// reading). Never throws and never blocks; see readFileBytes.
LineFileRead tryReadLineFile(const QString &name, qint64 byteLimit = -1);

} // namespace platform
