/*
 * Writes, reads and checks alarm entries of the form "time/date/flag/" and decides which alarms a
 * clock tick passes. Times use a locale's long time format without its zone letter and dates its
 * short date format. A saved line is accepted only when some candidate locale writes it back
 * exactly. Ticks are compared as wall-clock seconds, so each alarm time passed between two ticks
 * rings once per date, across midnight too. AlarmSchedule keeps one slot per second of day, whose
 * rangOn date blocks a second ring on the same day.
 */
#include "alarms/alarm_entry.h"

#include <algorithm>

namespace alarms {

namespace {

constexpr int kDay = 24 * 60 * 60;

// Runs of an unquoted format letter in a QLocale format ('...' is literal text, '' a quote).
bool hasUnquoted(const QString &format, QLatin1String run)
{
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        if (format.at(i) == u'\'') {
            quoted = !quoted;
            continue;
        }
        // A quote toggles the state, so a doubled quote toggles twice and leaves it unchanged, as
        // a literal quote should.
        if (!quoted && QStringView(format).mid(i).startsWith(run))
            return true;
    }
    return false;
}

// The clock's wall time in whole seconds: what the clock shows, not the time elapsed, so
// that a change to summer time counts as a jump forward.
qint64 wallSeconds(const QDateTime &t)
{
    // Julian day times 86400 plus the second of day: a spring-forward from 01:59:59 to 03:00:00
    // measures 3601 seconds, so every time in the skipped hour counts as passed.
    return t.date().toJulianDay() * kDay + t.time().msecsSinceStartOfDay() / 1000;
}

int secondOfDay(const QTime &t) { return t.msecsSinceStartOfDay() / 1000; }

} // namespace

QString timeFormat(const QLocale &locale)
{
    // Each unquoted 't' (the zone letter) is dropped with the spaces before it, so "HH:mm:ss t"
    // becomes "HH:mm:ss"; quoted text is kept as it stands.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't') {
            while (!result.isEmpty() && result.back().isSpace())
                result.chop(1);
            continue;
        }
        result += c;
    }
    return result.trimmed();
}

QString dateFormat(const QLocale &locale) { return locale.dateFormat(QLocale::ShortFormat); }

QString timeText(const QTime &time, const QLocale &locale) { return locale.toString(time, timeFormat(locale)); }

QString dateText(const QDate &date, const QLocale &locale) { return locale.toString(date, dateFormat(locale)); }

