// A synced notes folder on disk: the stamp that tells whether a file is still what a page
// last loaded or wrote, the stamp a save reports of its own write, new files that never
// replace anything, conflict copies, and the sync engines' conflict files in a folder.

#include "platform/file_io.h"
#include "platform/file_stamp.h"
#include "platform/sync_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

// Tests the platform layer's file operations, each in a fresh throwaway folder: file stamps,
// saveFile, saveNewFile, the two conflict-copy calls and findEngineConflicts. init makes a new
// QTemporaryDir and turns unnamed temporary files on. cleanup turns them on again before dropping
// the folder, so a test that switched them off cannot carry that into the next. The helpers
// readBytes, writeBytes, listing and applyWriter act on the disk directly, outside the code under
// test. They set up what stands at a name and check afterwards exactly what the folder holds.
// Data-driven save tests run every row both with and without unnamed temporary files.
Q_DECLARE_METATYPE(platform::NewFile)

namespace {

// Returns a non-empty marker instead of failing when the file cannot be opened, so a comparison
// against expected bytes, even empty ones, fails visibly.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot open>";
    return file.readAll();
}

// False (with a warning naming the file) when the bytes cannot be written.
[[nodiscard]] bool writeBytes(const QString &path, const QByteArray &bytes,
                              QIODevice::OpenMode mode = QIODevice::Truncate)
{
    QFile file(path);
    // A short write counts as failure just like a failed open; the default Truncate mode replaces
    // earlier contents, while Append adds at the end.
    if (file.open(QIODevice::WriteOnly | mode) && file.write(bytes) == bytes.size())
        return true;
    qWarning("cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return false;
}

QStringList listing(const QString &folder)
{
    QStringList entries;
    // Hidden and System are included so leftover dot-file temporaries and dangling links still
    // show up in the listing; NoDotAndDotDot drops . and .. entries.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext())
        entries << it.next().mid(folder.size() + 1);
    entries.sort();
    return entries;
}

// The outside writers a page's file meets, as done to name.
enum class Writer {
    Nothing,
    RenameOver,
    // Writes the very same ten bytes as the original, so a stamp must tell the new file apart by
    // something other than size and content.
    RenameOverSameBytes,
    // Keeps the size at ten bytes and changes only letter case.
    InPlaceSameSize,
    Append,
    Truncate,
    // Changes neither bytes nor size, only the mode.
    Chmod,
    Delete,
    // Replaces the file with a directory of the same name.
    Folder
};

// False when the writer's step failed.
[[nodiscard]] bool applyWriter(Writer writer, const QString &name)
{
    // Encoded once for the POSIX calls below, which take local 8-bit paths.
    const QByteArray path = QFile::encodeName(name);
    switch (writer) {
    case Writer::Nothing:
        return true;
    case Writer::RenameOver:
    case Writer::RenameOverSameBytes:
        // Writes a .new sibling and renames it over the name; rename(2) replaces the target in one
        // step, as a writer saving through a temporary would.
        return writeBytes(name + u".new"_qs, writer == Writer::RenameOver ? "other text" : "first text")
               && ::rename(QFile::encodeName(name + u".new"_qs).constData(), path.constData()) == 0;
    case Writer::InPlaceSameSize:
        return writeBytes(name, "FIRST TEXT");
    case Writer::Append:
        return writeBytes(name, "!", QIODevice::Append);
    case Writer::Truncate:
        return ::truncate(path.constData(), 0) == 0;
    case Writer::Chmod:
        return ::chmod(path.constData(), 0444) == 0;
    case Writer::Delete:
        return ::unlink(path.constData()) == 0;
    case Writer::Folder:
        // Unlinks first because mkdir fails on a name that still exists.
        return ::unlink(path.constData()) == 0 && ::mkdir(path.constData(), 0700) == 0;
    }
    // Reached only if writer holds a value outside the enum.
    return false;
}

// A fixed moment makes conflict-copy names predictable; its date and time appear as digits in
// every expected name below.
const QDateTime kMoment(QDate(2026, 12, 18), QTime(13, 45, 1));

} // namespace

// Registered so QFETCH can carry Writer values in data rows.
Q_DECLARE_METATYPE(Writer)

class SyncFolderTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stampSeesEveryWriter_data();
    void stampSeesEveryWriter();
    void stampOfMissingNames();
    void stampFollowsLinks();
    void saveReportsItsOwnStamp_data();
    void saveReportsItsOwnStamp();
    void newFileNeverReplaces_data();
    void newFileNeverReplaces();
    void conflictCopiesBesideTheFile_data();
    void conflictCopiesBesideTheFile();
    void conflictCopyFailureLeavesNothing();
    void keepConflictCopyOfDisk();
    void findsEngineConflicts();

private:
    // Full path inside the current test's folder; valid only between init and cleanup.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Recreated by init for each test, so every test starts empty; resetting it in cleanup removes
    // the folder with all it holds.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void SyncFolderTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Tests that cover the named-temporary path switch this off themselves.
    setUnnamedTemporaryFilesEnabled(true);
}

void SyncFolderTest::cleanup()
{
    // Restored before the folder goes, so a failed or skipped test that switched it off does not
    // leave it off.
    setUnnamedTemporaryFilesEnabled(true);
    m_dir.reset();
}

void SyncFolderTest::stampSeesEveryWriter_data()
{
    QTest::addColumn<Writer>("writer");
    // same tells whether the stamp after the writer equals the one before; exists tells whether a
    // regular file still stands at the name.
    QTest::addColumn<bool>("same");
    QTest::addColumn<bool>("exists");

    QTest::newRow("nothing happened") << Writer::Nothing << true << true;
    QTest::newRow("a new file renamed over it") << Writer::RenameOver << false << true;
    QTest::newRow("the same bytes renamed over it") << Writer::RenameOverSameBytes << false << true;
    QTest::newRow("rewritten in place, same size") << Writer::InPlaceSameSize << false << true;
    QTest::newRow("appended to") << Writer::Append << false << true;
    QTest::newRow("truncated") << Writer::Truncate << false << true;
    QTest::newRow("made read-only") << Writer::Chmod << false << true;
    // Both a deleted name and a folder in its place must read as no file.
    QTest::newRow("deleted") << Writer::Delete << false << false;
    QTest::newRow("a folder in its place") << Writer::Folder << false << false;
}

void SyncFolderTest::stampSeesEveryWriter()
{
    QFETCH(Writer, writer);
    QFETCH(bool, same);
    QFETCH(bool, exists);
    const QString name = path(u"note1.mvk"_qs);
    // "first text" is ten bytes, which the size check below relies on.
    QVERIFY(writeBytes(name, "first text"));
    const FileStamp before = fileStamp(name);
    QVERIFY(before.exists);
    QCOMPARE(before.size, 10);
    // The kernel's clock for file times may be coarse (a few milliseconds): a writer in the
    // same tick as the first write could keep both times. Real writers come later.
    QThread::msleep(20);
    QVERIFY(applyWriter(writer, name));
    const FileStamp after = fileStamp(name);
    // Both operators are checked so neither can drift from the other.
    QCOMPARE(after == before, same);
    QCOMPARE(after != before, !same);
    QCOMPARE(after.exists, exists);
}

void SyncFolderTest::stampOfMissingNames()
{
    const FileStamp missing = fileStamp(path(u"none.mvk"_qs));
    QVERIFY(!missing.exists);
    // A missing name, an empty path and a directory all give a default-constructed stamp, all
    // equal to one another.
    QCOMPARE(missing, FileStamp());
    QCOMPARE(fileStamp(QString()), FileStamp());
    QCOMPARE(fileStamp(m_dir->path()), FileStamp()); // a folder is no file
    // An invalid descriptor also gives the empty stamp.
    QCOMPARE(fileStampOf(-1), FileStamp());
}

void SyncFolderTest::stampFollowsLinks()
{
    QVERIFY(writeBytes(path(u"target.mvk"_qs), "text"));
    // The link's target is relative, resolved against the link's own folder, so it points at
    // target.mvk beside it.
    QVERIFY(QFile::link(u"target.mvk"_qs, path(u"link.mvk"_qs)));
    // Equal stamps show fileStamp describes the file the link reaches, not the link itself.
    QCOMPARE(fileStamp(path(u"link.mvk"_qs)), fileStamp(path(u"target.mvk"_qs)));
    QVERIFY(fileStamp(path(u"link.mvk"_qs)).exists);
}

