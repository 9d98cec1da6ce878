#pragma once
// Texts the window builds from times, dates and names; plain logic, tested directly.

#include <QDate>
#include <QString>
#include <QTime>

namespace app {

inline const QString kStatusNormal = QStringLiteral("Приложение активно.");
inline const QString kStatusNotice = QStringLiteral("Обнаружена ошибка! Щелкните на меня чтобы посмотреть.");

// hh:mm:ss with leading zeros and a fixed colon, whatever the locale.
QString clockText(const QTime &time);
// The user's short date format and long time format (without a time-zone part).
QString dateText(const QDate &date);
QString timeText(const QTime &time);
// The line the reload stamps into the notepad.
QString stampLine(const QDate &date, const QTime &time);

} // namespace app