std::optional<QTime> readTime(const QString &text, const QLocale &locale)
{
    // A text that does not match the format gives an invalid time, reported as no value.
    const QTime time = locale.toTime(text, timeFormat(locale));
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QDate> readDate(const QString &text, const QLocale &locale)
{
    const QString format = dateFormat(locale);
    const QDate date = locale.toDate(text, format);
    if (!date.isValid())
        return std::nullopt;
    // QLocale reads "yy" as 19yy. (29 February 2000 therefore fails to read in such a
    // format: 1900 had no leap day. Entries carry the picker's date, 1 January 2004.)
    if (hasUnquoted(format, QLatin1String("yy")) && !hasUnquoted(format, QLatin1String("yyy"))) {
        const int yy = date.year() % 100;
        return QDate(yy < 69 ? 2000 + yy : 1900 + yy, date.month(), date.day());
    }
    return date;
}

QString composeEntry(const QTime &time, const QDate &date, bool on, const QLocale &locale)
{
    // For example, with "HH:mm:ss" and "dd.MM.yyyy" this gives "07:30:00/01.01.2004/Y/".
    return timeText(time, locale) + u'/' + dateText(date, locale) + u'/' + (on ? u'Y' : u'N') + u'/';
}

EntryFields splitEntry(const QString &entry)
{
    const int first = entry.indexOf(u'/');
    if (first < 0)
        return {entry, QString(), QString()};
    const int last = entry.lastIndexOf(u'/');
    const int beforeLast = last > 0 ? entry.lastIndexOf(u'/', last - 1) : -1;
    // With three or more slashes any extra ones stay in the date: "a/b/c/d/" splits into "a",
    // "b/c" and "d".
    if (beforeLast > first)
        return {entry.left(first), entry.mid(first + 1, beforeLast - first - 1),
                entry.mid(beforeLast + 1, last - beforeLast - 1)};

    // Fewer than three separators: each field runs to the next "/" or to the end.
    const int second = entry.indexOf(u'/', first + 1);
    if (second < 0)
        return {entry.left(first), entry.mid(first + 1), QString()};
    return {entry.left(first), entry.mid(first + 1, second - first - 1), entry.mid(second + 1)};
}

std::optional<ReadEntry> readEntry(const QString &line, const QList<QLocale> &locales)
{
    const EntryFields fields = splitEntry(line);
    if (fields.flag != QLatin1String("Y") && fields.flag != QLatin1String("N"))
        return std::nullopt;
    const bool on = fields.flag == QLatin1String("Y");
    // Locales are tried in order, and the first whose round trip rebuilds the exact line wins. A
    // date that reads in two orders, such as 01/02, therefore goes to the earlier locale.
    for (const QLocale &locale : locales) {
        const std::optional<QTime> time = readTime(fields.time, locale);
        if (!time)
            continue;
        const std::optional<QDate> date = readDate(fields.date, locale);
        if (date && composeEntry(*time, *date, on, locale) == line)
            return ReadEntry{*time, *date, on};
    }
    return std::nullopt;
}

QList<QLocale> savedEntryLocales(const QLocale &user)
{
    QList<QLocale> locales{user};
    // Russian first (the program's own language), then common formats with other orders
    // and separators: 12-hour clocks, month/day/year, year-month-day, dotted and dashed dates.
    for (const char *name : {"ru_RU", "en_US", "en_GB", "de_DE", "fr_FR", "uk_UA", "en_CA", "ja_JP", "C"}) {
        const QLocale locale(QString::fromLatin1(name));
        // A locale is added only when its formats and am/pm texts differ from every one already
        // listed; the user's locale always stays first.
        const bool known = std::any_of(locales.cbegin(), locales.cend(), [&](const QLocale &l) {
            return timeFormat(l) == timeFormat(locale) && dateFormat(l) == dateFormat(locale)
                   && l.amText() == locale.amText() && l.pmText() == locale.pmText();
        });
        if (!known)
            locales.append(locale);
    }
    return locales;
}

QStringList ringingLines(const QStringList &entries, int maxLines)
{
    // At least one line is kept. With 5 entries and 3 lines, two entries are shown and then "и ещё
    // 3".
    maxLines = std::max(1, maxLines);
    if (entries.size() <= maxLines)
        return entries;
    QStringList lines = entries.mid(0, maxLines - 1);
    lines.append(QStringLiteral("и ещё %1").arg(entries.size() - (maxLines - 1)));
    return lines;
}

std::optional<QDate> passedOn(const QTime &alarm, const QDateTime &previousTick, const QDateTime &thisTick)
{
    if (!alarm.isValid() || !previousTick.isValid() || !thisTick.isValid())
        return std::nullopt;
    const int second = secondOfDay(alarm);
    // The last time the clock showed the alarm's time, up to this tick.
    const QDate date = second <= secondOfDay(thisTick.time()) ? thisTick.date() : thisTick.date().addDays(-1);
    // An alarm at or before the previous tick's wall second was already passed then, so it gives
    // nothing now.
    if (date.toJulianDay() * kDay + second <= wallSeconds(previousTick))
        return std::nullopt;
    return date;
}

bool rings(const QTime &alarm, const QDateTime &previousTick, const QDateTime &thisTick, bool on, const QDate &rangOn)
{
    if (!on)
        return false;
    const std::optional<QDate> date = passedOn(alarm, previousTick, thisTick);
    // A date equal to rangOn means the alarm already rang for that day.
    return date && *date != rangOn;
}

void AlarmSchedule::add(const QTime &time)
{
    // Entries with the same second of day share one slot and its rangOn, so that time rings once
    // however many entries carry it.
    ++m_times[secondOfDay(time)].entries;
    ++m_size;
}

void AlarmSchedule::remove(const QTime &time)
{
    const auto it = m_times.find(secondOfDay(time));
    // Removing a time with no slot leaves the count unchanged.
    if (it == m_times.end())
        return;
    if (--it->second.entries == 0)
        m_times.erase(it);
    --m_size;
}

QList<QTime> AlarmSchedule::ring(const QDateTime &previousTick, const QDateTime &thisTick)
{
    QList<QTime> result;
    if (m_times.empty() || !previousTick.isValid() || !thisTick.isValid())
        return result;
    const qint64 from = wallSeconds(previousTick);
    const qint64 elapsed = wallSeconds(thisTick) - from;
    if (elapsed <= 0)
        return result;
    const int start = int(from % kDay);
    // A gap of a day or more is clamped to one full day, so each time rings once rather than once
    // per day missed.
    const qint64 end = elapsed >= kDay ? start + kDay : start + elapsed; // inclusive, may pass midnight
    const QDate today = thisTick.date();
    const int now = secondOfDay(thisTick.time());
    const auto collect = [&](int low, int high) { // the seconds in (low, high]
        for (auto it = m_times.upper_bound(low); it != m_times.end() && it->first <= high; ++it) {
            const QDate date = it->first <= now ? today : today.addDays(-1);
            if (it->second.rangOn == date)
                continue;
            it->second.rangOn = date;
            result.append(QTime::fromMSecsSinceStartOfDay(it->first * 1000));
        }
    };
    // The span is cut at midnight. From 23:59:50 with 20 seconds elapsed, end is 86410: the first
    // pass covers (86390, 86399] and the second covers (-1, 10], i.e. 00:00:00 to 00:00:10.
    collect(start, int(std::min<qint64>(end, kDay - 1)));
    if (end >= kDay)
        collect(-1, int(end - kDay));
    return result;
}

} // namespace alarms
