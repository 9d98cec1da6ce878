// The watch of one file name: every outside writer is reported, a burst once, other
// entries of the folder never, and nothing runs between reports.

#include "platform/file_io.h"
#include "platform/file_watch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::FileWatch;

namespace {

// Long enough for a report that is due (at most FileWatch::kMaxDelayMs after an event)
// even on a loaded machine; waiting this long for one that must not come is the price
// of the negative cases.
constexpr int kReportWaitMs = 3000;
constexpr int kSilenceMs = 300;

// False (with a warning naming the file) when the bytes cannot be written.
[[nodiscard]] bool writeBytes(const QString &path, const QByteArray &bytes,
                              QIODevice::OpenMode mode = QIODevice::Truncate)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | mode) && file.write(bytes) == bytes.size())
        return true;
    qWarning("cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return false;
}

[[nodiscard]] bool renameOnto(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Waits until spy holds a report and then for kSilenceMs more, so that the count covers the
// whole burst.
// False when no report came.
[[nodiscard]] bool settle(QSignalSpy &spy)
{
    if (spy.isEmpty() && !spy.wait(kReportWaitMs))
        return false;
    QTest::qWait(kSilenceMs);
    return true;
}

// False when a timer of the watch runs while nothing happens.
[[nodiscard]] bool isIdle(const FileWatch &watch)
{
    for (const QTimer *timer : watch.findChildren<QTimer *>()) {
        if (timer->isActive())
            return false;
    }
    return true;
}

enum class Writer {
    RenameOver,
    EngineRenameOver,
    InPlace,
    Append,
    Truncate,
    Chmod,
    Delete,
    IdenticalBytes,
    OurSave,
    Burst
};

} // namespace

Q_DECLARE_METATYPE(Writer)

class FileWatchTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void reportsEachWriterOnce_data();
    void reportsEachWriterOnce();
    void otherEntriesAreNotReported();
    void fileThatAppears();
    void deletedAndMadeAgain();
    void followsTheFileAfterARenameOver();
    void watchesThroughALink();
    void changingTheName();
    void noNameAndNoFolder();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void FileWatchTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void FileWatchTest::cleanup() { m_dir.reset(); }

void FileWatchTest::reportsEachWriterOnce_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::newRow("editor renames a new file over it") << Writer::RenameOver;
    QTest::newRow("Syncthing writes its temporary and renames it over") << Writer::EngineRenameOver;
    QTest::newRow("rewritten in place") << Writer::InPlace;
    QTest::newRow("appended to") << Writer::Append;
    QTest::newRow("truncated") << Writer::Truncate;
    QTest::newRow("made read-only") << Writer::Chmod;
    QTest::newRow("deleted") << Writer::Delete;
    QTest::newRow("the same bytes written again") << Writer::IdenticalBytes;
    QTest::newRow("our own atomic save") << Writer::OurSave;
    QTest::newRow("a burst of 50 writes and a rename") << Writer::Burst;
}

void FileWatchTest::reportsEachWriterOnce()
{
    QFETCH(Writer, writer);
    const QString name = path(u"note1.mvk"_qs);
    QVERIFY(writeBytes(name, "first"));
    FileWatch watch;
    watch.setFileName(name);
    QVERIFY(watch.isWatching());
    QSignalSpy spy(&watch, &FileWatch::changed);
    QVERIFY2(isIdle(watch), "a timer runs while nothing happens");

    const QByteArray raw = QFile::encodeName(name);
    switch (writer) {
    case Writer::RenameOver:
        QVERIFY(writeBytes(path(u"note1.mvk~new"_qs), "second"));
        QVERIFY(renameOnto(path(u"note1.mvk~new"_qs), name));
        break;
    case Writer::EngineRenameOver:
        QVERIFY(writeBytes(path(u".syncthing.note1.mvk.tmp"_qs), "second"));
        QVERIFY(renameOnto(path(u".syncthing.note1.mvk.tmp"_qs), name));
        break;
    case Writer::InPlace:
        QVERIFY(writeBytes(name, "SECOND"));
        break;
    case Writer::Append:
        QVERIFY(writeBytes(name, " and more", QIODevice::Append));
        break;
    case Writer::Truncate:
        QCOMPARE(::truncate(raw.constData(), 0), 0);
        break;
    case Writer::Chmod:
        QCOMPARE(::chmod(raw.constData(), 0444), 0);
        break;
    case Writer::Delete:
        QCOMPARE(::unlink(raw.constData()), 0);
        break;
    case Writer::IdenticalBytes:
        QVERIFY(writeBytes(name, "first"));
        break;
    case Writer::OurSave:
        QVERIFY(platform::saveFile(name, "second").ok);
        break;
    case Writer::Burst: {
        const int fd = ::open(raw.constData(), O_WRONLY | O_APPEND);
        QVERIFY(fd >= 0);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(::write(fd, "x", 1), 1);
        ::close(fd);
        QVERIFY(writeBytes(path(u"next"_qs), "second"));
        QVERIFY(renameOnto(path(u"next"_qs), name));
        break;
    }
    }
    QVERIFY(settle(spy));
    QCOMPARE(spy.count(), 1);
    QVERIFY2(isIdle(watch), "a timer runs while nothing happens");

    // Still watched after the report, whatever now stands at the name.
    QVERIFY(writeBytes(name, "third"));
    QVERIFY(settle(spy));
    QCOMPARE(spy.count(), 2);
}

