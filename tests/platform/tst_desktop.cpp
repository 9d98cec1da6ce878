// The Linux desktop: which URL a shell target opens, which calculator stands in for
// "calc.exe", and that a started program really runs detached with its arguments.

#include "platform/desktop.h"
#include "platform/fonts.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class TestDesktop : public QObject {
    Q_OBJECT

private:
    // Writes an executable shell script into dir.
    // False when the script cannot be written or made executable.
    [[nodiscard]] static bool writeScript(const QString &path, const QByteArray &body)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body) < 0)
            return false;
        file.close();
        return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private slots:
    void urlOfTarget_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("url"); // "cwd/" stands for the current directory

        QTest::newRow("empty: current directory") << ""
                                                  << "cwd/";
        QTest::newRow("bare file name") << "regedit.sh"
                                        << "cwd/regedit.sh";
        QTest::newRow("file with blank") << "LOGO HELP.hlp"
                                         << "cwd/LOGO HELP.hlp";
        QTest::newRow("absolute path") << "/tmp/x.txt"
                                       << "file:///tmp/x.txt";
        QTest::newRow("web address") << "http://mirvak.example.org"
                                     << "http://mirvak.example.org";
        QTest::newRow("secure web address") << "https://example.org/a?b=c"
                                            << "https://example.org/a?b=c";
        QTest::newRow("mail address") << "mailto:mirvak@example.org"
                                      << "mailto:mirvak@example.org";
        QTest::newRow("drive-letter look-alike is a file") << "c:notes.txt"
                                                           << "cwd/c:notes.txt";
    }

    void urlOfTarget()
    {
        QFETCH(QString, target);
        QFETCH(QString, url);
        const QString cwd = QUrl::fromLocalFile(QDir::currentPath()).toString();
        QString expected = url;
        if (expected.startsWith(QLatin1String("cwd/")))
            expected = expected == QLatin1String("cwd/") ? cwd : cwd + u'/' + expected.mid(4);
        QCOMPARE(QUrl(platform::LinuxDesktop::urlOf(target)).toString(), QUrl(expected).toString());
    }

    void calculatorFoundOnPath_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("chosen");

        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("only xcalc") << QStringList{"xcalc"} << "xcalc";
        QTest::newRow("gnome first") << QStringList{"xcalc", "kcalc", "gnome-calculator"} << "gnome-calculator";
        QTest::newRow("kcalc before galculator") << QStringList{"galculator", "kcalc"} << "kcalc";
    }

    void calculatorFoundOnPath()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, chosen);
        QTemporaryDir bin;
        for (const QString &name : installed)
            QVERIFY(writeScript(bin.filePath(name), "exit 0\n"));
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        const QString found = platform::LinuxDesktop::calculatorProgram();
        qputenv("PATH", oldPath);
        QCOMPARE(found, chosen.isEmpty() ? QString() : bin.filePath(chosen));
    }

    void runProgramStartsDetached()
    {
        // "calc.exe" starts the desktop's calculator; the call returns at once and the
        // program runs on by itself.
        QTemporaryDir bin;
        const QString mark = bin.filePath("started");
        QVERIFY(
            writeScript(bin.filePath("gnome-calculator"), "sleep 0.2; echo \"$@\" > '" + mark.toLocal8Bit() + "'\n"));
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit() + ":/usr/bin:/bin");
        platform::LinuxDesktop desktop;
        desktop.runProgram(QStringLiteral("calc.exe"));
        QVERIFY(!QFile::exists(mark));
        qputenv("PATH", oldPath);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 5000);
    }

    // The window's Windows font names get an installed stand-in, so that no font made
    // from them goes through the font database's search for a missing family; other
    // names are left as they are.
    void fontFamilyStandIn_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("standsIn");
        QTest::newRow("MS Sans Serif") << QStringLiteral("MS Sans Serif") << true;
        QTest::newRow("Verdana") << QStringLiteral("Verdana") << true;
        QTest::newRow("Palatino, another case") << QStringLiteral("palatino linotype") << true;
        QTest::newRow("installed family") << QStringLiteral("DejaVu Sans") << false;
        QTest::newRow("unknown family") << QStringLiteral("No Such Family") << false;
    }
    void fontFamilyStandIn()
    {
        QFETCH(QString, family);
        QFETCH(bool, standsIn);
        const QStringList installed = QFontDatabase::families();
        const QString result = platform::fontFamily(family);
        if (standsIn && !installed.contains(family, Qt::CaseInsensitive))
            QVERIFY2(installed.contains(result), qPrintable(result));
        else
            QCOMPARE(result, family);
        QCOMPARE(platform::fontFamily(family), result);
    }

    // Without a calculator on PATH "calc.exe" starts nothing (one elsewhere stays
    // unused), and an empty command line starts nothing either.
    void runProgramWithoutCalculatorDoesNothing()
    {
        QTemporaryDir bin;
        QTemporaryDir elsewhere;
        const QString started = elsewhere.filePath(QStringLiteral("started"));
        QVERIFY(writeScript(elsewhere.filePath(QStringLiteral("gnome-calculator")),
                            "echo \"$@\" > '" + QFile::encodeName(started) + "'\n"));
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        QCOMPARE(platform::LinuxDesktop::calculatorProgram(), QString());
        platform::LinuxDesktop desktop;
        desktop.runProgram(QStringLiteral("calc.exe 2+2"));
        desktop.runProgram(QString());
        qputenv("PATH", oldPath);
        QTest::qWait(300);
        QVERIFY(!QFile::exists(started));
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
