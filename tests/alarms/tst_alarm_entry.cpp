// Alarm entry texts under pinned locales, their read-back, and the rule by which an entry
// rings on a clock tick.

#include "alarms/alarm_entry.h"
#include "alarms/ringing_place.h"

#include <QRandomGenerator>
#include <QTimeZone>
#include <QtTest>
#include <algorithm>

using namespace alarms;

namespace {

// The date every composeEntry_data row is composed with; by locale it shows as 01.01.2004, 1/1/04
// or 2004/01/01.
const QDate kStartDate(2004, 1, 1);

// Reads an ISO text with optional milliseconds; without an offset the result is in local time,
// with Z it is in UTC.
QDateTime at(const QString &text)
{
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Q_ASSERT checks only in debug builds; otherwise a mistyped text yields an invalid QDateTime.
    Q_ASSERT(t.isValid());
    return t;
}

// A tick given as a UTC instant, read on the wall clock of a zone.
QDateTime inZone(const char *utc, const char *zone)
{
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate);
    // Only texts ending in Z pass, so the instant is fixed before it is moved to the zone.
    Q_ASSERT(t.isValid() && t.timeSpec() == Qt::UTC);
    // toTimeZone keeps the instant and changes only its wall-clock reading.
    return t.toTimeZone(QTimeZone(zone));
}

} // namespace

class TestAlarmEntry : public QObject {
    Q_OBJECT

private slots:
    void composeEntry_data();
    void composeEntry();
    void readBack_data();
    void readBack();
    void splitEntry_data();
    void splitEntry();
    void unreadableFields_data();
    void unreadableFields();
    void rings_data();
    void rings();
    void scheduleAgreesWithRule();
    void scheduleCountsEqualEntries();
    void ringingLines_data();
    void ringingLines();
    void ringingWindowPlace_data();
    void ringingWindowPlace();
    void oncePerDateAcrossSummerTimeNights_data();
    void oncePerDateAcrossSummerTimeNights();
};

void TestAlarmEntry::composeEntry_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("entry");

    // An entry is the time, the date and Y or N, each followed by /, with time and date in the
    // locale's short formats.
    QTest::newRow("ru start values") << "ru_RU" << QTime(0, 0) << false << "00:00:00/01.01.2004/N/";
    QTest::newRow("ru checked") << "ru_RU" << QTime(7, 30) << true << "07:30:00/01.01.2004/Y/";
    QTest::newRow("ru last second") << "ru_RU" << QTime(23, 59, 59) << false << "23:59:59/01.01.2004/N/";
    // The US short date holds "/" itself.
    QTest::newRow("us start values") << "en_US" << QTime(0, 0) << false << "12:00:00 AM/1/1/04/N/";
    QTest::newRow("us checked") << "en_US" << QTime(19, 5, 9) << true << "7:05:09 PM/1/1/04/Y/";
    // en_ZA puts the year first and also writes / in its date, so one entry holds five slashes.
    QTest::newRow("za year first") << "en_ZA" << QTime(7, 30) << true << "07:30:00/2004/01/01/Y/";
}

void TestAlarmEntry::composeEntry()
{
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(bool, on);
    QFETCH(QString, entry);
    QCOMPARE(alarms::composeEntry(time, kStartDate, on, QLocale(locale)), entry);
}

void TestAlarmEntry::readBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("on");

    // Years from three centuries, so the two-digit year of en_US entries has to read back as 1969,
    // 1999 and 2068 alike.
    const QList<QPair<QTime, QDate>> values = {
        {QTime(0, 0), kStartDate},
        {QTime(12, 0, 1), QDate(1999, 12, 31)},
        {QTime(23, 59, 59), QDate(2068, 6, 15)},
        {QTime(13, 7, 5), QDate(1969, 2, 28)},
    };
    // Day.month.year; month/day/two-digit year; year/month/day; a time with hour, minute
    // and second words; a date with literal text.
    for (const char *locale : {"ru_RU", "en_US", "en_ZA", "ja_JP", "bg_BG"}) {
        for (const auto &[time, date] : values) {
            for (const bool on : {false, true}) {
                // Five locales, four values and two flags make 40 rows, each named after its
                // inputs.
                QTest::addRow("%s %s %s %s", locale, qPrintable(time.toString()),
                              qPrintable(date.toString(Qt::ISODate)), on ? "Y" : "N")
                    << QString::fromLatin1(locale) << time << date << on;
            }
        }
    }
}