void FileWatchTest::otherEntriesAreNotReported()
{
    const QString name = path(u"note1.mvk"_qs);
    QVERIFY(writeBytes(name, "first"));
    QVERIFY(writeBytes(path(u"note2.mvk"_qs), "other"));
    FileWatch watch;
    watch.setFileName(name);
    QSignalSpy spy(&watch, &FileWatch::changed);

    QVERIFY(writeBytes(path(u"note2.mvk"_qs), "changed"));
    QVERIFY(writeBytes(path(u".syncthing.note2.mvk.tmp"_qs), "x"));
    QVERIFY(renameOnto(path(u".syncthing.note2.mvk.tmp"_qs), path(u"note2.mvk"_qs)));
    QVERIFY(writeBytes(path(u"note1.mvk.bak"_qs), "x"));
    QVERIFY(writeBytes(path(u"note1"_qs), "x"));
    QVERIFY(QDir().mkdir(path(u"sub"_qs)));
    QVERIFY(writeBytes(path(u"sub/note1.mvk"_qs), "x"));
    // Reading the file is no change.
    QFile reader(name);
    QVERIFY(reader.open(QIODevice::ReadOnly));
    QCOMPARE(reader.readAll(), QByteArray("first"));
    reader.close();

    QTest::qWait(kSilenceMs);
    QCOMPARE(spy.count(), 0);
    QVERIFY2(isIdle(watch), "a timer runs while nothing happens");
}

void FileWatchTest::fileThatAppears()
{
    const QString name = path(u"LINKS.mvk"_qs);
    FileWatch watch;
    watch.setFileName(name);
    QVERIFY(watch.isWatching());
    QSignalSpy spy(&watch, &FileWatch::changed);
    QVERIFY(writeBytes(path(u"~syncthing~LINKS.mvk.tmp"_qs), "links"));
    QVERIFY(renameOnto(path(u"~syncthing~LINKS.mvk.tmp"_qs), name));
    QVERIFY(settle(spy));
    QCOMPARE(spy.count(), 1);
    // The file that appeared is watched too: a write through another name of it is seen.
    QVERIFY(QDir().mkdir(path(u"elsewhere"_qs)));
    QVERIFY(::link(QFile::encodeName(name).constData(), QFile::encodeName(path(u"elsewhere/alias"_qs)).constData())
            == 0);
    QVERIFY(settle(spy)); // the new name's folder is not ours: nothing more, or at most the link count
    const qsizetype before = spy.count();
    QVERIFY(writeBytes(path(u"elsewhere/alias"_qs), "through the other name"));
    QVERIFY(spy.wait(kReportWaitMs));
    QVERIFY(spy.count() > before);
}

void FileWatchTest::deletedAndMadeAgain()
{
    const QString name = path(u"ORG.mvk"_qs);
    QVERIFY(writeBytes(name, "one"));
    FileWatch watch;
    watch.setFileName(name);
    QSignalSpy spy(&watch, &FileWatch::changed);
    QVERIFY(QFile::remove(name));
    QVERIFY(settle(spy));
    QCOMPARE(spy.count(), 1);
    QVERIFY(writeBytes(name, "two"));
    QVERIFY(settle(spy));
    QCOMPARE(spy.count(), 2);
    QVERIFY(QFile::remove(name));
    QVERIFY(settle(spy));
    QCOMPARE(spy.count(), 3);
}

