/*
 * Wraps the byte reads and saves of file_io in the line-file coding: lineFileBytes on the way out,
 * lineFileText on the way in.
 */
#include "platform/line_file.h"

#include "platform/error.h"

namespace platform {

void writeLineFile(const QString &name, QStringView memoText)
{
    QString error;
    if (!saveFile(name, lineFileBytes(memoText), &error))
        throw Error(error);
}

QString readLineFile(const QString &name)
{
    const FileRead read = readFileBytes(name);
    // Any status but Read becomes the same open error, NotFound and TooLarge included.
    if (read.status != ReadStatus::Read)
        throw Error(QStringLiteral("Cannot open file ") + name);
    return lineFileText(read.bytes);
}

LineFileRead tryReadLineFile(const QString &name, qint64 byteLimit)
{
    const FileRead read = readFileBytes(name, byteLimit);
    // The status passes through unchanged, with empty text, so callers can tell NotFound, Failed
    // and TooLarge apart.
    if (read.status != ReadStatus::Read)
        return {read.status, {}};
    return {ReadStatus::Read, lineFileText(read.bytes)};
}

} // namespace platform