void SyncFolderTest::saveReportsItsOwnStamp_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("bytes");

    // Every case runs twice, once per temporary-file mode, so both save paths are covered.
    for (bool unnamed : {true, false}) {
        const char *kind = unnamed ? "O_TMPFILE" : "named temporary";
        QTest::addRow("replaces a file, %s", kind) << unnamed << QByteArray("old") << QByteArray("new text");
        QTest::addRow("new file, %s", kind) << unnamed << QByteArray() << QByteArray("new text");
        QTest::addRow("empties a file, %s", kind) << unnamed << QByteArray("old") << QByteArray();
        QTest::addRow("new empty file, made in place, %s", kind) << unnamed << QByteArray() << QByteArray();
    }
}

void SyncFolderTest::saveReportsItsOwnStamp()
{
    QFETCH(bool, unnamed);
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, bytes);
    setUnnamedTemporaryFilesEnabled(unnamed);
    const QString name = path(u"note1.mvk"_qs);
    // An empty old means nothing stands at the name before the save.
    if (!old.isEmpty())
        QVERIFY(writeBytes(name, old));

    FileStamp written;
    // written is filled by saveFile itself; its size must equal the bytes given, e.g. 8 for "new
    // text" and 0 for an empty save.
    QVERIFY(saveFile(name, bytes, &written).ok);
    QVERIFY(written.exists);
    QCOMPARE(written.size, bytes.size());
    // What stands at the name is what the save wrote: no later look can tell them apart.
    QCOMPARE(fileStamp(name), written);
    QCOMPARE(readBytes(name), bytes);

    // Another writer's file at the name is told apart, even with the same bytes.
    QVERIFY(writeBytes(path(u"outside"_qs), bytes));
    // The outside file is renamed over the name, so its stamp must differ even though bytes and
    // size equal the save's.
    QCOMPARE(::rename(QFile::encodeName(path(u"outside"_qs)).constData(), QFile::encodeName(name).constData()), 0);
    QVERIFY(fileStamp(name) != written);
}

void SyncFolderTest::newFileNeverReplaces_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<QString>("standing"); // what stands at the name before: "", file, link, dangling, folder
    QTest::addColumn<NewFile>("result");

    for (bool unnamed : {true, false}) {
        const char *kind = unnamed ? "O_TMPFILE" : "named temporary";
        QTest::addRow("free name, %s", kind) << unnamed << QString() << NewFile::Saved;
        QTest::addRow("a file there, %s", kind) << unnamed << u"file"_qs << NewFile::Exists;
        QTest::addRow("a link there, %s", kind) << unnamed << u"link"_qs << NewFile::Exists;
        QTest::addRow("a dangling link there, %s", kind) << unnamed << u"dangling"_qs << NewFile::Exists;
        QTest::addRow("a folder there, %s", kind) << unnamed << u"folder"_qs << NewFile::Exists;
        // Uses a name whose parent folder does not exist, where the expected result is Failed
        // rather than Exists.
        QTest::addRow("no such folder, %s", kind) << unnamed << u"no folder"_qs << NewFile::Failed;
    }
}

