// The line-file bytes a text::LineFileMirror keeps of a document, without any widget: after
// every kind of change a document allows they must equal the bytes of its whole text,
// ordinary edits must be placed in the bytes instead of encoding the text again, and the
// bytes of a load are taken as they stand. tests/widgets/tst_memo_mirror drives the same
// copy through the memo's keys, pastes and undo.

#include "text/line_file_mirror.h"
#include "text/line_format.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// One change to the document, made with a cursor as an editor makes it.
struct Change {
    enum Kind {
        Insert,  // text at `from`
        Remove,  // `from` to `to`
        Replace, // `from` to `to` by text
        Block,   // a paragraph break at `from`, as Return inserts it
        SetText, // the whole text replaced
        Undo,
        Redo,
    };
    Kind kind;
    int from = 0;
    int to = 0;
    QString text;
};

Change insert(int at, const QString &text) { return {Change::Insert, at, at, text}; }
Change remove(int from, int to) { return {Change::Remove, from, to, {}}; }
Change replace(int from, int to, const QString &text) { return {Change::Replace, from, to, text}; }
Change block(int at) { return {Change::Block, at, at, {}}; }
Change setText(const QString &text) { return {Change::SetText, 0, 0, text}; }
Change undo() { return {Change::Undo, 0, 0, {}}; }
Change redo() { return {Change::Redo, 0, 0, {}}; }

// A position of the text; -1 and anything past the end stand for the end.
int clamp(const QTextDocument &document, int position)
{
    const int end = document.characterCount() - 1;
    return position < 0 || position > end ? end : position;
}

void apply(QTextDocument &document, const Change &change)
{
    QTextCursor cursor(&document);
    switch (change.kind) {
    case Change::Insert:
        cursor.setPosition(clamp(document, change.from));
        cursor.insertText(change.text);
        break;
    case Change::Remove:
    case Change::Replace:
        cursor.setPosition(clamp(document, change.from));
        cursor.setPosition(clamp(document, change.to), QTextCursor::KeepAnchor);
        if (change.kind == Change::Remove)
            cursor.removeSelectedText();
        else
            cursor.insertText(change.text);
        break;
    case Change::Block:
        cursor.setPosition(clamp(document, change.from));
        cursor.insertBlock();
        break;
    case Change::SetText:
        document.setPlainText(change.text);
        break;
    case Change::Undo:
        document.undo();
        break;
    case Change::Redo:
        document.redo();
        break;
    }
}

// Empty when the mirror holds the line-file bytes of the document's text, else what differs.
QString fault(const QTextDocument &document, const text::LineFileMirror &mirror)
{
    const QByteArray expected = text::lineFileBytes(document.toRawText());
    const QByteArray actual = mirror.bytes();
    if (actual == expected && mirror.size() == expected.size())
        return QString();
    return QStringLiteral("mirror has %1 (size %2), the text gives %3")
        .arg(QString::fromLatin1(actual.toHex(' ')))
        .arg(mirror.size())
        .arg(QString::fromLatin1(expected.toHex(' ')));
}

const QString kTwoLines = QStringLiteral("первая строка\nвторая");
const QString kEmoji = QStringLiteral("\U0001F600");

} // namespace

Q_DECLARE_METATYPE(QList<Change>)

class TestLineFileMirror : public QObject {
    Q_OBJECT

private slots:
    void changes_data();
    void changes();
    void encodesNothingUntilAsked();
    void adoptedBytes_data();
    void adoptedBytes();
    void holds_data();
    void holds();
    void exactness();
    void randomChanges();
};