// Every entry that composeEntry() writes reads back into the time, date and flag it was
// made of, whatever the date format's separator.
void TestAlarmEntry::readBack()
{
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(QDate, date);
    QFETCH(bool, on);
    const QLocale l(locale);

    const QString entry = alarms::composeEntry(time, date, on, l);
    const EntryFields fields = alarms::splitEntry(entry);
    // Field texts are compared before any parsing, so a date with slashes of its own must land
    // whole in fields.date rather than spill into the flag.
    QCOMPARE(fields.time, timeText(time, l));
    QCOMPARE(fields.date, dateText(date, l));
    QCOMPARE(fields.flag, QString(on ? "Y" : "N"));
    // readTime and readDate take the same locale that wrote the text.
    QCOMPARE(readTime(fields.time, l), std::optional<QTime>(time));
    QCOMPARE(readDate(fields.date, l), std::optional<QDate>(date));
}

void TestAlarmEntry::splitEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("flag");

    // splitEntry only cuts the text; the rows below show that it checks neither the time, the date
    // nor the flag.
    QTest::newRow("entry") << "07:30:00/01.01.2004/Y/"
                           << "07:30:00"
                           << "01.01.2004"
                           << "Y";
    // With a trailing / the time ends at the first / and the flag lies between the last two, so
    // the date in between keeps its own slashes.
    QTest::newRow("date with two slashes") << "12:00:00 AM/1/1/04/N/"
                                           << "12:00:00 AM"
                                           << "1/1/04"
                                           << "N";
    QTest::newRow("empty fields") << "///"
                                  << ""
                                  << ""
                                  << "";
    // The flag field is returned as written, not reduced to its first letter.
    QTest::newRow("flag is taken whole") << "1:00:00/01.01.2004/YES/"
                                         << "1:00:00"
                                         << "01.01.2004"
                                         << "YES";
    // Text after the final / is dropped.
    QTest::newRow("text after the last slash") << "a/b/Y/rest"
                                               << "a"
                                               << "b"
                                               << "Y";
    // Without the trailing / the text after the second / still becomes the flag, and with fewer
    // separators the later fields come back empty.
    QTest::newRow("two separators") << "a/b/Y"
                                    << "a"
                                    << "b"
                                    << "Y";
    QTest::newRow("one separator") << "a/b"
                                   << "a"
                                   << "b"
                                   << "";
    QTest::newRow("no separator") << "abc"
                                  << "abc"
                                  << ""
                                  << "";
    // Empty input gives three empty fields rather than an error.
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
}

void TestAlarmEntry::splitEntry()
{
    QFETCH(QString, entry);
    const EntryFields fields = alarms::splitEntry(entry);
    // QTEST compares with the column of that name in the current row.
    QTEST(fields.time, "time");
    QTEST(fields.date, "date");
    QTEST(fields.flag, "flag");
}

void TestAlarmEntry::unreadableFields_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("date");

    // readTime and readDate report an unreadable field as std::nullopt rather than as a default
    // QTime or QDate.
    QTest::newRow("ru empty") << "ru_RU"
                              << ""
                              << "";
    // Both fields have the right shape but name no real time or date: there is no hour 24 and no
    // 31 February.
    QTest::newRow("ru out of range") << "ru_RU"
                                     << "24:00:00"
                                     << "31.02.2004";
    QTest::newRow("ru words") << "ru_RU"
                              << "семь"
                              << "вчера";
    // A US time and date are not read under ru_RU.
    QTest::newRow("ru other format") << "ru_RU"
                                     << "7:30 PM"
                                     << "1/1/04";
    // Trailing text makes the whole field unreadable, so a flag glued to a date is not ignored.
    QTest::newRow("ru trailing text") << "ru_RU"
                                      << "07:30:00 UTC"
                                      << "01.01.2004Y";
    // Under en_US a time without AM or PM, and a lone number as the date, are both refused.
    QTest::newRow("us half a date") << "en_US"
                                    << "12:00:00"
                                    << "1";
}