void FileWatchTest::followsTheFileAfterARenameOver()
{
    // After a rename over the name, the watch of the file moves to the new one: a write
    // through another name of the new file (a hard link in another folder) is seen, and one
    // through the old file, now nameless here, is not.
    const QString name = path(u"note1.mvk"_qs);
    QVERIFY(QDir().mkdir(path(u"other"_qs)));
    QVERIFY(writeBytes(name, "old"));
    QVERIFY(::link(QFile::encodeName(name).constData(), QFile::encodeName(path(u"other/old"_qs)).constData()) == 0);
    FileWatch watch;
    watch.setFileName(name);
    QSignalSpy spy(&watch, &FileWatch::changed);

    QVERIFY(writeBytes(path(u"other/new"_qs), "new"));
    QVERIFY(renameOnto(path(u"other/new"_qs), name)); // the same file system: a rename, no copy
    QVERIFY(settle(spy));
    QCOMPARE(spy.count(), 1);
    QVERIFY(::link(QFile::encodeName(name).constData(), QFile::encodeName(path(u"other/new"_qs)).constData()) == 0);
    QVERIFY(settle(spy));
    const qsizetype afterLink = spy.count();

    QVERIFY(writeBytes(path(u"other/old"_qs), "the old file, no longer at the name"));
    QTest::qWait(kSilenceMs);
    QCOMPARE(spy.count(), afterLink);

    QVERIFY(writeBytes(path(u"other/new"_qs), "the file at the name"));
    QVERIFY(spy.wait(kReportWaitMs));
}

void FileWatchTest::watchesThroughALink()
{
    // The name is a link into another folder, as a user may make it; the engine replaces
    // the target there.
    QVERIFY(QDir().mkdir(path(u"synced"_qs)));
    QVERIFY(writeBytes(path(u"synced/note1.mvk"_qs), "one"));
    QVERIFY(QFile::link(path(u"synced/note1.mvk"_qs), path(u"note1.mvk"_qs)));
    FileWatch watch;
    watch.setFileName(path(u"note1.mvk"_qs));
    QSignalSpy spy(&watch, &FileWatch::changed);

    QVERIFY(writeBytes(path(u"synced/.syncthing.note1.mvk.tmp"_qs), "two"));
    QVERIFY(renameOnto(path(u"synced/.syncthing.note1.mvk.tmp"_qs), path(u"synced/note1.mvk"_qs)));
    QVERIFY(settle(spy));
    QCOMPARE(spy.count(), 1);
    QVERIFY(writeBytes(path(u"synced/.syncthing.note1.mvk.tmp"_qs), "three"));
    QVERIFY(renameOnto(path(u"synced/.syncthing.note1.mvk.tmp"_qs), path(u"synced/note1.mvk"_qs)));
    QVERIFY(settle(spy));
    QCOMPARE(spy.count(), 2);
}

void FileWatchTest::changingTheName()
{
    const QString links = path(u"LINKS.mvk"_qs);
    const QString renamed = path(u"my links.mvk"_qs);
    QVERIFY(writeBytes(links, "a"));
    QVERIFY(writeBytes(renamed, "b"));
    FileWatch watch;
    watch.setFileName(links);
    QCOMPARE(watch.fileName(), links);
    QSignalSpy spy(&watch, &FileWatch::changed);
    QVERIFY(writeBytes(links, "pending when the name changes"));
    watch.setFileName(renamed);
    QCOMPARE(watch.fileName(), renamed);
    QVERIFY(writeBytes(links, "the old name"));
    QTest::qWait(kSilenceMs);
    QCOMPARE(spy.count(), 0);
    QVERIFY(writeBytes(renamed, "the new name"));
    QVERIFY(settle(spy));
    QCOMPARE(spy.count(), 1);
}

void FileWatchTest::noNameAndNoFolder()
{
    FileWatch watch;
    QVERIFY(!watch.isWatching());
    watch.setFileName(path(u"missing/note1.mvk"_qs));
    QVERIFY(!watch.isWatching());
    watch.setFileName(QString());
    QVERIFY(!watch.isWatching());
    QVERIFY(watch.fileName().isEmpty());
    // A relative name is taken in the current folder.
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    watch.setFileName(u"note3.mvk"_qs);
    QDir::setCurrent(current);
    QCOMPARE(watch.fileName(), path(u"note3.mvk"_qs));
    QSignalSpy spy(&watch, &FileWatch::changed);
    QVERIFY(writeBytes(path(u"note3.mvk"_qs), "x"));
    QVERIFY(settle(spy));
    QCOMPARE(spy.count(), 1);
}

QTEST_GUILESS_MAIN(FileWatchTest)
#include "tst_file_watch.moc"