void TestLineFileMirror::changes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Change>>("changes");
    // True where no change may encode the whole text again: ordinary text stays ordinary.
    QTest::addColumn<bool>("inPlace");

    const QString zh = QStringLiteral("ж");
    QTest::newRow("insert in a line") << kTwoLines << QList<Change>{insert(3, zh), insert(4, QStringLiteral("x"))}
                                      << true;
    QTest::newRow("insert at the start") << kTwoLines << QList<Change>{insert(0, zh)} << true;
    QTest::newRow("insert at the end") << kTwoLines << QList<Change>{insert(-1, zh)} << true;
    QTest::newRow("insert at the start of the second line") << kTwoLines << QList<Change>{insert(14, zh)} << true;
    QTest::newRow("insert into an empty document") << QString() << QList<Change>{insert(0, zh)} << true;
    QTest::newRow("insert a letter outside the code page")
        << kTwoLines << QList<Change>{insert(2, QStringLiteral("ä☺"))} << true;
    QTest::newRow("break in a line") << kTwoLines << QList<Change>{block(5)} << true;
    QTest::newRow("break at the start") << kTwoLines << QList<Change>{block(0)} << true;
    QTest::newRow("break at the end, then a letter") << kTwoLines << QList<Change>{block(-1), insert(-1, zh)} << true;
    QTest::newRow("two breaks into an empty document") << QString() << QList<Change>{block(0), block(-1)} << true;
    QTest::newRow("remove a break") << kTwoLines << QList<Change>{remove(13, 14)} << true;
    QTest::newRow("remove over a break") << kTwoLines << QList<Change>{remove(9, 17)} << true;
    QTest::newRow("remove to the end") << kTwoLines << QList<Change>{remove(4, -1)} << true;
    QTest::newRow("remove everything, then insert") << kTwoLines << QList<Change>{remove(0, -1), insert(0, zh)} << true;
    QTest::newRow("replace over a break") << kTwoLines << QList<Change>{replace(9, 17, zh)} << true;
    QTest::newRow("insert lines broken by paragraph separators")
        << kTwoLines << QList<Change>{insert(3, QStringLiteral("один\u2029два\u2029"))} << true;
    QTest::newRow("insert CR LF and lone breaks")
        << kTwoLines << QList<Change>{insert(6, QStringLiteral("a\r\nb\rc\nd"))} << true;
    QTest::newRow("insert characters outside the code page")
        << kTwoLines << QList<Change>{insert(4, QStringLiteral(" ä ☺ \u4e2d"))} << true;
    // A surrogate pair is one '?' for two characters: the whole text is encoded again.
    QTest::newRow("insert a character outside the basic plane")
        << kTwoLines << QList<Change>{insert(4, kEmoji), insert(0, zh)} << false;
    QTest::newRow("insert a line separator")
        << kTwoLines << QList<Change>{insert(4, QStringLiteral("a\u2028b")), insert(0, zh)} << false;
    QTest::newRow("insert a zero character") << kTwoLines << QList<Change>{insert(6, QString(QChar(0)))} << false;
    QTest::newRow("insert a lone surrogate, then its pair")
        << kTwoLines << QList<Change>{insert(6, kEmoji.left(1)), insert(7, kEmoji.right(1))} << false;
    QTest::newRow("undo and redo an inserted block")
        << kTwoLines << QList<Change>{insert(3, QStringLiteral("a\u2029b\u2029c")), undo(), redo(), undo()} << true;
    QTest::newRow("undo and redo a removal over a break")
        << kTwoLines << QList<Change>{remove(2, 16), undo(), redo()} << true;
    QTest::newRow("set another text, then insert")
        << kTwoLines << QList<Change>{setText(QStringLiteral("a\nbc\n")), insert(-1, zh)} << false;
    QTest::newRow("set an empty text") << kTwoLines << QList<Change>{setText(QString()), insert(0, zh)} << false;
}

void TestLineFileMirror::changes()
{
    QFETCH(QString, text);
    QFETCH(QList<Change>, changes);
    QFETCH(bool, inPlace);

    QTextDocument document;
    document.setPlainText(text);
    const text::LineFileMirror mirror(&document);
    QCOMPARE(fault(document, mirror), QString());
    const int rebuilds = mirror.rebuilds();
    for (const Change &change : changes) {
        apply(document, change);
        QCOMPARE(fault(document, mirror), QString());
    }
    if (inPlace)
        QCOMPARE(mirror.rebuilds(), rebuilds);
}

void TestLineFileMirror::encodesNothingUntilAsked()
{
    QTextDocument document;
    document.setPlainText(kTwoLines);
    const text::LineFileMirror mirror(&document);
    for (int i = 0; i < 300; ++i)
        apply(document, insert(-1, QStringLiteral("ж")));
    QCOMPARE(mirror.rebuilds(), 0);
    QVERIFY(!mirror.exact());
    QCOMPARE(fault(document, mirror), QString());
    QCOMPARE(mirror.rebuilds(), 1);
    // More changes than the mirror queues before it places them: the bytes stay right.
    for (int i = 0; i < 600; ++i)
        apply(document, i % 3 ? insert(i % 40, QStringLiteral("ы")) : block(i % 50));
    QCOMPARE(fault(document, mirror), QString());
    QCOMPARE(mirror.rebuilds(), 1);
}

void TestLineFileMirror::adoptedBytes_data()
{
    QTest::addColumn<QByteArray>("bytes"); // a canonical line file

    QTest::newRow("two lines") << QByteArray("a\r\nb");
    QTest::newRow("final break") << QByteArray("a\r\nb\r\n");
    QTest::newRow("high bytes") << QByteArray("\xcf\xf0\x98\xff");
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n");
    QTest::newRow("empty") << QByteArray();
}

