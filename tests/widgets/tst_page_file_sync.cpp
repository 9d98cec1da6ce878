// The owner of a page's file when other writers change the file: the check before each
// save (someone else's version goes to a conflict copy, never lost), and the watch that
// loads a change into the page without writing anything back.

#include "widgets/memo.h"
#include "widgets/page_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using widgets::Memo;
using widgets::PageFile;

namespace {

struct Fixture {
    Fixture()
    {
        services.appendError = [this](const QString &line) { log.append(line); };
        services.visible = [] { return true; };
        services.showStatus = [this](const QString &text) { status.append(text); };
    }
    QString path(const QString &name = QStringLiteral("note1.mvk")) const { return dir.filePath(name); }
    QByteArray read(const QString &name = QStringLiteral("note1.mvk")) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // The folder's entries other than the file itself.
    QStringList others() const
    {
        QStringList entries = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        entries.removeAll(QStringLiteral("note1.mvk"));
        return entries;
    }
    ino_t inode() const
    {
        struct stat st;
        return ::stat(QFile::encodeName(path()).constData(), &st) == 0 ? st.st_ino : 0;
    }

    QTemporaryDir dir;
    widgets::PageServices services;
    QStringList log;
    QStringList status;
    Memo memo;
};

// What another program does to the file.
void writeInPlace(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

void renameOver(const QString &name, const QByteArray &bytes)
{
    const QString fresh = name + QStringLiteral(".new");
    writeInPlace(fresh, bytes);
    QVERIFY(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(name).constData()) == 0);
}

void outsideWriter(const QString &writer, const QString &name, const QByteArray &bytes)
{
    if (writer == QLatin1String("rename over"))
        renameOver(name, bytes);
    else if (writer == QLatin1String("rewrite in place"))
        writeInPlace(name, bytes);
    else if (writer == QLatin1String("truncate"))
        QVERIFY(::truncate(QFile::encodeName(name).constData(), 0) == 0);
    else if (writer == QLatin1String("delete"))
        QVERIFY(QFile::remove(name));
    else if (writer == QLatin1String("chmod 0444"))
        QVERIFY(::chmod(QFile::encodeName(name).constData(), 0444) == 0);
    else if (writer == QLatin1String("same bytes"))
        writeInPlace(name, QFile(name).open(QIODevice::ReadOnly) ? QByteArray("first") : QByteArray());
    else
        QFAIL("unknown writer");
}

const QRegularExpression kCopyName(QStringLiteral("^note1\\.conflict-\\d{4}-\\d\\d-\\d\\d-\\d{6}(-\\d+)?\\.mvk$"));

} // namespace

class PageFileSyncTest : public QObject {
    Q_OBJECT
private slots:
    void saveKeepsTheOtherVersion_data();
    void saveKeepsTheOtherVersion();
    void ownSavesAreNoConflict();
    void unreadableVersionIsNotWrittenOver();
    void watchLoadsTheChange_data();
    void watchLoadsTheChange();
    void reloadKeepsThePlace();
    void watchFollowsANewName();
    void formMadeLaterGetsTheChange();
};

void PageFileSyncTest::saveKeepsTheOtherVersion_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QByteArray>("copy"); // the conflict copy's bytes; empty: no copy
    QTest::addColumn<QByteArray>("file"); // the file after the save
    QTest::addColumn<int>("lines");

    QTest::newRow("rename over") << "rename over" << QByteArray("theirs") << QByteArray("mine") << 1;
    QTest::newRow("rewrite in place") << "rewrite in place" << QByteArray("theirs") << QByteArray("mine") << 1;
    // An empty version holds nothing to lose.
    QTest::newRow("truncate") << "truncate" << QByteArray() << QByteArray("mine") << 0;
    QTest::newRow("delete") << "delete" << QByteArray() << QByteArray("mine") << 0;
    QTest::newRow("same bytes") << "same bytes" << QByteArray() << QByteArray("mine") << 0;
    // A new stamp over the same bytes: no copy; the save then fails on the read-only file
    // with its reason, and the file keeps what it held.
    QTest::newRow("chmod 0444") << "chmod 0444" << QByteArray() << QByteArray("first") << 1;
}