void SyncFolderTest::newFileNeverReplaces()
{
    QFETCH(bool, unnamed);
    QFETCH(QString, standing);
    QFETCH(NewFile, result);
    setUnnamedTemporaryFilesEnabled(unnamed);
    QString name = path(u"copy.mvk"_qs);
    if (standing == u"file")
        QVERIFY(writeBytes(name, "theirs"));
    else if (standing == u"link" || standing == u"dangling") {
        if (standing == u"link")
            QVERIFY(writeBytes(path(u"elsewhere"_qs), "theirs"));
        // For a dangling link nothing named elsewhere is created, so the link points nowhere.
        QVERIFY(QFile::link(u"elsewhere"_qs, name));
    } else if (standing == u"folder")
        QVERIFY(QDir().mkdir(name));
    else if (standing == u"no folder")
        name = path(u"missing/copy.mvk"_qs);
    // Taken after setup, so any change the save makes, a leftover temporary included, shows in the
    // comparison below.
    const QStringList before = listing(m_dir->path());

    FileStamp written;
    QCOMPARE(saveNewFile(name, "mine", &written), result);
    if (result == NewFile::Saved) {
        QCOMPARE(readBytes(name), QByteArray("mine"));
        QCOMPARE(fileStamp(name), written);
        // Only the new file remains: no temporary is left behind.
        QCOMPARE(listing(m_dir->path()), QStringList{u"copy.mvk"_qs});
        return;
    }
    // Nothing changed: no temporary left, what stood there stands as it was.
    QCOMPARE(listing(m_dir->path()), before);
    // On Exists or Failed, written must not describe a file.
    QVERIFY(!written.exists);
    if (standing == u"file" || standing == u"link")
        QCOMPARE(readBytes(name), QByteArray("theirs"));
    // The save must not have created the link's target by writing through the dangling link.
    if (standing == u"dangling")
        QVERIFY(!QFile::exists(path(u"elsewhere"_qs)));
}

void SyncFolderTest::conflictCopiesBesideTheFile_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("O_TMPFILE") << true;
    QTest::newRow("named temporary") << false;
}

void SyncFolderTest::conflictCopiesBesideTheFile()
{
    QFETCH(bool, unnamed);
    setUnnamedTemporaryFilesEnabled(unnamed);
    const QString name = path(u"note1.mvk"_qs);
    QVERIFY(writeBytes(name, "mine"));

    QString first, second, third, error;
    // The copy's name puts the conflict marker and the moment's digits between the base name and
    // the .mvk suffix.
    QVERIFY(writeConflictCopy(name, "from disk 1", kMoment, &first, &error));
    QCOMPARE(first, path(u"note1.conflict-2026-12-18-134501.mvk"_qs));
    // The same second again: the next free name, the first copy kept.
    QVERIFY(writeConflictCopy(name, "from disk 2", kMoment, &second, &error));
    // The second copy in the same second gets -2 after the time digits.
    QCOMPARE(second, path(u"note1.conflict-2026-12-18-134501-2.mvk"_qs));
    // A name the user gave one of Mirvak's files is never taken.
    QVERIFY(writeConflictCopy(name, "from disk 3", kMoment, &third, &error,
                              {u"note1.conflict-2026-12-18-134501-3.mvk"_qs}));
    QCOMPARE(third, path(u"note1.conflict-2026-12-18-134501-4.mvk"_qs));

    QCOMPARE(readBytes(first), QByteArray("from disk 1"));
    QCOMPARE(readBytes(second), QByteArray("from disk 2"));
    QCOMPARE(readBytes(third), QByteArray("from disk 3"));
    QCOMPARE(readBytes(name), QByteArray("mine"));
    // The sort puts the -2 and -4 names before the plain one because '-' sorts before '.'.
    QCOMPARE(listing(m_dir->path()),
             (QStringList{u"note1.conflict-2026-12-18-134501-2.mvk"_qs, u"note1.conflict-2026-12-18-134501-4.mvk"_qs,
                          u"note1.conflict-2026-12-18-134501.mvk"_qs, u"note1.mvk"_qs}));

    // A relative name gives a copy beside it, in the current folder.
    const QString current = QDir::currentPath();
    // The current folder is changed only around the call and restored before QVERIFY, which would
    // return early and leave it changed.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    QString relative;
    const bool ok = writeConflictCopy(u"LINKS.mvk"_qs, "links", kMoment, &relative, &error);
    QDir::setCurrent(current);
    QVERIFY(ok);
    // The reported name stays relative, as the given name was.
    QCOMPARE(relative, u"LINKS.conflict-2026-12-18-134501.mvk"_qs);
    QCOMPARE(readBytes(path(relative)), QByteArray("links"));
}

