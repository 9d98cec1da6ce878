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

struct ReadEntry {
    QTime time;
    QDate date;
    bool on = false;
};

// The entry a line holds when it is one that Add could have made in one of `locales`
// (tried in order): its fields read in that locale's formats and compose back into the
// line exactly. Nothing for any other line.
std::optional<ReadEntry> readEntry(const QString &line, const QList<QLocale> &locales);

// The locales whose formats a saved list is read in: the user's own first, then a fixed
// list of others. A list saved under one locale's formats and read under another
// (LANG changed between runs) is found in the formats that wrote it, so its entries keep
// ringing at their times; they show as they were written.
QList<QLocale> savedEntryLocales(const QLocale &user);

// The lines a ringing window shows for the entries that came due: all of them when they
// number at most maxLines (at least 1), otherwise the first maxLines - 1 and
// "и ещё N" for the rest.
QStringList ringingLines(const QStringList &entries, int maxLines);

// The local calendar date of the alarm time that the clock passed on the tick from
// `previousTick` to `thisTick`, or nothing when it passed none. The ticks are wall clock
// readings (date and time of day as the clock shows them, whole seconds; a QDateTime in
// any zone gives its own wall clock): the time counts as passed when it lies after the
// previous tick and no later than this one, across midnight too. So a clock that jumps
// forward (suspend, a late tick, the start of summer time) passes every alarm time it
// jumped over, and one that stands still or goes back passes nothing. A jump of days
// gives the latest date on which the time was passed.
std::optional<QDate> passedOn(const QTime &alarm, const QDateTime &previousTick, const QDateTime &thisTick);

// Whether an entry rings on that tick: it is switched on, the clock passed its time, and
// it has not rung for that date yet (`rangOn`, invalid when it never rang). An entry so
// rings at most once per local calendar date: when the clock goes back an hour at the end
// of summer time, or the user sets it back, the time passes a second time on the same
// date and stays silent.
bool rings(const QTime &alarm, const QDateTime &previousTick, const QDateTime &thisTick, bool on,
           const QDate &rangOn = QDate());

// The times of day of the switched-on entries, with how many entries have each and the
// date each last rang for, so a clock tick finds what rings without reading the list.
class AlarmSchedule {
public:
    void add(const QTime &time);
    // Removes one entry at that time; a time with no entry is left alone.
    void remove(const QTime &time);
    int size() const { return m_size; }

    // The distinct times (whole seconds) that ring on the tick from previousTick to
    // thisTick by rings(), in the order the clock passed them; each is marked as rung for
    // its date. Entries with equal times share that mark: they ring together.
    QList<QTime> ring(const QDateTime &previousTick, const QDateTime &thisTick);

private:
    struct Time {
        int entries = 0;
        QDate rangOn;
    };
    std::map<int, Time> m_times; // second of the day -> its entries
    int m_size = 0;
};

} // namespace alarms
