#pragma once
// Alarm entries and the rule by which they ring; plain logic, tested directly.
//
// An entry is time text + "/" + date text + "/" + "Y" or "N" + "/", written with the
// user's long time format (without a time-zone part) and short date format. Every
// function takes the locale, so tests can pin one and the page passes QLocale::system().

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTime>
#include <map>
#include <optional>

namespace alarms {

// The locale's long time format with its time-zone fields (and the blanks before them)
// taken out: a time of day has no zone.
QString timeFormat(const QLocale &locale);
QString dateFormat(const QLocale &locale);

QString timeText(const QTime &time, const QLocale &locale);
QString dateText(const QDate &date, const QLocale &locale);
// The time or date a text gives in the same formats; nothing when it gives none.
// A two-digit year is read in the window 1969..2068, as strptime's %y does, so that an
// entry written as "1/1/04" reads back as 2004 and not as 1904.
std::optional<QTime> readTime(const QString &text, const QLocale &locale);
std::optional<QDate> readDate(const QString &text, const QLocale &locale);

// "7:30:00/01.01.2004/Y/" for 7:30, 1 January 2004, switched on.
QString composeEntry(const QTime &time, const QDate &date, bool on, const QLocale &locale);

struct EntryFields {
    QString time;
    QString date;
    QString flag;
};

// The three fields of an entry. The time is the text before the first "/", the flag the
// text between the last two "/", the date everything between: so a date format that
// itself holds "/" reads back whole. A text with fewer than three "/" (no entry that
// composeEntry() makes) is split at the separators it has; missing fields are empty.
EntryFields splitEntry(const QString &entry);

// Whether an alarm at time of day `alarm` rings on the clock tick that moves the local
// wall clock from `previousTick` to `thisTick` (date and time of day as the clock shows
// them, whole seconds). It rings when the time of day passes it: after the previous tick
// and no later than this one, across midnight too. A clock that jumps forward (suspend,
// a late tick, the start of summer time) rings every alarm time it jumped over once; a
// jump of a day or more rings every alarm once; a clock that stands still or goes back
// rings nothing. An alarm that is switched off never rings.
bool rings(const QTime &alarm, const QDateTime &previousTick, const QDateTime &thisTick, bool on);

// The times of day of the switched-on entries, with how many entries have each, so a
// clock tick looks up what rings without reading the list's texts.
class AlarmSchedule {
public:
    void add(const QTime &time);
    // Removes one entry at that time; a time with no entry is left alone.
    void remove(const QTime &time);
    int size() const { return m_size; }

    // The distinct times (whole seconds) that ring on the tick from previousTick to
    // thisTick by rings(), in the order the clock passed them.
    QList<QTime> due(const QDateTime &previousTick, const QDateTime &thisTick) const;

private:
    std::map<int, int> m_counts; // second of the day -> entries switched on at it
    int m_size = 0;
};

} // namespace alarms
