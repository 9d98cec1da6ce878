// The owner of a page's file: one read that decides missing, refused or loaded; writes only
// of what was loaded; and the messages, with the reason, that the user reads.

#include "platform/error.h"
#include "widgets/memo.h"
#include "widgets/page_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    [[nodiscard]] bool write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

    QTemporaryDir dir;
    widgets::PageServices services;
    QStringList log;
    Memo memo;
};

} // namespace

class PageFileTest : public QObject {
    Q_OBJECT
private slots:
    void zeroBytesAreShownAndNeverWritten_data();
    void zeroBytesAreShownAndNeverWritten();
    void loadStates_data();
    void loadStates();
    void failedSaveLogsItsReason();
    void readErrorsThrowWithTheirReason();
    void formMadeLaterGetsTheBytes();
};

void PageFileTest::zeroBytesAreShownAndNeverWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("at the start") << QByteArray("\0before\r\nsecond\r\n", 17) << QStringLiteral("?before\nsecond\n");
    QTest::newRow("inside line 2 of 3") << QByteArray("one\r\nt\0wo\r\nthree", 16)
                                        << QStringLiteral("one\nt?wo\nthree");
    QTest::newRow("at the end") << QByteArray("text\0", 5) << QStringLiteral("text?");
    QTest::newRow("a binary file") << QByteArray(4096, '\0') << QString(4096, u'?');
}

// A memo ends its text at a zero byte: a file that holds one is shown whole, with '?' for
// each, and a change never writes the shown text over it.
void PageFileTest::zeroBytesAreShownAndNeverWritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    Fixture f;
    QVERIFY(f.write(QStringLiteral("LINKS.mvk"), bytes));
    PageFile file(f.services, f.path(QStringLiteral("LINKS.mvk")), QStringLiteral("Ошибка в записи файла links"));

    QVERIFY(file.load(&f.memo));
    QCOMPARE(f.memo.text(), shown);
    QCOMPARE(file.state(), PageFile::State::NotLoaded);

    f.memo.appendLine(QStringLiteral("typed"));
    file.save(f.memo);
    file.save(f.memo);

    QCOMPARE(f.read(QStringLiteral("LINKS.mvk")), bytes);
    const QString name = f.path(QStringLiteral("LINKS.mvk"));
    QCOMPARE(f.log, QStringList{QStringLiteral("Файл \"") + name
                                + QStringLiteral("\" содержит нулевые байты: он показан с «?» на их месте и не "
                                                 "перезаписывается")});
}

void PageFileTest::loadStates_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("written");

    QTest::newRow("a file") << "file" << int(PageFile::State::Loaded) << true;
    QTest::newRow("no file") << "missing" << int(PageFile::State::Missing) << true;
    // Something that is no file at the name counts as missing for a memo page; the save
    // then fails with its reason instead of replacing it.
    QTest::newRow("a folder") << "folder" << int(PageFile::State::Missing) << false;
}

void PageFileTest::loadStates()
{
    QFETCH(QString, what);
    QFETCH(int, state);
    QFETCH(bool, written);
    Fixture f;
    const QString name = f.path(QStringLiteral("ORG.mvk"));
    if (what == QLatin1String("file"))
        QVERIFY(f.write(QStringLiteral("ORG.mvk"), "old\r\n"));
    else if (what == QLatin1String("folder"))
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("ORG.mvk")));
    PageFile file(f.services, name);

    file.load(&f.memo, false);
    QCOMPARE(int(file.state()), state);
    f.memo.loadText(QStringLiteral("new"));
    file.save(f.memo);

    if (written) {
        QCOMPARE(f.read(QStringLiteral("ORG.mvk")), QByteArray("new"));
        QCOMPARE(f.log, QStringList());
    } else {
        QCOMPARE(f.log, QStringList{QStringLiteral("Ошибка в записи файла: \"") + name
                                    + QStringLiteral("\" — на месте файла папка")});
    }
}

void PageFileTest::failedSaveLogsItsReason()
{
    if (::geteuid() == 0)
        QSKIP("root writes into a read-only folder");
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("ro")));
    const QString name = f.path(QStringLiteral("ro/LINKS.mvk"));
    PageFile file(f.services, name, QStringLiteral("Ошибка в записи файла links"));
    file.load(&f.memo, false);
    QCOMPARE(::chmod(QFile::encodeName(f.path(QStringLiteral("ro"))).constData(), 0555), 0);

    f.memo.loadText(QStringLiteral("new"));
    file.save(f.memo);
    ::chmod(QFile::encodeName(f.path(QStringLiteral("ro"))).constData(), 0755);

    QCOMPARE(f.log, QStringList{QStringLiteral("Ошибка в записи файла links — нет прав доступа")});
}

void PageFileTest::readErrorsThrowWithTheirReason()
{
    Fixture f;
    QVERIFY(f.write(QStringLiteral("big.mvk"), QByteArray(64, 'x')));
    f.memo.setCapacity(16);
    f.memo.loadText(QStringLiteral("as it was"));
    PageFile file(f.services, f.path(QStringLiteral("big.mvk")));

    try {
        file.load(&f.memo);
        QFAIL("no error thrown");
    } catch (const platform::Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Text exceeds memo capacity"));
    }
    QCOMPARE(f.memo.text(), QStringLiteral("as it was"));
    QCOMPARE(file.state(), PageFile::State::NotLoaded);
    // Never written over: the next change says so once.
    file.save(f.memo);
    file.save(f.memo);
    QCOMPARE(f.read(QStringLiteral("big.mvk")), QByteArray(64, 'x'));
    QCOMPARE(f.log,
             QStringList{f.path(QStringLiteral("big.mvk")) + QStringLiteral(" не сохраняется: файл не был загружен")});
}

// A page whose form is not made yet reads at its reload step; the memo gets the bytes
// when it is made, and the load writes nothing.
void PageFileTest::formMadeLaterGetsTheBytes()
{
    Fixture f;
    QVERIFY(f.write(QStringLiteral("LINKS.mvk"), "a\r\nb"));
    PageFile file(f.services, f.path(QStringLiteral("LINKS.mvk")));

    QVERIFY(file.load(nullptr));
    QCOMPARE(file.state(), PageFile::State::Loaded);
    QFile::remove(f.path(QStringLiteral("LINKS.mvk")));
    file.handOver(f.memo);

    QCOMPARE(f.memo.text(), QStringLiteral("a\nb"));
    QCOMPARE(f.read(QStringLiteral("LINKS.mvk")), QByteArray("<none>"));
}

QTEST_MAIN(PageFileTest)
#include "tst_page_file.moc"
