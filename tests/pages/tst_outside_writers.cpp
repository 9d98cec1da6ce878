// Other programs change the files that the pages show (a sync engine, an editor, cp, a
// script, a restored backup), in the real window: whatever they do and whenever they do
// it, the page shows the disk's text or keeps both versions, never loses either, and
// writes nothing back when it only reloads.

#include "alarms/alarms_page.h"
#include "page_helpers.h"
#include "pages/note_slots.h"

#include <QListWidget>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

using namespace pagetest;

namespace {

// How long the test waits after the last change: past the watch's gathering of a burst
// (at most 100 ms) and the page's answer.
constexpr int kSettleMs = 300;

struct PageUnderTest {
    const char *row;
    const char *file;
    const char *memo;    // null: the alarm list
    const char *command; // shows the page
    bool locked;
};

const PageUnderTest kPages[] = {
    {"current slot", "note1.mvk", "note", "Action1_1", false},
    {"another slot", "note2.mvk", "note", "Action1_1", false},
    {"links", "LINKS.mvk", "links", "Action1_2", false},
    {"organizer", "ORG.mvk", "Memo1", "Action2_1", false},
    {"help", "HELP.hlp", "HELP", "Action1_5", true},
    {"alarms", "ALARMS.mvk", nullptr, nullptr, false},
};

const PageUnderTest &page(const QString &row)
{
    for (const PageUnderTest &each : kPages) {
        if (row == QLatin1String(each.row))
            return each;
    }
    qFatal("no page %s", qPrintable(row));
}

const QByteArray kFirstLines = "first";
const QByteArray kTheirLines = "theirs";
const QByteArray kFirstAlarm = "06:15:30/01.01.2004/Y/\r\n";
const QByteArray kTheirAlarm = "07:00:00/01.01.2004/N/\r\n";

ino_t inode(const QString &name)
{
    struct stat st;
    return ::stat(QFile::encodeName(name).constData(), &st) == 0 ? st.st_ino : 0;
}

QByteArray readAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The conflict copies of file (a name without folder) in the folder.
QStringList copiesOf(const WindowFixture &f, const QString &file)
{
    const QString stem = file.left(file.lastIndexOf(u'.'));
    return QDir(f.dir.path()).entryList({stem + QStringLiteral(".conflict-*")}, QDir::Files);
}

void act(const QString &writer, const QString &name, const QByteArray &theirs)
{
    const QByteArray path = QFile::encodeName(name);
    const auto write = [](const QString &to, const QByteArray &bytes) {
        QFile f(to);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    };
    if (writer == QLatin1String("rename over")) {
        write(name + QStringLiteral(".part"), theirs);
        QCOMPARE(::rename(QFile::encodeName(name + QStringLiteral(".part")).constData(), path.constData()), 0);
    } else if (writer == QLatin1String("rewrite in place")) {
        write(name, theirs);
    } else if (writer == QLatin1String("truncate")) {
        QCOMPARE(::truncate(path.constData(), 0), 0);
    } else if (writer == QLatin1String("delete")) {
        QVERIFY(QFile::remove(name));
    } else if (writer == QLatin1String("chmod 0444")) {
        QCOMPARE(::chmod(path.constData(), 0444), 0);
    } else if (writer == QLatin1String("same bytes")) {
        write(name, readAll(name));
    }
}

} // namespace

class OutsideWritersTest : public QObject {
    Q_OBJECT
private slots:
    void pageKeepsBothVersions_data();
    void pageKeepsBothVersions();
};

void OutsideWritersTest::pageKeepsBothVersions_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("pageRow");
    QTest::addColumn<QString>("moment");
    for (const char *writer : {"rename over", "rewrite in place", "truncate", "delete", "chmod 0444", "same bytes"}) {
        for (const PageUnderTest &each : kPages) {
            for (const char *moment : {"idle", "during typing", "between a key and its save"}) {
                QTest::addRow("%s, %s, %s", writer, each.row, moment)
                    << QString::fromLatin1(writer) << QString::fromLatin1(each.row) << QString::fromLatin1(moment);
            }
        }
    }
}

