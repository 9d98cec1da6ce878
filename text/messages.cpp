#include "text/messages.h"

namespace text {

QString capacityMessage() { return QStringLiteral("Text exceeds memo capacity"); }

QString missingFileLine(const QString &name)
{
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

QString withReason(const QString &text, const QString &reason)
{
    return reason.isEmpty() ? text : text + QStringLiteral(" — ") + reason;
}

} // namespace text