void SyncFolderTest::conflictCopyFailureLeavesNothing()
{
    // Outputs are preset to a marker so the test sees that a failed call leaves them unassigned.
    QString missing = u"(untouched)"_qs, missingError;
    QVERIFY(!writeConflictCopy(path(u"gone/note1.mvk"_qs), "from disk", kMoment, &missing, &missingError));
    QCOMPARE(missing, u"(untouched)"_qs);
    // The error names the copy the call tried to create, not the original.
    QCOMPARE(missingError, u"Cannot create file "_qs + path(u"gone/note1.conflict-2026-12-18-134501.mvk"_qs));

    // Root ignores directory write permission, so the read-only case cannot fail for root.
    if (::geteuid() == 0)
        QSKIP("root writes into a read-only folder");
    const QString name = path(u"note1.mvk"_qs);
    QVERIFY(writeBytes(name, "mine"));
    // 0500 leaves the folder readable and searchable but not writable, so no new entry can be made
    // in it.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0500), 0);
    QString copy = u"(untouched)"_qs, error;
    const bool ok = writeConflictCopy(name, "from disk", kMoment, &copy, &error);
    ::chmod(QFile::encodeName(m_dir->path()).constData(), 0700);
    QVERIFY(!ok);
    QCOMPARE(copy, u"(untouched)"_qs);
    QCOMPARE(error, u"Cannot create file "_qs + path(u"note1.conflict-2026-12-18-134501.mvk"_qs));
    QCOMPARE(listing(m_dir->path()), QStringList{u"note1.mvk"_qs});
}

void SyncFolderTest::keepConflictCopyOfDisk()
{
    const QString name = path(u"ORG.mvk"_qs);
    QVERIFY(writeBytes(name, "what the other computer wrote"));
    QString copy, error;
    // The copy holds what is on disk now, and the original stays in place with the same bytes.
    QVERIFY(keepConflictCopy(name, kMoment, &copy, &error));
    QCOMPARE(copy, path(u"ORG.conflict-2026-12-18-134501.mvk"_qs));
    QCOMPARE(readBytes(copy), QByteArray("what the other computer wrote"));
    QCOMPARE(readBytes(name), QByteArray("what the other computer wrote"));

    // A file that is gone leaves nothing to keep.
    copy = u"(untouched)"_qs;
    // A missing file counts as success with an empty copy name, and the listing shows nothing was
    // created.
    QVERIFY(keepConflictCopy(path(u"gone.mvk"_qs), kMoment, &copy, &error));
    QVERIFY(copy.isEmpty());
    QCOMPARE(listing(m_dir->path()), (QStringList{u"ORG.conflict-2026-12-18-134501.mvk"_qs, u"ORG.mvk"_qs}));

    if (::geteuid() != 0) {
        // Mode 0 makes the file unreadable to its non-root owner, so opening fails and the error
        // names the original.
        QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0), 0);
        QVERIFY(!keepConflictCopy(name, kMoment, &copy, &error));
        QCOMPARE(error, u"Cannot open file "_qs + name);
    }
}

void SyncFolderTest::findsEngineConflicts()
{
    // Mixes two engine conflict naming schemes with the app's own conflict copy, an engine's
    // folder marker and temporary, and a conflict of a file outside the own list.
    for (const QString &entry :
         {u"note1.mvk"_qs, u"note2.sync-conflict-20261218-134501-ABCDEF7.mvk"_qs, u".stfolder"_qs,
          u"LINKS (conflicted copy 2026-12-18 134501).mvk"_qs, u"note1.conflict-2026-12-18-134501.mvk"_qs,
          u".syncthing.note1.mvk.tmp"_qs, u"shopping.sync-conflict-20261218-134501-ABCDEF7.txt"_qs})
        QVERIFY(writeBytes(path(entry), "x"));
    const QStringList own = {u"note1.mvk"_qs, u"note2.mvk"_qs, u"LINKS.mvk"_qs};
    // Each pair is the engine's conflict file and the own name it belongs to; QCOMPARE on lists
    // also fixes their order.
    const QList<text::EngineConflict> expected = {
        {u"LINKS (conflicted copy 2026-12-18 134501).mvk"_qs, u"LINKS.mvk"_qs},
        {u"note2.sync-conflict-20261218-134501-ABCDEF7.mvk"_qs, u"note2.mvk"_qs},
    };
    QCOMPARE(findEngineConflicts(m_dir->path(), own), expected);
    // A folder that does not exist gives an empty list rather than an error.
    QVERIFY(findEngineConflicts(path(u"missing"_qs), own).isEmpty());
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(SyncFolderTest)
#include "tst_sync_folder.moc"