void OutsideWritersTest::pageKeepsBothVersions()
{
    QFETCH(QString, writer);
    QFETCH(QString, pageRow);
    QFETCH(QString, moment);
    const PageUnderTest &p = page(pageRow);
    const bool alarms = !p.memo;
    const bool otherSlot = pageRow == QLatin1String("another slot");
    const QByteArray first = alarms ? kFirstAlarm : kFirstLines;
    const QByteArray theirs = alarms ? kTheirAlarm : kTheirLines;
    const QString file = QString::fromLatin1(p.file);

    WindowFixture f;
    for (const char *each : {"note1.mvk", "note2.mvk", "LINKS.mvk", "ORG.mvk", "HELP.hlp"})
        f.write(QString::fromLatin1(each), kFirstLines);
    f.write(QStringLiteral("ALARMS.mvk"), kFirstAlarm);
    f.show();
    f.window->ensurePages();
    if (p.locked)
        f.window->helpPage().nameClick();
    if (p.command)
        f.window->command(QString::fromLatin1(p.command))->trigger();
    QListWidget *list = f.child<QListWidget>("LBB");
    widgets::Memo *shown = alarms ? nullptr : memo(f, p.memo);
    const auto shownBytes = [&] {
        if (shown)
            return fileBytes(shown->text());
        QByteArray bytes;
        for (int row = 0; row < list->count(); ++row)
            bytes += list->item(row)->text().toLatin1() + "\r\n";
        return bytes;
    };
    // The user's change: keys in the memo (the notepad saves after the frame), an alarm
    // added. Typing on "another slot" goes to the current slot 1.
    QStringList typed;
    const auto change = [&](const QString &keys, bool saved) {
        if (alarms) {
            f.window->alarmsPage().SpeedButton7Click();
            typed.append(list->item(list->count() - 1)->text());
            return;
        }
        shown->setFocus();
        QTest::keyClicks(shown, keys);
        typed.append(keys);
        if (saved)
            QCoreApplication::sendPostedEvents();
    };
    const bool idle = moment == QLatin1String("idle");
    if (!idle) {
        // At the end of the text: a reload keeps the cursor's line and column, so the keys
        // after it go after their text.
        if (shown)
            shown->moveCursor(QTextCursor::End);
        change(QStringLiteral("ab"), true);
    }
    const QStringList copiesBefore = copiesOf(f, file);
    QCOMPARE(copiesBefore, QStringList());

    act(writer, f.path(file), theirs);
    const ino_t theirsInode = inode(f.path(file));
    if (moment == QLatin1String("between a key and its save")) {
        change(QStringLiteral("c"), false);
        QTest::qWait(kSettleMs);
    } else {
        QTest::qWait(kSettleMs);
        if (!idle) {
            change(QStringLiteral("cd"), true);
            QTest::qWait(kSettleMs);
        }
    }

    const bool replaced = writer == QLatin1String("rename over") || writer == QLatin1String("rewrite in place");
    const QStringList copies = copiesOf(f, file);
    const QByteArray onDisk = readAll(f.path(file));
    // Their version is never lost: in the file (shown or not yet written over), or in a
    // conflict copy, which only a version with something in it gets.
    if (replaced) {
        bool kept = onDisk.contains(theirs.trimmed());
        for (const QString &copy : copies)
            kept = kept || readAll(f.path(copy)) == theirs;
        QVERIFY2(kept, onDisk.constData());
    } else {
        QCOMPARE(copies, QStringList());
    }
    QCOMPARE(copies.size() <= 1, true);

    if (otherSlot) {
        // Not on screen: not watched, never written; selecting it shows what is there.
        QCOMPARE(inode(f.path(file)), theirsInode);
        if (writer != QLatin1String("delete")) {
            QCOMPARE(onDisk, writer == QLatin1String("truncate") ? QByteArray() : replaced ? theirs : first);
            f.window->noteSlots().s2Click();
            QCOMPARE(shownBytes(), onDisk);
        }
        return;
    }

    if (idle) {
        // The page shows the disk's text (a file gone leaves the page's), and nothing went
        // back to the file.
        const QByteArray expected = writer == QLatin1String("truncate") ? QByteArray() : replaced ? theirs : first;
        QCOMPARE(shownBytes(), expected);
        QCOMPARE(inode(f.path(file)), theirsInode);
        QCOMPARE(copies, QStringList());
        return;
    }

    // The user's changes since the last save are in the file, or, where the file may not
    // be written (read-only), on the page with the failure logged.
    const QString last = typed.last();
    if (writer == QLatin1String("chmod 0444")) {
        QVERIFY(shownBytes().contains(last.toLatin1()));
        QVERIFY(errorLines(f).join(u'\n').contains(QStringLiteral("Ошибка в записи файла")));
    } else {
        QVERIFY2(onDisk.contains(last.toLatin1()), onDisk.constData());
        QCOMPARE(shownBytes(), onDisk);
    }
    // A conflict copy is named in the log.
    for (const QString &copy : copies) {
        QVERIFY(errorLines(f).contains(QStringLiteral("Файл «") + file
                                       + QStringLiteral("» изменён другой программой: его версия сохранена в «") + copy
                                       + QStringLiteral("»")));
    }
}

QTEST_MAIN(OutsideWritersTest)
#include "tst_outside_writers.moc"
