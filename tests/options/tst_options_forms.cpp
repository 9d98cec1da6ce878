// The forms of the options' interface, files, errors and configuration pages wait for the
// window's first frame; what the start-up reload and the window hand them before then is in
// them once they are made.

#include "support/window_fixture.h"

#include "options/files_page.h"
#include "options/interface_page.h"
#include "pages/note_slots.h"
#include "widgets/memo.h"

#include <QLineEdit>
#include <QMetaType>
#include <QtTest>

class TestOptionsForms : public QObject {
    Q_OBJECT

private slots:
    void startUpStateReachesTheForm_data();
    void startUpStateReachesTheForm();
    void reloadWorksWithoutTheForms();
};

void TestOptionsForms::startUpStateReachesTheForm_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("the reload's scroll mode is checked") << "RadioButton4" << QByteArray("checked") << QVariant(true);
    QTest::newRow("note file") << "note_safe_file_path" << QByteArray("text") << QVariant(QStringLiteral("NOTE.mvk"));
    QTest::newRow("links file") << "links_safe_file_path" << QByteArray("text")
                                << QVariant(QStringLiteral("LINKS.mvk"));
    QTest::newRow("organizer file") << "org_safe_file_path" << QByteArray("text")
                                    << QVariant(QStringLiteral("ORG.mvk"));
    QTest::newRow("restore enabled by the backup") << "configRL" << QByteArray("enabled") << QVariant(true);
    // The lines the reload logged, in their order, after the log's heading, each once.
    QTest::newRow("error log") << "errors" << QByteArray("plainText")
                               << QVariant(QStringLiteral("<< Текущие ошибки >>\n"
                                                          "Не существует файла: \"NOTE.mvk\"\n"
                                                          "Не существует файла: \"LINKS.mvk\"\n"
                                                          "Не существует файла: \"HELP.hlp\"\n"
                                                          "Не существует файла: \"LOGO HELP.hlp\""));
}

void TestOptionsForms::startUpStateReachesTheForm()
{
    QFETCH(QString, control);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    WindowFixture f;
    f.write(QStringLiteral("configR.ini"), "key=1\r\n");
    f.window = std::make_unique<Tmainf>();
    QVERIFY2(!f.child(control.toLatin1().constData()), "the form was made before the first frame");

    f.window->ensurePages();
    QWidget *made = f.child(control.toLatin1().constData());
    QVERIFY(made);
    QVariant actual = made->property(property.constData());
    if (actual.metaType().flags() & QMetaType::IsEnumeration)
        actual = actual.toInt();
    QCOMPARE(actual, expected);
}

// The reload's first step reaches the notepad although the interface page has no form yet,
// and the file names it reads are the ones the files page will show.
void TestOptionsForms::reloadWorksWithoutTheForms()
{
    WindowFixture f;
    f.write(QStringLiteral("NOTE.mvk"), "start\r\n");
    f.window = std::make_unique<Tmainf>();
    QVERIFY(!f.child("RadioButton4"));
    QCOMPARE(f.window->noteSlots().memo()->scrollBars(), widgets::ScrollBars::Both);
    QCOMPARE(f.window->noteSlots().memo()->text(), QStringLiteral("start\n"));
    QCOMPARE(f.window->filesPage().linksFileName(), QStringLiteral("LINKS.mvk"));
    QCOMPARE(f.window->filesPage().orgFileName(), QStringLiteral("ORG.mvk"));
    QVERIFY(!f.window->interfacePage().stampOnLoad());

    // Once made, the form holds the names: a name typed there is the one the pages read.
    f.window->ensurePages();
    f.child<QLineEdit>("links_safe_file_path")->setText(QStringLiteral("OTHER.mvk"));
    QCOMPARE(f.window->filesPage().linksFileName(), QStringLiteral("OTHER.mvk"));
}

QTEST_MAIN(TestOptionsForms)
#include "tst_options_forms.moc"