void TestLineFileMirror::adoptedBytes()
{
    QFETCH(QByteArray, bytes);

    QTextDocument document;
    document.setPlainText(QStringLiteral("before"));
    text::LineFileMirror mirror(&document);
    QCOMPARE(fault(document, mirror), QString());
    const int rebuilds = mirror.rebuilds();

    document.setPlainText(text::lineFileText(bytes));
    mirror.adopt(bytes);
    QVERIFY(mirror.exact());
    QCOMPARE(fault(document, mirror), QString());
    // The text that came with the bytes is not encoded, neither when asked for nor by the
    // first changes made to it.
    apply(document, insert(0, QStringLiteral("ж")));
    apply(document, block(1));
    apply(document, remove(1, 2));
    QCOMPARE(fault(document, mirror), QString());
    QCOMPARE(mirror.rebuilds(), rebuilds);
}

void TestLineFileMirror::holds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("lineFile");
    QTest::addColumn<bool>("holds");

    QTest::newRow("same text") << "a\nb" << QByteArray("a\r\nb") << true;
    QTest::newRow("same text, final break") << "a\n" << QByteArray("a\r\n") << true;
    QTest::newRow("a break more") << "a\nb" << QByteArray("a\r\nb\r\n") << false;
    QTest::newRow("other text") << "a" << QByteArray("b") << false;
    QTest::newRow("Cyrillic") << "Пря" << QByteArray("\xcf\xf0\xff") << true;
    // '?' in the file and a character the code page lacks encode alike, but are different
    // texts.
    QTest::newRow("foreign character against '?'") << "a\u4e2d" << QByteArray("a?") << false;
    QTest::newRow("'?' against '?'") << "a?" << QByteArray("a?") << true;
    QTest::newRow("empty") << "" << QByteArray() << true;
}

void TestLineFileMirror::holds()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, lineFile);
    QFETCH(bool, holds);

    QTextDocument document;
    document.setPlainText(text);
    const text::LineFileMirror mirror(&document);
    QCOMPARE(mirror.holds(lineFile), holds);
}

void TestLineFileMirror::exactness()
{
    QTextDocument document;
    document.setPlainText(kTwoLines);
    const text::LineFileMirror mirror(&document);
    QVERIFY(!mirror.exact()); // nothing encoded yet
    mirror.bytes();
    QVERIFY(mirror.exact());
    apply(document, insert(2, QStringLiteral("\u4e2d")));
    QVERIFY(!mirror.exact()); // saved as '?'
    QCOMPARE(fault(document, mirror), QString());
    apply(document, remove(2, 3));
    // Gone again, but the mirror learns it only from a whole encoding.
    QCOMPARE(fault(document, mirror), QString());
    apply(document, setText(kTwoLines));
    mirror.bytes();
    QVERIFY(mirror.exact());
}

void TestLineFileMirror::randomChanges()
{
    QRandomGenerator random(20240612);
    const QStringList pieces = {
        QStringLiteral("слово"), QStringLiteral("word"),   QStringLiteral("\r\n"),   QStringLiteral("\r"),
        QStringLiteral("\n"),    QStringLiteral("\u2029"), QStringLiteral("\u2028"), kEmoji,
        QStringLiteral("☺"),     QStringLiteral("ё"),      QStringLiteral(" "),      QString(QChar(0)),
        kEmoji.left(1),          QStringLiteral("ж"),      QStringLiteral("a"),      QStringLiteral("\u00A0")};
    const auto piece = [&] {
        // Ordinary letters most of the time, so the in-place path is exercised too.
        return random.bounded(4) ? pieces[13 + random.bounded(3)] : pieces[random.bounded(int(pieces.size()))];
    };

    QTextDocument document;
    document.setPlainText(kTwoLines);
    const text::LineFileMirror mirror(&document);
    constexpr int kChanges = 3000;
    int inPlace = 0;
    for (int i = 0; i < kChanges; ++i) {
        const int end = document.characterCount() - 1;
        const int a = random.bounded(end + 1);
        const int b = random.bounded(end + 1);
        Change change;
        const int roll = random.bounded(100);
        if (roll < 45)
            change = insert(a, piece());
        else if (roll < 60)
            change = block(a);
        else if (roll < 78)
            change = remove(std::min(a, b), std::max(a, b));
        else if (roll < 90)
            change = replace(a, b, piece());
        else if (roll < 95)
            change = undo();
        else if (roll < 98)
            change = redo();
        else
            change = setText(piece() + piece());
        const int rebuilds = mirror.rebuilds();
        apply(document, change);
        // Read only now and then: several changes then wait in the queue together.
        if (random.bounded(3) == 0 || i + 1 == kChanges) {
            const QString found = fault(document, mirror);
            QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("change %1: %2").arg(i).arg(found)));
            if (mirror.rebuilds() == rebuilds)
                ++inPlace;
        }
    }
    QVERIFY2(inPlace > 100, qPrintable(QString::number(inPlace)));
}

QTEST_MAIN(TestLineFileMirror)
#include "tst_line_file_mirror.moc"