void TestAlarmEntry::unreadableFields()
{
    QFETCH(QString, locale);
    QFETCH(QString, time);
    QFETCH(QString, date);
    QCOMPARE(readTime(time, QLocale(locale)), std::nullopt);
    QCOMPARE(readDate(date, QLocale(locale)), std::nullopt);
}

void TestAlarmEntry::rings_data()
{
    QTest::addColumn<QTime>("alarm");
    QTest::addColumn<QDateTime>("previous");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QDate>("rangOn"); // the date it last rang for
    QTest::addColumn<bool>("rings");

    const QTime seven30(7, 30);
    const QDate never;
    // A time rings when the wall clock passes it in (previous, now]: previous itself is excluded
    // and now included, as the next rows show.
    QTest::newRow("tick reaches the time")
        << seven30 << at("2026-03-10T07:29:59") << at("2026-03-10T07:30:00") << true << never << true;
    // Milliseconds do not hide the second: 07:30:00.000 lies between 07:29:59.900 and
    // 07:30:00.950.
    QTest::newRow("late tick within the second")
        << seven30 << at("2026-03-10T07:29:59.900") << at("2026-03-10T07:30:00.950") << true << never << true;
    QTest::newRow("not yet") << seven30 << at("2026-03-10T07:29:58") << at("2026-03-10T07:29:59") << true << never
                             << false;
    // 07:30:00 was previous, which lies outside the interval, so this tick is silent.
    QTest::newRow("rang on the tick before")
        << seven30 << at("2026-03-10T07:30:00") << at("2026-03-10T07:30:01") << true << never << false;
    // An entry that is switched off never rings, whatever the clock passed.
    QTest::newRow("switched off") << seven30 << at("2026-03-10T07:29:59") << at("2026-03-10T07:30:00") << false << never
                                  << false;
    QTest::newRow("next day again") << seven30 << at("2026-03-11T07:29:59") << at("2026-03-11T07:30:00") << true
                                    << never << true;

    QTest::newRow("midnight") << QTime(0, 0) << at("2026-03-10T23:59:59") << at("2026-03-11T00:00:00") << true << never
                              << true;
    QTest::newRow("last second of the day")
        << QTime(23, 59, 59) << at("2026-03-10T23:59:58") << at("2026-03-10T23:59:59") << true << never << true;
    // Across midnight the passed times wrap: 00:00:01 on the 11th and 23:59:59 on the 10th both
    // lie in the interval.
    QTest::newRow("slow tick across midnight, after it")
        << QTime(0, 0, 1) << at("2026-03-10T23:59:59") << at("2026-03-11T00:00:02") << true << never << true;
    QTest::newRow("slow tick across midnight, before it")
        << QTime(23, 59, 59) << at("2026-03-10T23:59:58") << at("2026-03-11T00:00:01") << true << never << true;
    // 12:00 lies on neither side of the one-second step over midnight.
    QTest::newRow("across midnight, elsewhere in the day")
        << QTime(12, 0) << at("2026-03-10T23:59:59") << at("2026-03-11T00:00:00") << true << never << false;
    QTest::newRow("across midnight, the second before")
        << QTime(23, 59, 59) << at("2026-03-10T23:59:59") << at("2026-03-11T00:00:00") << true << never << false;

    // A jump passes every time between its ends, so 08:00 rings on the tick that jumps from 07:00
    // to 09:00.
    QTest::newRow("jump forward across it")
        << QTime(8, 0) << at("2026-03-10T07:00:00") << at("2026-03-10T09:00:00") << true << never << true;
    QTest::newRow("jump forward short of it")
        << QTime(10, 0) << at("2026-03-10T07:00:00") << at("2026-03-10T09:00:00") << true << never << false;
    QTest::newRow("jump forward, switched off")
        << QTime(8, 0) << at("2026-03-10T07:00:00") << at("2026-03-10T09:00:00") << false << never << false;
    QTest::newRow("jump across a night") << QTime(6, 0) << at("2026-03-10T22:00:00") << at("2026-03-11T07:00:00")
                                         << true << never << true;
    // A jump of exactly a day ends on the alarm time of the next date, which the interval
    // includes.
    QTest::newRow("jump of exactly a day")
        << QTime(10, 0) << at("2026-03-10T10:00:00") << at("2026-03-11T10:00:00") << true << never << true;
    // Three days pass 03:00 three times; the rule still answers with a single ring.
    QTest::newRow("jump of days, any time")
        << QTime(3, 0) << at("2026-03-10T10:00:00") << at("2026-03-13T09:00:00") << true << never << true;

    // An empty or backward interval passes no time, so the clock standing still or going back
    // never rings.
    QTest::newRow("clock stands still") << seven30 << at("2026-03-10T07:30:00") << at("2026-03-10T07:30:00") << true
                                        << never << false;
    QTest::newRow("clock goes back over it")
        << seven30 << at("2026-03-10T07:31:00") << at("2026-03-10T07:29:00") << true << never << false;
    QTest::newRow("clock goes back a day")
        << seven30 << at("2026-03-11T07:29:59") << at("2026-03-10T07:30:00") << true << never << false;
    // Without a valid previous tick there is no interval, so nothing rings.
    QTest::newRow("no previous tick") << seven30 << QDateTime() << at("2026-03-10T07:30:00") << true << never << false;

    // Once per date: the user sets the clock back over a time that rang today.
    const QDate tenth(2026, 3, 10);
    // rangOn holds the date of the occurrence that rang, and the same date cannot ring twice.
    QTest::newRow("set back, passed again the same day")
        << seven30 << at("2026-03-10T07:29:59") << at("2026-03-10T07:30:00") << true << tenth << false;
    QTest::newRow("set back, jumped over again the same day")
        << seven30 << at("2026-03-10T07:00:00") << at("2026-03-10T08:00:00") << true << tenth << false;
    QTest::newRow("rang yesterday") << seven30 << at("2026-03-10T07:29:59") << at("2026-03-10T07:30:00") << true
                                    << tenth.addDays(-1) << true;
    // Only equality with the passed date blocks the ring, so a later rangOn, left by a clock that
    // was set wrong, does not.
    QTest::newRow("rang on a later date (clock put right)")
        << seven30 << at("2026-03-10T07:29:59") << at("2026-03-10T07:30:00") << true << tenth.addYears(4) << true;
    // Midnight of the 11th belongs to the 11th, so having rung for the 10th does not block it.
    QTest::newRow("midnight, rang for the day before")
        << QTime(0, 0) << at("2026-03-10T23:59:59") << at("2026-03-11T00:00:00") << true << tenth << true;
    // Over several days the last date passed is the one compared: a rangOn of the 13th blocks the
    // ring, one of the 12th does not.
    QTest::newRow("several days, rang for the last one")
        << QTime(3, 0) << at("2026-03-10T10:00:00") << at("2026-03-13T09:00:00") << true << tenth.addDays(3) << false;
    QTest::newRow("several days, rang for an earlier one")
        << QTime(3, 0) << at("2026-03-10T10:00:00") << at("2026-03-13T09:00:00") << true << tenth.addDays(2) << true;

    // Europe/Berlin, ticks given in UTC. Summer time ends on 25 October 2026 at 03:00
    // CEST (01:00 UTC): the clock goes back to 02:00 and shows 02:00..02:59 twice.
    const char *berlin = "Europe/Berlin";
    const QTime two30(2, 30);
    const QDate autumn(2026, 10, 25), spring(2026, 3, 29);
    // 00:30 UTC is 02:30 CEST, the first pass of 02:30.
    QTest::newRow("Berlin autumn, 02:30 summer time")
        << two30 << inZone("2026-10-25T00:29:59Z", berlin) << inZone("2026-10-25T00:30:00Z", berlin) << true << never
        << true;
    // From 02:59:59 CEST to 02:00 CET the wall clock goes back, so nothing rings on that tick.
    QTest::newRow("Berlin autumn, the clock goes back")
        << two30 << inZone("2026-10-25T00:59:59Z", berlin) << inZone("2026-10-25T01:00:00Z", berlin) << true << never
        << false;
    // The second 02:30 falls on the same date as the first, so a rangOn of that date silences it.
    QTest::newRow("Berlin autumn, 02:30 winter time after it rang")
        << two30 << inZone("2026-10-25T01:29:59Z", berlin) << inZone("2026-10-25T01:30:00Z", berlin) << true << autumn
        << false;
    // With no remembered date the second 02:30 rings, since the rule sees only wall-clock times.
    QTest::newRow("Berlin autumn, 02:30 winter time, started since")
        << two30 << inZone("2026-10-25T01:29:59Z", berlin) << inZone("2026-10-25T01:30:00Z", berlin) << true << never
        << true;
    // The next date is a new occurrence.
    QTest::newRow("Berlin autumn, next night") << two30 << inZone("2026-10-26T01:29:59Z", berlin)
                                               << inZone("2026-10-26T01:30:00Z", berlin) << true << autumn << true;
    // Summer time begins on 29 March 2026 at 02:00 CET (01:00 UTC): the clock jumps to
    // 03:00, and 02:00..02:59 never shows.
    QTest::newRow("Berlin spring, before the gap") << QTime(1, 59, 59) << inZone("2026-03-29T00:59:58Z", berlin)
                                                   << inZone("2026-03-29T00:59:59Z", berlin) << true << never << true;
    // The wall clock jumps from 01:59:59 CET to 03:00 CEST, passing the whole missing hour, so
    // 02:30 rings on that tick.
    QTest::newRow("Berlin spring, 02:30 at the first tick after the gap")
        << two30 << inZone("2026-03-29T00:59:59Z", berlin) << inZone("2026-03-29T01:00:00Z", berlin) << true << never
        << true;
    QTest::newRow("Berlin spring, 03:00 at the same tick")
        << QTime(3, 0) << inZone("2026-03-29T00:59:59Z", berlin) << inZone("2026-03-29T01:00:00Z", berlin) << true
        << never << true;
    // 03:29:59 to 03:30 CEST does not contain 02:30, so a time in the missing hour is never rung
    // late, whether a date was remembered or not.
    QTest::newRow("Berlin spring, 02:30 not again at 03:30")
        << two30 << inZone("2026-03-29T01:29:59Z", berlin) << inZone("2026-03-29T01:30:00Z", berlin) << true << spring
        << false;
    QTest::newRow("Berlin spring, 02:30 not at 03:30 when the gap passed silently")
        << two30 << inZone("2026-03-29T01:29:59Z", berlin) << inZone("2026-03-29T01:30:00Z", berlin) << true << never
        << false;
}

