// The links, help and organizer pages make their forms at their first show, or when the
// window's first frame is out: the start-up reload runs before that. What it reads and
// sets (the files' texts, the missing help text's line, the scroll bars, the unlock of the
// help) must reach the memos when they are made, as if they had been there, and handing
// it over is no change that writes a file.

#include "pages/page_helpers.h"

#include "pages/help_banner.h"

#include <QTimeEdit>

using namespace pagetest;

namespace {

// A file's content; a null one stands for no file, and "unreadable" for a file the
// recording desktop refuses to open.
using Files = QMap<QString, QByteArray>;

const QByteArray kUnreadable = "unreadable";

const char *const kMemos[] = {"links", "HELP", "memo_help", "Memo1"};

void putFiles(WindowFixture &f, const Files &files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        f.desktop.unreadable.remove(it.key());
        if (it->isNull()) {
            QFile::remove(f.path(it.key()));
        } else if (*it == kUnreadable) {
            f.write(it.key(), "kept\r\n");
            f.desktop.unreadable.insert(it.key());
        } else {
            f.write(it.key(), *it);
        }
    }
}

// What a run leaves: the memos' texts, the error log, the error boxes and the files.
struct Outcome {
    QStringList texts;
    QStringList log;
    QStringList boxes;
    QMap<QString, QByteArray> files;
};

} // namespace

class TestTextPageForms : public QObject {
    Q_OBJECT

private slots:
    void formGetsStartupState_data();
    void formGetsStartupState();
    void reloadsBeforeTheFormMatchReloadsIntoIt_data();
    void reloadsBeforeTheFormMatchReloadsIntoIt();
    void pagesAnswerBeforeTheirForms();
    void clipboardMemoTakesTheReloadsScrollBars();
};

void TestTextPageForms::formGetsStartupState_data()
{
    QTest::addColumn<QString>("memoName");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // null: no file
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bars"); // widgets::ScrollBars
    QTest::addColumn<QString>("pageCommand");
    QTest::addColumn<QString>("made"); // what makes the form

    const QString text = QStringLiteral("Первая строка\nвторая\n");
    const struct {
        const char *row, *memo, *file;
        bool present;
        QString text;
        widgets::ScrollBars bars;
        const char *command;
    } cases[] = {
        // The start-up reload turns both bars on for the links memo before the form exists.
        {"links", "links", "LINKS.mvk", true, text, widgets::ScrollBars::Both, "Action1_2"},
        {"links missing", "links", "LINKS.mvk", false, QString(), widgets::ScrollBars::Both, "Action1_2"},
        {"help text", "HELP", "HELP.hlp", true, text, widgets::ScrollBars::None, "Action1_5"},
        {"help text missing", "HELP", "HELP.hlp", false, missing(QStringLiteral("HELP.hlp")) + u'\n',
         widgets::ScrollBars::None, "Action1_5"},
        {"banner", "memo_help", "LOGO HELP.hlp", true, text, widgets::ScrollBars::None, "Action1_5"},
        {"banner missing", "memo_help", "LOGO HELP.hlp", false, pages::helpBanner(), widgets::ScrollBars::None,
         "Action1_5"},
        {"organizer", "Memo1", "ORG.mvk", true, text, widgets::ScrollBars::None, "Action2_1"},
        {"organizer missing", "Memo1", "ORG.mvk", false, QString(), widgets::ScrollBars::None, "Action2_1"},
    };
    for (const auto &c : cases) {
        for (const char *made : {"ensurePages", "first frame", "first show"}) {
            QTest::addRow("%s, %s", c.row, made)
                << QString::fromLatin1(c.memo) << QString::fromLatin1(c.file)
                << (c.present ? fileBytes(c.text) : QByteArray()) << c.text << int(c.bars)
                << QString::fromLatin1(c.command) << QString::fromLatin1(made);
        }
    }
}

// The form is made hidden (ensurePages), in the shown window after its first frame, or by
// the page's own first show; the memo then holds what the start-up reload read, and
// neither the hand-over nor showing the page writes the file.
void TestTextPageForms::formGetsStartupState()
{
    QFETCH(QString, memoName);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, bars);
    QFETCH(QString, pageCommand);
    QFETCH(QString, made);
    WindowFixture f;
    if (!bytes.isNull())
        f.write(file, bytes);
    const quint64 fileInode = inode(f, file);

    f.window = std::make_unique<Tmainf>();
    QVERIFY(!f.child<widgets::Memo>(memoName.toLatin1().constData()));
    if (made == QLatin1String("ensurePages")) {
        f.window->ensurePages();
    } else if (made == QLatin1String("first frame")) {
        f.window->show();
        QTRY_VERIFY(f.child<widgets::Memo>(memoName.toLatin1().constData()));
    } else {
        f.window->show();
        f.window->command(pageCommand)->trigger();
    }
    auto *m = f.child<widgets::Memo>(memoName.toLatin1().constData());
    QVERIFY(m);
    QCOMPARE(m->text(), text);
    QCOMPARE(int(m->scrollBars()), bars);

    f.show();
    f.window->command(pageCommand)->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(m->text(), text);
    QCOMPARE(exists(f, file), !bytes.isNull());
    QCOMPARE(f.read(file), bytes.isNull() ? QByteArray() : bytes);
    QCOMPARE(inode(f, file), fileInode);
}