// Someone else changed the file between its load and the page's next save.
void PageFileSyncTest::saveKeepsTheOtherVersion()
{
    QFETCH(QString, writer);
    QFETCH(QByteArray, copy);
    QFETCH(QByteArray, file);
    QFETCH(int, lines);
    Fixture f;
    writeInPlace(f.path(), "first");
    PageFile page(f.services, f.path());
    QVERIFY(page.load(&f.memo));

    outsideWriter(writer, f.path(), "theirs");
    f.memo.loadText(QStringLiteral("mine"));
    page.save(f.memo);

    QCOMPARE(f.read(), file);
    QCOMPARE(f.log.size(), lines);
    const QStringList others = f.others();
    if (copy.isEmpty()) {
        QCOMPARE(others, QStringList());
        return;
    }
    QCOMPARE(others.size(), 1);
    QVERIFY2(kCopyName.match(others[0]).hasMatch(), qPrintable(others[0]));
    QCOMPARE(f.read(others[0]), copy);
    QCOMPARE(f.log[0], QStringLiteral("Файл «note1.mvk» изменён другой программой: его версия сохранена в «")
                           + others[0] + QStringLiteral("»"));
    // The next save is no conflict: the file is the page's own again.
    f.memo.loadText(QStringLiteral("mine again"));
    page.save(f.memo);
    QCOMPARE(f.read(), QByteArray("mine again"));
    QCOMPARE(f.others().size(), 1);
    QCOMPARE(f.log.size(), 1);
}

// The page's own writes, and a file that was missing and stays so, are written without a
// look at their bytes and never kept as conflicts; a file that appeared where none was is.
void PageFileSyncTest::ownSavesAreNoConflict()
{
    Fixture f;
    PageFile page(f.services, f.path());
    QVERIFY(!page.load(&f.memo, false));
    for (const char *text : {"a", "ab", "abc"}) {
        f.memo.loadText(QString::fromLatin1(text));
        page.save(f.memo);
    }
    QCOMPARE(f.read(), QByteArray("abc"));
    QCOMPARE(f.others(), QStringList());
    QCOMPARE(f.log, QStringList());

    PageFile fresh(f.services, f.path(QStringLiteral("LINKS.mvk")));
    Memo links;
    QVERIFY(!fresh.load(&links, false));
    writeInPlace(f.path(QStringLiteral("LINKS.mvk")), "appeared");
    links.loadText(QStringLiteral("typed"));
    fresh.save(links);
    QCOMPARE(f.read(QStringLiteral("LINKS.mvk")), QByteArray("typed"));
    QCOMPARE(f.log.size(), 1);
    QVERIFY2(f.log[0].startsWith(QStringLiteral("Файл «LINKS.mvk» изменён другой программой: его версия сохранена в "
                                                "«LINKS.conflict-")),
             qPrintable(f.log[0]));
}

// A version that cannot be read cannot be kept: the page's text is not written over it.
void PageFileSyncTest::unreadableVersionIsNotWrittenOver()
{
    Fixture f;
    writeInPlace(f.path(), "first");
    PageFile page(f.services, f.path());
    QVERIFY(page.load(&f.memo));
    renameOver(f.path(), "theirs");
    QVERIFY(::chmod(QFile::encodeName(f.path()).constData(), 0) == 0);
    if (QFile(f.path()).open(QIODevice::ReadOnly))
        QSKIP("this user reads any file");

    f.memo.loadText(QStringLiteral("mine"));
    page.save(f.memo);
    ::chmod(QFile::encodeName(f.path()).constData(), 0644);

    QCOMPARE(f.read(), QByteArray("theirs"));
    QCOMPARE(f.others(), QStringList());
    QCOMPARE(f.log.size(), 1);
    QVERIFY2(f.log[0].startsWith(QStringLiteral("Ошибка в записи файла: \"") + f.path()), qPrintable(f.log[0]));
}

void PageFileSyncTest::watchLoadsTheChange_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("reported");

    QTest::newRow("rename over") << "rename over"
                                 << "theirs" << true;
    QTest::newRow("rewrite in place") << "rewrite in place"
                                      << "theirs" << true;
    QTest::newRow("truncate") << "truncate"
                              << "" << true;
    // Gone: the page keeps its text (the next change writes it again).
    QTest::newRow("delete") << "delete"
                            << "first" << false;
    QTest::newRow("chmod 0444") << "chmod 0444"
                                << "first" << false;
    QTest::newRow("same bytes") << "same bytes"
                                << "first" << false;
}