void TestAlarmEntry::rings()
{
    QFETCH(QTime, alarm);
    QFETCH(QDateTime, previous);
    QFETCH(QDateTime, now);
    QFETCH(bool, on);
    QFETCH(QDate, rangOn);
    QFETCH(bool, rings);
    QCOMPARE(alarms::rings(alarm, previous, now, on, rangOn), rings);

    // The schedule, which the clock asks, gives the same answer for an entry that never rang.
    if (!rangOn.isValid()) {
        AlarmSchedule schedule;
        // A switched-off entry is simply left out, and a schedule with no entries rings nothing.
        if (on)
            schedule.add(alarm);
        QCOMPARE(schedule.ring(previous, now), rings ? QList<QTime>{alarm} : QList<QTime>{});
    }
}

// Many entries, runs of ticks of every length from a second to several days, the clock
// going back too: the schedule gives exactly the distinct switched-on times the rule rings,
// in the order the clock passed them, remembering the date each rang for.
void TestAlarmEntry::scheduleAgreesWithRule()
{
    // A fixed seed makes every round reproducible.
    QRandomGenerator random(20261217);
    for (int round = 0; round < 300; ++round) {
        AlarmSchedule schedule;
        QList<QTime> times;
        // bounded(1, 40) gives 1 to 39 entries.
        const int entries = random.bounded(1, 40);
        // Half the times fall anywhere in the day in whole seconds. The other half fall in the ten
        // seconds from 23:59:55 to 00:00:04.
        for (int i = 0; i < entries; ++i) {
            // Few distinct times near midnight and the ticks, so equal times and edges occur.
            const QTime time = QTime::fromMSecsSinceStartOfDay(
                random.bounded(2) ? random.bounded(86400) * 1000 : (86400 - 5 + random.bounded(10)) % 86400 * 1000);
            times.append(time);
            schedule.add(time);
        }
        QHash<QTime, QDate> rangOn;
        // The first previous lies between ten seconds before midnight that starts the 10th and
        // late on the 10th.
        QDateTime previous = at("2026-03-10T00:00:00").addSecs(random.bounded(86400) - 10);
        for (int tick = 0; tick < 6; ++tick) {
            // Steps of zero and of negative length cover the clock standing still and going back.
            const qint64 lengths[] = {0, 1, 2, 60, 3600, 86399, 86400, 200000, -1, -3600};
            const QDateTime now = previous.addSecs(lengths[random.bounded(int(std::size(lengths)))]);

            QList<QTime> expected;
            for (const QTime &time : times) {
                // Equal entries appear once in the expected list, as the schedule rings them once.
                if (alarms::rings(time, previous, now, true, rangOn.value(time)) && !expected.contains(time))
                    expected.append(time);
            }
            for (const QTime &time : expected)
                rangOn[time] = *alarms::passedOn(time, previous, now);
            // Ordering by seconds ahead of previous's wall clock gives the order the clock passes
            // the times. A time equal to previous's second counts as a whole day ahead, since its
            // next pass comes a day later. For previous at 23:59:58, 23:59:59 is 1 ahead, 00:00:01
            // is 3 and 23:59:58 is 86400.
            const int from = previous.time().msecsSinceStartOfDay() / 1000;
            const auto ahead = [from](const QTime &t) {
                const int seconds = (t.msecsSinceStartOfDay() / 1000 - from + 86400) % 86400;
                return seconds == 0 ? 86400 : seconds;
            };
            std::sort(expected.begin(), expected.end(),
                      [&](const QTime &a, const QTime &b) { return ahead(a) < ahead(b); });
            QCOMPARE(schedule.ring(previous, now), expected);
            // Each tick starts where the last one ended, as the clock's own ticks do.
            previous = now;
        }
    }
}