void TestTextPageForms::reloadsBeforeTheFormMatchReloadsIntoIt_data()
{
    QTest::addColumn<Files>("start");
    QTest::addColumn<Files>("then"); // changed before the second reload
    QTest::addColumn<bool>("shown"); // the second reload runs in the shown window

    const QByteArray a = cp1251(QStringLiteral("Ссылка\r\n"));
    const QByteArray b = cp1251(QStringLiteral("Другая\r\nстрока\r\n"));
    const Files none = {{QStringLiteral("LINKS.mvk"), {}},
                        {QStringLiteral("HELP.hlp"), {}},
                        {QStringLiteral("LOGO HELP.hlp"), {}},
                        {QStringLiteral("ORG.mvk"), {}}};
    const Files allA = {{QStringLiteral("LINKS.mvk"), a},
                        {QStringLiteral("HELP.hlp"), a},
                        {QStringLiteral("LOGO HELP.hlp"), a},
                        {QStringLiteral("ORG.mvk"), a}};
    const Files allB = {{QStringLiteral("LINKS.mvk"), b},
                        {QStringLiteral("HELP.hlp"), b},
                        {QStringLiteral("LOGO HELP.hlp"), b},
                        {QStringLiteral("ORG.mvk"), b}};
    const struct {
        const char *row;
        Files start, then;
    } cases[] = {
        {"missing twice", none, {}},
        {"missing, then found", none, allA},
        {"read, then missing", allA, none},
        {"read, then changed", allA, allB},
        {"read, then the links unreadable", allA, {{QStringLiteral("LINKS.mvk"), kUnreadable}}},
        {"help missing, then unreadable", none, {{QStringLiteral("HELP.hlp"), kUnreadable}}},
    };
    for (const auto &c : cases) {
        for (bool shown : {false, true})
            QTest::addRow("%s%s", c.row, shown ? ", shown" : "") << c.start << c.then << shown;
    }
}

// A second reload before the forms exist (a hidden one, or F5 in the shown window before
// its first frame is out) leaves the memos, the log and the files as it leaves them with
// the forms made.
void TestTextPageForms::reloadsBeforeTheFormMatchReloadsIntoIt()
{
    QFETCH(Files, start);
    QFETCH(Files, then);
    QFETCH(bool, shown);

    const auto run = [&](bool formsFirst) {
        Outcome outcome;
        WindowFixture f;
        putFiles(f, start);
        f.window = std::make_unique<Tmainf>();
        if (formsFirst)
            f.window->ensurePages();
        if (shown)
            f.window->show();
        putFiles(f, then);
        f.window->command(QStringLiteral("RESTART"))->trigger();
        f.window->ensurePages();
        for (const char *name : kMemos)
            outcome.texts << memo(f, name)->text();
        outcome.log = errorLines(f);
        outcome.boxes = f.desktop.errors;
        f.desktop.unreadable.clear();
        const QStringList names = QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : names)
            outcome.files.insert(name, f.read(name));
        return outcome;
    };
    const Outcome expected = run(true);
    const Outcome early = run(false);
    QCOMPARE(early.texts, expected.texts);
    QCOMPARE(early.log, expected.log);
    QCOMPARE(early.boxes, expected.boxes);
    QCOMPARE(early.files, expected.files);
}

// What the window asks of the pages before their forms exist: the help's unlock is kept,
// the organizer's stamp date and time are those its form starts with, and the links memo
// the window focuses is made on demand.
void TestTextPageForms::pagesAnswerBeforeTheirForms()
{
    WindowFixture f;
    f.window = std::make_unique<Tmainf>();
    f.window->helpPage().nameClick();
    const QDate date = f.window->calendarDate();
    const QTime time = f.window->organizerPage().stampTime();
    QVERIFY(!f.child("Memo1"));
    QVERIFY(!f.child("links"));

    widgets::Memo *links = f.window->linksPage().memo();
    QVERIFY(links);
    QCOMPARE(links, f.child<widgets::Memo>("links"));

    f.window->ensurePages();
    QVERIFY(!memo(f, "HELP")->isReadOnly());
    QVERIFY(!memo(f, "memo_help")->isReadOnly());
    QCOMPARE(f.child<QTimeEdit>("DateTimePicker1")->time(), time);
    QCOMPARE(f.window->organizerPage().stampTime(), time);
    QCOMPARE(f.window->calendarDate(), date);
    // The calendar itself waits for the page's first show, and starts on the same date.
    f.show();
    f.window->command(QStringLiteral("Action2_1"))->trigger();
    QCOMPARE(f.window->calendarDate(), date);
}

// The clipboard memo is made after the start-up reload chose both scroll bars: it shows
// them, and keeps its lines unwrapped.
void TestTextPageForms::clipboardMemoTakesTheReloadsScrollBars()
{
    WindowFixture f;
    f.window = std::make_unique<Tmainf>();
    QVERIFY2(!f.child("bufer"), "the form was made before the first frame");
    f.window->ensurePages();
    auto *bufer = f.child<QPlainTextEdit>("bufer");
    QVERIFY(bufer);
    QCOMPARE(bufer->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(bufer->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(bufer->lineWrapMode(), QPlainTextEdit::NoWrap);
}

QTEST_MAIN(TestTextPageForms)
#include "tst_text_page_forms.moc"