void PageFileSyncTest::watchLoadsTheChange()
{
    QFETCH(QString, writer);
    QFETCH(QString, shown);
    QFETCH(bool, reported);
    Fixture f;
    writeInPlace(f.path(), "first");
    PageFile page(f.services, f.path());
    int runs = 0;
    page.watch([&] {
        ++runs;
        page.takeDiskChange(&f.memo);
    });
    QVERIFY(page.load(&f.memo));
    // The memo's change handler saves, as a page's does; the load must not reach it.
    int saves = 0;
    connect(&f.memo, &Memo::changed, this, [&] {
        ++saves;
        page.save(f.memo);
    });
    QVERIFY(page.isWatching());

    outsideWriter(writer, f.path(), "theirs");
    const ino_t theirs = f.inode();
    QTRY_VERIFY(runs > 0);
    QTest::qWait(2 * 100);

    QCOMPARE(f.memo.text(), shown);
    QCOMPARE(f.status, reported ? QStringList{QStringLiteral("Файл «note1.mvk» обновлён с диска")} : QStringList());
    QCOMPARE(f.log, QStringList());
    QCOMPARE(saves, reported ? 1 : 0);
    // Nothing was written back: the file is what the writer left.
    QCOMPARE(f.inode(), theirs);
    QCOMPARE(f.others(), QStringList());
    if (writer == QLatin1String("delete")) {
        QCOMPARE(f.read(), QByteArray("<none>"));
        f.memo.appendLine(QStringLiteral("more"));
        QCOMPARE(f.read(), QByteArray("first\r\nmore"));
        QCOMPARE(f.log, QStringList());
    }
}

// The cursor stays on its line and column, and the view where it was, as near as the new
// text allows.
void PageFileSyncTest::reloadKeepsThePlace()
{
    Fixture f;
    QByteArray lines;
    for (int i = 0; i < 200; ++i)
        lines += "line " + QByteArray::number(i) + "\r\n";
    writeInPlace(f.path(), lines);
    PageFile page(f.services, f.path());
    page.watch([&] { page.takeDiskChange(&f.memo); });
    f.memo.resize(300, 200);
    f.memo.show();
    QVERIFY(page.load(&f.memo));
    QTextCursor cursor(f.memo.document()->findBlockByNumber(120));
    cursor.setPosition(cursor.position() + 3);
    f.memo.setTextCursor(cursor);
    f.memo.verticalScrollBar()->setValue(110);

    renameOver(f.path(), QByteArray(lines).replace("line 5\r\n", "line five, changed elsewhere\r\n"));
    QTRY_VERIFY(f.memo.text().contains(QStringLiteral("line five")));
    QCOMPARE(f.memo.textCursor().blockNumber(), 120);
    QCOMPARE(f.memo.textCursor().positionInBlock(), 3);
    QCOMPARE(f.memo.verticalScrollBar()->value(), 110);

    renameOver(f.path(), "one\r\nli");
    QTRY_COMPARE(f.memo.text(), QStringLiteral("one\nli"));
    QCOMPARE(f.memo.textCursor().blockNumber(), 1);
    QCOMPARE(f.memo.textCursor().positionInBlock(), 2);
}

// A name that changes (the files page) is watched from the next write on, and the old one
// no longer.
void PageFileSyncTest::watchFollowsANewName()
{
    Fixture f;
    QString name = f.path(QStringLiteral("LINKS.mvk"));
    writeInPlace(name, "links");
    PageFile page(f.services, [&] { return name; });
    page.watch([&] { page.takeDiskChange(&f.memo); });
    QVERIFY(page.load(&f.memo));

    name = f.path(QStringLiteral("OTHER.mvk"));
    f.memo.loadText(QStringLiteral("typed"));
    page.save(f.memo);
    QCOMPARE(f.read(QStringLiteral("OTHER.mvk")), QByteArray("typed"));

    renameOver(f.path(QStringLiteral("LINKS.mvk")), "old name");
    renameOver(name, "new name");
    QTRY_COMPARE(f.memo.text(), QStringLiteral("new name"));
    QTest::qWait(200);
    QCOMPARE(f.memo.text(), QStringLiteral("new name"));
}

// A page whose form is not made yet keeps the change for the memo.
void PageFileSyncTest::formMadeLaterGetsTheChange()
{
    Fixture f;
    writeInPlace(f.path(), "first");
    PageFile page(f.services, f.path());
    page.watch([&] { page.takeDiskChange(nullptr); });
    QVERIFY(page.load(nullptr));
    renameOver(f.path(), "theirs");
    QTRY_COMPARE(f.status.size(), 1);
    page.handOver(f.memo);
    QCOMPARE(f.memo.text(), QStringLiteral("theirs"));
    QCOMPARE(f.read(), QByteArray("theirs"));
}

QTEST_MAIN(PageFileSyncTest)
#include "tst_page_file_sync.moc"
