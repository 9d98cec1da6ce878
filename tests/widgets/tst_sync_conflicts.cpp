// The sync engines' conflict files of the program's files: each named in the error log
// once, at a look or when it appears, and not again in a later run.

#include "widgets/sync_conflicts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/xattr.h>

namespace {

struct Fixture {
    Fixture()
    {
        services.appendError = [this](const QString &line) { log.append(line); };
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    void write(const QString &name) const
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("text");
    }
    std::function<QStringList()> files() const
    {
        return [this] { return QStringList{path(QStringLiteral("note1.mvk")), path(QStringLiteral("LINKS.mvk"))}; };
    }

    QTemporaryDir dir;
    widgets::PageServices services;
    QStringList log;
};

bool attributesKept(const QString &file)
{
    const char value = '1';
    return ::setxattr(QFile::encodeName(file).constData(), "user.mirvak.probe", &value, 1, 0) == 0;
}

} // namespace

class SyncConflictsTest : public QObject {
    Q_OBJECT
private slots:
    void namesEachConflictOnce();
    void namesAConflictThatAppears();
};

void SyncConflictsTest::namesEachConflictOnce()
{
    Fixture f;
    f.write(QStringLiteral("note1.mvk"));
    f.write(QStringLiteral("note1.sync-conflict-20261218-134501-ABCDEF7.mvk"));
    f.write(QStringLiteral("LINKS (conflicted copy 2026-12-18 134501).mvk"));
    // Not of the program's files, or no conflict file at all.
    f.write(QStringLiteral("other.sync-conflict-20261218-134501-ABCDEF7.mvk"));
    f.write(QStringLiteral(".syncthing.note1.mvk.tmp"));
    f.write(QStringLiteral("note1.conflict-2026-12-18-134501.mvk"));

    widgets::SyncConflicts conflicts(f.services, f.files());
    conflicts.check();
    conflicts.check();
    const QStringList expected = {
        QStringLiteral("Программа синхронизации оставила копию «LINKS (conflicted copy 2026-12-18 134501).mvk» "
                       "файла «LINKS.mvk»: сравните их и объедините"),
        QStringLiteral("Программа синхронизации оставила копию «note1.sync-conflict-20261218-134501-ABCDEF7.mvk» "
                       "файла «note1.mvk»: сравните их и объедините"),
    };
    QCOMPARE(f.log, expected);

    // A later run (a new owner) names them again only where the file system keeps no mark.
    f.log.clear();
    widgets::SyncConflicts later(f.services, f.files());
    later.check();
    if (!attributesKept(f.path(QStringLiteral("note1.mvk"))))
        QSKIP("this file system keeps no user attributes: a conflict is named once a run");
    QCOMPARE(f.log, QStringList());
}

// A conflict file that an engine leaves while the program runs is named without a reload.
void SyncConflictsTest::namesAConflictThatAppears()
{
    Fixture f;
    widgets::SyncConflicts conflicts(f.services, f.files());
    conflicts.check();
    QCOMPARE(f.log, QStringList());

    f.write(QStringLiteral("note1.sync-conflict-20261218-134502-ABCDEF7.mvk"));
    QTRY_COMPARE(f.log.size(), 1);
    QVERIFY(f.log[0].contains(QStringLiteral("note1.sync-conflict-20261218-134502-ABCDEF7.mvk")));
    // The program's own saves change the folder too: no line for them.
    f.write(QStringLiteral("note1.mvk"));
    QTest::qWait(300);
    QCOMPARE(f.log.size(), 1);
}

QTEST_MAIN(SyncConflictsTest)
#include "tst_sync_conflicts.moc"