void TestAlarmEntry::scheduleCountsEqualEntries()
{
    const QTime time(7, 30);
    const auto ringsOnDay = [&](AlarmSchedule &schedule, int day) {
        // Each call uses a new date, so the date remembered from the day before does not block the
        // ring.
        const QDateTime before = at("2026-03-10T07:29:59").addDays(day);
        return schedule.ring(before, before.addSecs(1));
    };

    AlarmSchedule schedule;
    schedule.add(time);
    // size() counts equal times separately.
    schedule.add(time);
    QCOMPARE(schedule.size(), 2);
    // Two equal entries ring as one.
    QCOMPARE(ringsOnDay(schedule, 0), QList<QTime>{time});

    // Removing one of two equal entries leaves the other ringing.
    schedule.remove(time);
    QCOMPARE(ringsOnDay(schedule, 1), QList<QTime>{time});
    schedule.remove(QTime(8, 0)); // no entry there: nothing changes
    QCOMPARE(schedule.size(), 1);
    schedule.remove(time);
    QCOMPARE(schedule.size(), 0);
    QCOMPARE(ringsOnDay(schedule, 2), QList<QTime>{});
    // Removing from an empty schedule leaves the size at zero.
    schedule.remove(time);
    QCOMPARE(schedule.size(), 0);
}

