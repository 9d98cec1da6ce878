#include "app/texts.h"

#include <QLocale>

namespace app {

QString clockText(const QTime &time)
{
    // A format string is read the same in every locale.
    return time.toString(u"hh:mm:ss");
}

QString dateText(const QDate &date)
{
    const QLocale locale = QLocale::system();
    return locale.toString(date, locale.dateFormat(QLocale::ShortFormat));
}

QString timeText(const QTime &time)
{
    const QLocale locale = QLocale::system();
    // The long format ends in a time-zone field ("t") that a time of day does not have.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(time, format.trimmed());
}

QString stampLine(const QDate &date, const QTime &time)
{
    return QStringLiteral("              {Дата: ") + dateText(date) + QStringLiteral("      Время: ") + timeText(time)
           + QLatin1Char('}');
}

} // namespace app
