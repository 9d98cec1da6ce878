// Alarm entry texts under pinned locales, their read-back, and the rule by which an entry
// rings on a clock tick.

#include "alarms/alarm_entry.h"

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>

using namespace alarms;

namespace {

const QDate kStartDate(2004, 1, 1);

QDateTime at(const QString &text)
{
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    Q_ASSERT(t.isValid());
    return t;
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
};

void TestAlarmEntry::composeEntry_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("entry");

    QTest::newRow("ru start values") << "ru_RU" << QTime(0, 0) << false << "00:00:00/01.01.2004/N/";
    QTest::newRow("ru checked") << "ru_RU" << QTime(7, 30) << true << "07:30:00/01.01.2004/Y/";
    QTest::newRow("ru last second") << "ru_RU" << QTime(23, 59, 59) << false << "23:59:59/01.01.2004/N/";
    // The US short date holds "/" itself.
    QTest::newRow("us start values") << "en_US" << QTime(0, 0) << false << "12:00:00 AM/1/1/04/N/";
    QTest::newRow("us checked") << "en_US" << QTime(19, 5, 9) << true << "7:05:09 PM/1/1/04/Y/";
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
    QCOMPARE(fields.time, timeText(time, l));
    QCOMPARE(fields.date, dateText(date, l));
    QCOMPARE(fields.flag, QString(on ? "Y" : "N"));
    QCOMPARE(readTime(fields.time, l), std::optional<QTime>(time));
    QCOMPARE(readDate(fields.date, l), std::optional<QDate>(date));
}

void TestAlarmEntry::splitEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("flag");

    QTest::newRow("entry") << "07:30:00/01.01.2004/Y/"
                           << "07:30:00"
                           << "01.01.2004"
                           << "Y";
    QTest::newRow("date with two slashes") << "12:00:00 AM/1/1/04/N/"
                                           << "12:00:00 AM"
                                           << "1/1/04"
                                           << "N";
    QTest::newRow("empty fields") << "///"
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("flag is taken whole") << "1:00:00/01.01.2004/YES/"
                                         << "1:00:00"
                                         << "01.01.2004"
                                         << "YES";
    QTest::newRow("text after the last slash") << "a/b/Y/rest"
                                               << "a"
                                               << "b"
                                               << "Y";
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
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
}

void TestAlarmEntry::splitEntry()
{
    QFETCH(QString, entry);
    const EntryFields fields = alarms::splitEntry(entry);
    QTEST(fields.time, "time");
    QTEST(fields.date, "date");
    QTEST(fields.flag, "flag");
}

void TestAlarmEntry::unreadableFields_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("date");

    QTest::newRow("ru empty") << "ru_RU"
                              << ""
                              << "";
    QTest::newRow("ru out of range") << "ru_RU"
                                     << "24:00:00"
                                     << "31.02.2004";
    QTest::newRow("ru words") << "ru_RU"
                              << "семь"
                              << "вчера";
    QTest::newRow("ru other format") << "ru_RU"
                                     << "7:30 PM"
                                     << "1/1/04";
    QTest::newRow("ru trailing text") << "ru_RU"
                                      << "07:30:00 UTC"
                                      << "01.01.2004Y";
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
    QTest::addColumn<bool>("rings");

    const QTime seven30(7, 30);
    QTest::newRow("tick reaches the time")
        << seven30 << at("2026-03-10T07:29:59") << at("2026-03-10T07:30:00") << true << true;
    QTest::newRow("late tick within the second")
        << seven30 << at("2026-03-10T07:29:59.900") << at("2026-03-10T07:30:00.950") << true << true;
    QTest::newRow("not yet") << seven30 << at("2026-03-10T07:29:58") << at("2026-03-10T07:29:59") << true << false;
    QTest::newRow("rang on the tick before")
        << seven30 << at("2026-03-10T07:30:00") << at("2026-03-10T07:30:01") << true << false;
    QTest::newRow("switched off") << seven30 << at("2026-03-10T07:29:59") << at("2026-03-10T07:30:00") << false
                                  << false;
    QTest::newRow("next day again") << seven30 << at("2026-03-11T07:29:59") << at("2026-03-11T07:30:00") << true
                                    << true;

    QTest::newRow("midnight") << QTime(0, 0) << at("2026-03-10T23:59:59") << at("2026-03-11T00:00:00") << true << true;
    QTest::newRow("last second of the day")
        << QTime(23, 59, 59) << at("2026-03-10T23:59:58") << at("2026-03-10T23:59:59") << true << true;
    QTest::newRow("slow tick across midnight, after it")
        << QTime(0, 0, 1) << at("2026-03-10T23:59:59") << at("2026-03-11T00:00:02") << true << true;
    QTest::newRow("slow tick across midnight, before it")
        << QTime(23, 59, 59) << at("2026-03-10T23:59:58") << at("2026-03-11T00:00:01") << true << true;
    QTest::newRow("across midnight, elsewhere in the day")
        << QTime(12, 0) << at("2026-03-10T23:59:59") << at("2026-03-11T00:00:00") << true << false;
    QTest::newRow("across midnight, the second before")
        << QTime(23, 59, 59) << at("2026-03-10T23:59:59") << at("2026-03-11T00:00:00") << true << false;

    QTest::newRow("jump forward across it")
        << QTime(8, 0) << at("2026-03-10T07:00:00") << at("2026-03-10T09:00:00") << true << true;
    QTest::newRow("jump forward short of it")
        << QTime(10, 0) << at("2026-03-10T07:00:00") << at("2026-03-10T09:00:00") << true << false;
    QTest::newRow("jump forward, switched off")
        << QTime(8, 0) << at("2026-03-10T07:00:00") << at("2026-03-10T09:00:00") << false << false;
    QTest::newRow("jump across a night") << QTime(6, 0) << at("2026-03-10T22:00:00") << at("2026-03-11T07:00:00")
                                         << true << true;
    QTest::newRow("jump of exactly a day")
        << QTime(10, 0) << at("2026-03-10T10:00:00") << at("2026-03-11T10:00:00") << true << true;
    QTest::newRow("jump of days, any time")
        << QTime(3, 0) << at("2026-03-10T10:00:00") << at("2026-03-13T09:00:00") << true << true;

    QTest::newRow("clock stands still") << seven30 << at("2026-03-10T07:30:00") << at("2026-03-10T07:30:00") << true
                                        << false;
    QTest::newRow("clock goes back over it")
        << seven30 << at("2026-03-10T07:31:00") << at("2026-03-10T07:29:00") << true << false;
    QTest::newRow("clock goes back a day")
        << seven30 << at("2026-03-11T07:29:59") << at("2026-03-10T07:30:00") << true << false;
    QTest::newRow("no previous tick") << seven30 << QDateTime() << at("2026-03-10T07:30:00") << true << false;
}

