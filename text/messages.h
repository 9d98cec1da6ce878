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
// The status line's text for a file that another program changed and the page showed
// again: "Файл «note1.mvk» обновлён с диска" (the name without its folder).
QString reloadedFromDiskText(const QString &name);
// The line for a file that another program changed before a save: its version went to the
// conflict copy copyName (both names are shown without their folder).
QString conflictCopyLine(const QString &name, const QString &copyName);
// The line for a sync engine's conflict file of one of the program's files, left for the
// user to merge.
QString engineConflictLine(const QString &entry, const QString &original);
// text + " — " + reason, or text alone when there is no reason.
QString withReason(const QString &text, const QString &reason);

} // namespace text