void TestAlarmEntry::oncePerDateAcrossSummerTimeNights_data()
{
    QTest::addColumn<QDateTime>("from"); // UTC
    QTest::addColumn<int>("days");
    // Both starts are noon UTC two days before a change, so each run covers the change night and
    // the days around it.
    QTest::newRow("summer time begins") << at("2026-03-27T12:00:00Z") << 4;
    QTest::newRow("summer time ends") << at("2026-10-23T12:00:00Z") << 4;
}

// The clock of Europe/Berlin ticking every second for days across a summer-time change:
// every switched-on time rings exactly once per date, at the first tick whose wall clock
// reads that date and time or later. So on the night the clock goes back, the hour shown
// twice rings once; on the night it springs forward, the times in the missing hour ring
// at 03:00.
void TestAlarmEntry::oncePerDateAcrossSummerTimeNights()
{
    QFETCH(QDateTime, from);
    QFETCH(int, days);
    const QTimeZone berlin("Europe/Berlin");
    QVERIFY(berlin.isValid());

    // The times sit around the missing and the repeated hour, plus both ends of the day.
    const QList<QTime> times = {QTime(0, 0),      QTime(1, 59, 59), QTime(2, 0),  QTime(2, 30),
                                QTime(2, 59, 59), QTime(3, 0),      QTime(12, 0), QTime(23, 59, 59)};
    AlarmSchedule schedule;
    for (const QTime &time : times)
        schedule.add(time);

    // The wall clock at every tick, as seconds since an epoch of its own.
    const auto wall = [](const QDateTime &t) {
        // Julian day times 86400 plus the second of the day gives one number per wall-clock
        // reading; it drops by 3600 where the clock goes back.
        return t.date().toJulianDay() * 86400 + t.time().msecsSinceStartOfDay() / 1000;
    };
    QList<QDateTime> ticks;
    QList<qint64> walls;
    // One tick per second for the whole span, both ends included: 4 days give 345601 ticks.
    for (qint64 s = 0; s <= qint64(days) * 86400; ++s) {
        ticks.append(from.addSecs(s).toTimeZone(berlin));
        walls.append(wall(ticks.back()));
    }

    // Expected: for each date and time after the start, the first tick reading it or later.
    QMap<QPair<qint64, int>, QTime> expected; // (tick, order) -> time
    for (int d = 0; d <= days; ++d) {
        // Dates run from the start's own date through days more, so the last one may lie partly
        // past the final tick.
        const QDate date = ticks.first().date().addDays(d);
        for (int i = 0; i < times.size(); ++i) {
            const qint64 target = date.toJulianDay() * 86400 + times[i].msecsSinceStartOfDay() / 1000;
            // Occurrences at or before the first tick are skipped, since the schedule first rings
            // on the second tick.
            if (target <= walls.first())
                continue;
            // The first tick whose wall clock reads the target or later: in the repeated hour this
            // is the first pass, and in the missing hour the 03:00 tick. A target past the last
            // tick gets no entry.
            for (qint64 t = 0; t < walls.size(); ++t) {
                if (walls[t] >= target) {
                    // Keyed by tick and by the time's place in times, so the comparison does not
                    // depend on the order ring() lists times within a tick.
                    expected.insert({t, i}, times[i]);
                    break;
                }
            }
        }
    }
    QMap<QPair<qint64, int>, QTime> rang;
    // Starts at 1 because each ring needs the tick before it.
    for (qint64 t = 1; t < ticks.size(); ++t) {
        for (const QTime &time : schedule.ring(ticks[t - 1], ticks[t]))
            rang.insert({t, int(times.indexOf(time))}, time);
    }
    QCOMPARE(rang, expected);
}