void TestAlarmEntry::rings()
{
    QFETCH(QTime, alarm);
    QFETCH(QDateTime, previous);
    QFETCH(QDateTime, now);
    QFETCH(bool, on);
    QFETCH(bool, rings);
    QCOMPARE(alarms::rings(alarm, previous, now, on), rings);

    // The schedule, which the clock asks, gives the same answer.
    AlarmSchedule schedule;
    if (on)
        schedule.add(alarm);
    QCOMPARE(schedule.due(previous, now), rings ? QList<QTime>{alarm} : QList<QTime>{});
}

// Many entries, ticks of every length from a second to several days: the schedule gives
// exactly the distinct switched-on times the rule rings, in the order the clock passed them.
void TestAlarmEntry::scheduleAgreesWithRule()
{
    QRandomGenerator random(20261217);
    for (int round = 0; round < 300; ++round) {
        AlarmSchedule schedule;
        QList<QTime> times;
        const int entries = random.bounded(1, 40);
        for (int i = 0; i < entries; ++i) {
            // Few distinct times near midnight and the ticks, so equal times and edges occur.
            const QTime time = QTime::fromMSecsSinceStartOfDay(
                random.bounded(2) ? random.bounded(86400) * 1000 : (86400 - 5 + random.bounded(10)) % 86400 * 1000);
            times.append(time);
            schedule.add(time);
        }
        const QDateTime previous = at("2026-03-10T00:00:00").addSecs(random.bounded(86400) - 10);
        const qint64 lengths[] = {0, 1, 2, 60, 3600, 86399, 86400, 200000, -1, -3600};
        const QDateTime now = previous.addSecs(lengths[random.bounded(int(std::size(lengths)))]);

        QList<QTime> expected;
        for (const QTime &time : times) {
            if (alarms::rings(time, previous, now, true) && !expected.contains(time))
                expected.append(time);
        }
        const int from = previous.time().msecsSinceStartOfDay() / 1000;
        const auto ahead = [from](const QTime &t) {
            const int seconds = (t.msecsSinceStartOfDay() / 1000 - from + 86400) % 86400;
            return seconds == 0 ? 86400 : seconds;
        };
        std::sort(expected.begin(), expected.end(),
                  [&](const QTime &a, const QTime &b) { return ahead(a) < ahead(b); });
        QCOMPARE(schedule.due(previous, now), expected);
    }
}

void TestAlarmEntry::scheduleCountsEqualEntries()
{
    const QDateTime before = at("2026-03-10T07:29:59");
    const QDateTime after = at("2026-03-10T07:30:00");
    const QTime time(7, 30);

    AlarmSchedule schedule;
    schedule.add(time);
    schedule.add(time);
    QCOMPARE(schedule.size(), 2);
    // Two equal entries ring as one.
    QCOMPARE(schedule.due(before, after), QList<QTime>{time});

    schedule.remove(time);
    QCOMPARE(schedule.due(before, after), QList<QTime>{time});
    schedule.remove(QTime(8, 0)); // no entry there: nothing changes
    QCOMPARE(schedule.size(), 1);
    schedule.remove(time);
    QCOMPARE(schedule.size(), 0);
    QCOMPARE(schedule.due(before, after), QList<QTime>{});
    schedule.remove(time);
    QCOMPARE(schedule.size(), 0);
}

QTEST_GUILESS_MAIN(TestAlarmEntry)
#include "tst_alarm_entry.moc"
