#pragma once
// The texts that several pages show about their files, written once: the error log's lines
// and the error box's messages. A reason, when a failure has one, follows the text after a
// dash ("... — нет места на устройстве"), so the user reads why and not only what.

#include <QString>

namespace text {

// The memo refuses a file or a text longer than it can hold.
QString capacityMessage();
// "Не существует файла: " + the name in quotation marks.
QString missingFileLine(const QString &name);
// The error box's message for a file that cannot be read.
QString openFailedMessage(const QString &name, const QString &reason = {});
// The error box's message for a file that cannot be written.
QString createFailedMessage(const QString &name, const QString &reason = {});
// The error log's line for a page's file whose save failed.
QString writeErrorLine(const QString &name, const QString &reason = {});
// The line a change of a file that was not loaded writes to the error log.
QString notLoadedLine(const QString &name);
// The line for a file that holds zero bytes: shown, never written over.
QString zeroBytesLine(const QString &name);
// The line for something at a file's name that cannot be read as the file (a folder, a
// FIFO, a device), with the reason.
QString unreadableLine(const QString &name, const QString &reason);
// text + " — " + reason, or text alone when there is no reason.
QString withReason(const QString &text, const QString &reason);

} // namespace text
