// One copy per notes folder: the lock on the folder, the socket named after it, and the
// request to show the running copy's window.

#include "platform/single_instance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using platform::SingleInstance;

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void secondCopyAsksTheFirst();
    void foldersApart();
    void lockGoesWithItsHolder();
    void noAnswer();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_runtime;
};

void SingleInstanceTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A runtime folder of the test's own, so no socket of a real copy is touched.
    m_runtime = m_dir->filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(m_runtime));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("notes"))));
}

void SingleInstanceTest::secondCopyAsksTheFirst()
{
    const QString notes = m_dir->filePath(QStringLiteral("notes"));
    SingleInstance first(notes);
    QVERIFY(first.isFirst());
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    // The same folder through a link and with a trailing slash: the same copy.
    const QString link = m_dir->filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(notes, link));
    bool asked = false;
    QString error;
    std::unique_ptr<QThread> later(QThread::create([&] {
        SingleInstance second(link + u'/');
        if (!second.isFirst())
            asked = second.askToShow(5000, &error);
    }));
    later->start();
    QTRY_VERIFY_WITH_TIMEOUT(later->isFinished(), 10000);
    QVERIFY2(asked, qPrintable(error));
    QCOMPARE(shown.count(), 1);
    // Nothing was written into the notes folder.
    QCOMPARE(QDir(notes).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void SingleInstanceTest::foldersApart()
{
    const QString other = m_dir->filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(other));
    SingleInstance first(m_dir->filePath(QStringLiteral("notes")));
    SingleInstance beside(other);
    QVERIFY(first.isFirst());
    QVERIFY(beside.isFirst());
    QVERIFY(first.serverName() != beside.serverName());
    QVERIFY(first.serverName().startsWith(m_runtime + u'/'));
}

void SingleInstanceTest::lockGoesWithItsHolder()
{
    const QString notes = m_dir->filePath(QStringLiteral("notes"));
    {
        SingleInstance first(notes);
        QVERIFY(first.isFirst());
        SingleInstance second(notes);
        QVERIFY(!second.isFirst());
    }
    // A socket left behind (as by a copy that was killed) does not stop the next one.
    SingleInstance next(notes);
    QVERIFY(next.isFirst());
    SingleInstance after(notes);
    QVERIFY(!after.isFirst());
}

void SingleInstanceTest::noAnswer()
{
    // The folder is locked, but nobody listens: the later copy gives up with a reason.
    const QString notes = m_dir->filePath(QStringLiteral("notes"));
    SingleInstance first(notes);
    QFile::remove(first.serverName());
    SingleInstance second(notes);
    QVERIFY(!second.isFirst());
    QString error;
    QVERIFY(!second.askToShow(300, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