void TestAlarmEntry::ringingLines_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<QStringList>("lines");
    // Up to maxLines entries are all listed. Beyond that the last line is a summary counting the
    // entries left out: 4 entries in 3 lines give e1, e2 and a summary of 2.
    QTest::newRow("none") << 0 << 3 << QStringList();
    QTest::newRow("fewer than fit") << 2 << 3 << QStringList{"e1", "e2"};
    QTest::newRow("as many as fit") << 3 << 3 << QStringList{"e1", "e2", "e3"};
    QTest::newRow("one more") << 4 << 3 << QStringList{"e1", "e2", "и ещё 2"};
    QTest::newRow("a thousand") << 1000 << 3 << QStringList{"e1", "e2", "и ещё 998"};
    // With room for one line or none, the summary alone counts every entry.
    QTest::newRow("room for one line") << 5 << 1 << QStringList{"и ещё 5"};
    QTest::newRow("no room at all") << 5 << 0 << QStringList{"и ещё 5"};
}

void TestAlarmEntry::ringingLines()
{
    QFETCH(int, entries);
    QFETCH(int, maxLines);
    QStringList list;
    for (int i = 1; i <= entries; ++i)
        list << QStringLiteral("e%1").arg(i);
    QTEST(alarms::ringingLines(list, maxLines), "lines");
}

