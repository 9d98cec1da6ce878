/*
 * Builds the status and error lines shown for file operations by joining fixed phrases with file
 * names and an optional reason. withReason adds the reason after a dash only when there is one.
 * The lines that name a folder-less file strip everything up to the last '/' through
 * withoutFolder, while the others show the name as passed in.
 */
#include "text/messages.h"

namespace text {

QString capacityMessage() { return QStringLiteral("Text exceeds memo capacity"); }

QString missingFileLine(const QString &name)
{
    // The name goes in as given, folder included, inside straight quotes.
    return QStringLiteral("Не существует файла: \"") + name + QLatin1Char('"');
}

QString openFailedMessage(const QString &name, const QString &reason)
{
    return withReason(QStringLiteral("Cannot open file ") + name, reason);
}

QString createFailedMessage(const QString &name, const QString &reason)
{
    return withReason(QStringLiteral("Cannot create file ") + name, reason);
}

QString writeErrorLine(const QString &name, const QString &reason)
{
    return withReason(QStringLiteral("Ошибка в записи файла: \"") + name + QLatin1Char('"'), reason);
}

QString notLoadedLine(const QString &name) { return name + QStringLiteral(" не сохраняется: файл не был загружен"); }

QString zeroBytesLine(const QString &name)
{
    return QStringLiteral("Файл \"") + name
           + QStringLiteral("\" содержит нулевые байты: он показан с «?» на их месте и не перезаписывается");
}

QString unreadableLine(const QString &name, const QString &reason)
{
    return withReason(QStringLiteral("Файл \"") + name + QStringLiteral("\" не читается"), reason);
}

namespace {

// Keeps what follows the last '/'. For a name with no '/', lastIndexOf gives -1, so mid(0) keeps
// the whole name.
QString withoutFolder(const QString &name) { return name.mid(name.lastIndexOf(u'/') + 1); }

} // namespace

QString reloadedFromDiskText(const QString &name)
{
    return QStringLiteral("Файл «") + withoutFolder(name) + QStringLiteral("» обновлён с диска");
}

QString conflictCopyLine(const QString &name, const QString &copyName)
{
    return QStringLiteral("Файл «") + withoutFolder(name)
           + QStringLiteral("» изменён другой программой: его версия сохранена в «") + withoutFolder(copyName)
           + QStringLiteral("»");
}

QString engineConflictLine(const QString &entry, const QString &original)
{
    return QStringLiteral("Программа синхронизации оставила копию «") + withoutFolder(entry)
           + QStringLiteral("» файла «") + withoutFolder(original) + QStringLiteral("»: сравните их и объедините");
}

QString withReason(const QString &text, const QString &reason)
{
    // An empty reason leaves the text as it stands, with no trailing dash.
    return reason.isEmpty() ? text : text + QStringLiteral(" — ") + reason;
}

} // namespace text