void TestAlarmEntry::ringingWindowPlace_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("mainWindow");
    QTest::addColumn<std::optional<QPoint>>("lastOpen");
    QTest::addColumn<QPoint>("place");

    // Room below a 30-pixel panel: y runs from 30 to 800. Each ringing window is 220 by 120 and
    // cascades by 24.
    const QRect screen(0, 30, 1280, 770); // a panel above
    const std::optional<QPoint> none;
    // The first window sits right of the main window, level with its top: x = 100 + 500 = 600.
    QTest::newRow("first, right of the main window") << screen << QRect(100, 100, 500, 400) << none << QPoint(600, 100);
    // The main window reaches the right edge, so the window goes left of it: 900 - 220 = 680.
    QTest::newRow("first, left of a main window at the right edge")
        << screen << QRect(900, 50, 380, 400) << none << QPoint(680, 50);
    // No room beside a full-width window, so it goes below: 30 + 500 = 530, and 530 + 120 fits
    // under 800.
    QTest::newRow("first, below a wide main window") << screen << QRect(0, 30, 1280, 500) << none << QPoint(0, 530);
    // Below is full, so it goes above: 600 - 120 = 480.
    QTest::newRow("first, above a wide low main window")
        << screen << QRect(0, 600, 1280, 200) << none << QPoint(0, 480);
    // Centred: (1280 - 220) / 2 = 530 and 30 + (770 - 120) / 2 = 355.
    QTest::newRow("no room beside a full-screen window: the middle")
        << screen << QRect(0, 30, 1280, 770) << none << QPoint(530, 355);
    QTest::newRow("no main window: the middle") << screen << QRect() << none << QPoint(530, 355);
    // Each next window moves 24 right and 24 down from the last one.
    QTest::newRow("next, down and right of the last")
        << screen << QRect(100, 100, 500, 400) << std::optional<QPoint>(QPoint(600, 100)) << QPoint(624, 124);
    // 700 + 24 keeps x, but 670 + 24 + 120 = 814 passes 800, so y goes back to 30.
    QTest::newRow("next, past the bottom: back to the top")
        << screen << QRect(100, 100, 500, 400) << std::optional<QPoint>(QPoint(700, 670)) << QPoint(724, 30);
    // 1050 + 24 + 220 = 1294 passes 1280, so x goes back to 600, the left edge of the strip beside
    // the main window.
    QTest::newRow("next, past the right edge: back to the left of the strip")
        << screen << QRect(100, 100, 500, 400) << std::optional<QPoint>(QPoint(1050, 300)) << QPoint(600, 324);
    QTest::newRow("next, past both: the strip's corner")
        << screen << QRect(100, 100, 500, 400) << std::optional<QPoint>(QPoint(1060, 680)) << QPoint(600, 30);
    // A last position that now overlaps the main window starts the cascade anew.
    QTest::newRow("last one over the main window (moved since): start again")
        << screen << QRect(100, 100, 500, 400) << std::optional<QPoint>(QPoint(200, 200)) << QPoint(600, 100);
    // Without a strip beside the main window, the cascade runs over the whole available area,
    // starting from the middle.
    QTest::newRow("no room beside, cascading over the whole screen")
        << screen << QRect(0, 30, 1280, 770) << std::optional<QPoint>(QPoint(530, 355)) << QPoint(554, 379);
}

void TestAlarmEntry::ringingWindowPlace()
{
    QFETCH(QRect, available);
    QFETCH(QRect, mainWindow);
    QFETCH(std::optional<QPoint>, lastOpen);
    QFETCH(QPoint, place);
    // Every row uses the same frame size and the same step of 24.
    const QSize frame(220, 120);
    const QPoint got = alarms::ringingWindowPlace(available, mainWindow, frame, 24, lastOpen);
    QCOMPARE(got, place);
    const QRect window(got, frame);
    // Wherever it lands, the window stays wholly inside the available area.
    QVERIFY(available.contains(window));
    // It avoids the main window unless that covers the whole area or is invalid.
    if (mainWindow != available && mainWindow.isValid())
        QVERIFY(!window.intersects(mainWindow));
}

QTEST_GUILESS_MAIN(TestAlarmEntry)
#include "tst_alarm_entry.moc"
