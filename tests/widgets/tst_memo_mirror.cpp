// The encoded copy a memo keeps of its text (Memo::encodedText): after every kind of
// edit the widget allows it must hold exactly the line-file bytes of the text, a
// handler of changed() must already see the new bytes, and typing into ordinary text
// must update the copy in place instead of encoding the whole text again. Loads of a line
// file's bytes decide "same text" on the bytes and keep them as the copy; the memo's
// capacity refuses larger loads, typing and pastes.

#include "platform/error.h"
#include "support/recording_desktop.h"
#include "text/line_format.h"
#include "widgets/memo.h"
#include "widgets/page_file.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <functional>
#include <memory>

namespace {

// One thing the user (or the program) does to the memo.
struct Step {
    // describe() indexes its names array by this value, so the order of these kinds must match
    // that array entry for entry.
    enum Kind {
        Keys,   // a key sequence such as "Return" or "Ctrl+A, Del"
        Type,   // one key press carrying this text
        Paste,  // the text put on the clipboard, then Ctrl+V
        Insert, // insertPlainText, which no filter sees
        Select, // "a-p" selects from a to p, "p" puts the caret at p; -1 is the end
        Undo,
        Redo,
        Load,   // loadText
        Append, // appendLine
        Clear,  // clearSilently
    };
    Kind kind;
    QString argument;
};

QString describe(const Step &step)
{
    // The entries follow the order of Step::Kind, so a kind added there needs its name here at the
    // same place.
    static const char *const names[] = {"keys", "type", "paste", "insert", "select",
                                        "undo", "redo", "load",  "append", "clear"};
    QString shown;
    // The loop walks QChar units, so a character outside the basic plane is shown as two escapes,
    // one for each surrogate.
    for (const QChar c : step.argument) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            shown += c;
        else
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return QString::fromLatin1(names[step.kind]) + (shown.isEmpty() ? QString() : u' ' + shown);
}

// Maps a requested caret position into the document. characterCount() includes the final paragraph
// separator, so the last usable position is count − 1. Any negative position, or one past that,
// becomes the end. With kTwoLines the count is 21, so -1 and 99 both become 20.
int positionIn(const widgets::Memo &memo, int position)
{
    const int end = memo.document()->characterCount() - 1;
    return position < 0 || position > end ? end : position;
}

// Carries out one step. Keys, Type and Paste go through QTest as real key events to the widget, so
// its own key handling runs. Insert, Undo, Redo, Load, Append and Clear call the memo's methods
// directly.
void apply(widgets::Memo &memo, const Step &step)
{
    switch (step.kind) {
    case Step::Keys:
        QTest::keySequence(&memo, QKeySequence(step.argument));
        break;
    case Step::Type:
        // Sends a single click with Qt::Key_unknown that carries the text, so the widget gets it
        // as typed input rather than as a named key. kEmoji therefore arrives as one event holding
        // both surrogates.
        QTest::sendKeyEvent(QTest::Click, &memo, Qt::Key_unknown, step.argument, Qt::NoModifier);
        break;
    case Step::Paste:
        // Goes through the system clipboard and the standard paste shortcut, so the memo sees the
        // same path as a user's paste.
        QGuiApplication::clipboard()->setText(step.argument);
        QTest::keySequence(&memo, QKeySequence(QKeySequence::Paste));
        break;
    case Step::Insert:
        memo.insertPlainText(step.argument);
        break;
    case Step::Select: {
        // The argument is "anchor/position" as built by select(). The first part is the anchor and
        // the last is the position; for a caret both are the same number.
        const QStringList ends = step.argument.split(u'/');
        QTextCursor cursor(memo.document());
        cursor.setPosition(positionIn(memo, ends.first().toInt()));
        // With KeepAnchor the selection runs from the anchor to here, so an anchor greater than
        // the position makes a backward selection, as in select(17, 9).
        cursor.setPosition(positionIn(memo, ends.last().toInt()), QTextCursor::KeepAnchor);
        // Making this the widget's cursor is what lets the following typed keys and pastes act on
        // the selection.
        memo.setTextCursor(cursor);
        break;
    }
    case Step::Undo:
        memo.undo();
        break;
    case Step::Redo:
        memo.redo();
        break;
    case Step::Load:
        memo.loadText(step.argument);
        break;
    case Step::Append:
        memo.appendLine(step.argument);
        break;
    case Step::Clear:
        memo.clearSilently();
        break;
    }
}

// Empty when the copy holds the line-file bytes of the text, else what differs.
QString mirrorFault(const widgets::Memo &memo)
{
    // The expected bytes are encoded afresh from the raw text on every call and compared with the
    // memo's cached copy. On a mismatch, `at` becomes the length of the common prefix, and up to
    // 12 bytes from there are shown in hex for each side. For example, "61 0d 0a 62" against "61
    // 0d 0a 63" gives at = 3, "62 against 63". When one side is a prefix of the other, its part of
    // the message is empty.
    const QByteArray expected = text::lineFileBytes(memo.rawText());
    const QByteArray actual = memo.encodedText();
    if (actual == expected)
        return QString();
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    return QStringLiteral("copy has %1 bytes, the text gives %2; first difference at byte %3: %4 against %5")
        .arg(actual.size())
        .arg(expected.size())
        .arg(at)
        .arg(QString::fromLatin1(actual.mid(at, 12).toHex(' ')), QString::fromLatin1(expected.mid(at, 12).toHex(' ')));
}

// These helpers build Step values. select() packs both ends into the argument string, and caret()
// is an empty selection at one position.
Step keys(const char *sequence) { return {Step::Keys, QString::fromLatin1(sequence)}; }
Step type(const QString &text) { return {Step::Type, text}; }
Step paste(const QString &text) { return {Step::Paste, text}; }
Step insert(const QString &text) { return {Step::Insert, text}; }
Step select(int anchor, int position) { return {Step::Select, QStringLiteral("%1/%2").arg(anchor).arg(position)}; }
Step caret(int position) { return select(position, position); }
Step load(const QString &text) { return {Step::Load, text}; }
Step append(const QString &line) { return {Step::Append, line}; }
Step undo() { return {Step::Undo, QString()}; }
Step redo() { return {Step::Redo, QString()}; }
Step clear() { return {Step::Clear, QString()}; }

// The first line is 13 characters long, its break sits at index 13, the second line starts at 14
// and the end is 20. The rows rely on these offsets: caret(13), caret(14) and select(9, 17) across
// the break.
const QString kTwoLines = QStringLiteral("первая строка\nвторая");
const QChar kLineSeparator = QChar::LineSeparator;
// This is one character outside the basic plane and two UTF-16 units long, so left(1) and right(1)
// are its lone high and low surrogates.
const QString kEmoji = QStringLiteral("\U0001F600");

} // namespace

// Lets addColumn and QFETCH carry a list of steps as test data.
Q_DECLARE_METATYPE(QList<Step>)

class TestMemoMirror : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before, and cleanup after, every test function and every data row, so each
    // row starts with a fresh, empty memo.
    void init();
    void cleanup();
    void edits_data();
    void edits();
    void changedHandlerSeesNewBytes();
    void lineSeparatorFallsBackUntilRemoved();
    void randomEdits();
    void loadLineFile_data();
    void loadLineFile();
    void capacityOfLoads_data();
    void capacityOfLoads();
    void capacityOfEdits_data();
    void capacityOfEdits();

private:
    // Applies the steps, checking the copy after each; false (with a test failure) on a
    // wrong copy.
    bool run(const QList<Step> &steps);
    // Created in init and destroyed in cleanup, so no state passes from one row to the next.
    std::unique_ptr<widgets::Memo> m_memo;
};

// The steps drive the memo with key events, so it is shown, activated and focused as during real
// typing. If the window never becomes active, QVERIFY fails the test here.
void TestMemoMirror::init()
{
    m_memo = std::make_unique<widgets::Memo>();
    m_memo->resize(400, 300);
    m_memo->show();
    m_memo->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_memo.get()));
    m_memo->setFocus();
}

void TestMemoMirror::cleanup() { m_memo.reset(); }

// The copy is checked after every step rather than only at the end, so a failure names the step
// that broke it. qFail records the failure, and returning false lets the caller's QVERIFY stop the
// test.
bool TestMemoMirror::run(const QList<Step> &steps)
{
    for (const Step &step : steps) {
        apply(*m_memo, step);
        const QString fault = mirrorFault(*m_memo);
        if (!fault.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("after %1: %2").arg(describe(step), fault)), __FILE__, __LINE__);
            return false;
        }
    }
    return true;
}

// Each row loads a text, then applies its steps. The false rows are those with a line separator, a
// character outside the basic plane, a zero character or a lone surrogate, or a load of a
// different or empty text, appendLine or clearSilently. For those, the copy only has to be right,
// and encoding it whole is allowed.
void TestMemoMirror::edits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Step>>("steps");
    // True where no step may encode the whole text again: ordinary text stays ordinary.
    QTest::addColumn<bool>("inPlace");

    // A non-ASCII letter, so each in-place update has to add more than plain ASCII.
    const QString zh = QStringLiteral("ж");
    QTest::newRow("type in a line") << kTwoLines << QList<Step>{caret(3), type(zh), type(QStringLiteral("x"))} << true;
    QTest::newRow("type at the start") << kTwoLines << QList<Step>{caret(0), type(zh)} << true;
    QTest::newRow("type at the end") << kTwoLines << QList<Step>{caret(-1), type(zh), type(QStringLiteral("y"))}
                                     << true;
    // Position 14 is the start of the second line, just after the break at 13.
    QTest::newRow("type at the start of the second line") << kTwoLines << QList<Step>{caret(14), type(zh)} << true;
    QTest::newRow("type into an empty memo") << QString() << QList<Step>{type(zh)} << true;
    QTest::newRow("type a letter outside the code page")
        << kTwoLines << QList<Step>{caret(2), type(QStringLiteral("ä☺"))} << true;
    QTest::newRow("Return in a line") << kTwoLines << QList<Step>{caret(5), keys("Return")} << true;
    QTest::newRow("Return at the start") << kTwoLines << QList<Step>{caret(0), keys("Return")} << true;
    QTest::newRow("Return at the end") << kTwoLines << QList<Step>{caret(-1), keys("Return"), type(zh)} << true;
    QTest::newRow("Return into an empty memo") << QString() << QList<Step>{keys("Return"), keys("Return")} << true;
    // Backspace at 14 removes the break at 13, and Del at 13 below removes the same break from the
    // other side.
    QTest::newRow("Backspace joins two lines") << kTwoLines << QList<Step>{caret(14), keys("Backspace")} << true;
    QTest::newRow("Delete joins two lines") << kTwoLines << QList<Step>{caret(13), keys("Del")} << true;
    QTest::newRow("Backspace at the start") << kTwoLines << QList<Step>{caret(0), keys("Backspace")} << true;
    QTest::newRow("Delete at the end") << kTwoLines << QList<Step>{caret(-1), keys("Del")} << true;
    QTest::newRow("Backspace empties the last line")
        << QStringLiteral("a\nb") << QList<Step>{caret(-1), keys("Backspace"), keys("Backspace")} << true;
    QTest::newRow("Ctrl+Backspace over a break") << kTwoLines << QList<Step>{caret(14), keys("Ctrl+Backspace")} << true;
    // The selection 9–17 spans the break at 13, so one replacement removes a break and text from
    // both lines.
    QTest::newRow("selection over a break replaced") << kTwoLines << QList<Step>{select(9, 17), type(zh)} << true;
    QTest::newRow("selection over a break deleted") << kTwoLines << QList<Step>{select(17, 9), keys("Del")} << true;
    QTest::newRow("selection to the end deleted") << kTwoLines << QList<Step>{select(4, -1), keys("Backspace")} << true;
    QTest::newRow("select all and delete") << kTwoLines << QList<Step>{keys("Ctrl+A, Del"), type(zh)} << true;
    QTest::newRow("select all and type") << kTwoLines << QList<Step>{keys("Ctrl+A"), type(zh)} << true;
    // Mixes CR LF, a lone CR, a lone LF and a trailing CR in one paste; the copy must still be
    // updated in place.
    QTest::newRow("paste lines broken by CR LF, CR and LF")
        << kTwoLines << QList<Step>{caret(3), paste(QStringLiteral("один\r\nдва\rтри\nчетыре\r"))} << true;
    QTest::newRow("paste paragraph separators at the end")
        << kTwoLines << QList<Step>{caret(-1), paste(QStringLiteral("a\u2029b\u2029"))} << true;
    QTest::newRow("paste over a selection over a break")
        << kTwoLines << QList<Step>{select(2, 16), paste(QStringLiteral("x\ny"))} << true;
    QTest::newRow("paste characters outside the code page")
        << kTwoLines << QList<Step>{caret(4), paste(kEmoji + QStringLiteral(" ä ☺ ") + kEmoji)} << true;
    QTest::newRow("paste a line separator")
        << kTwoLines << QList<Step>{caret(4), paste(QStringLiteral("a\u2028b")), type(zh)} << false;
    // Shift+Return is the other way a line separator gets into the text;
    // lineSeparatorFallsBackUntilRemoved depends on it doing so.
    QTest::newRow("Shift+Return") << kTwoLines << QList<Step>{caret(4), keys("Shift+Return"), type(zh)} << false;
    QTest::newRow("type a character outside the basic plane")
        << kTwoLines << QList<Step>{caret(4), type(kEmoji), type(zh), keys("Backspace"), keys("Backspace")} << false;
    QTest::newRow("insert CR LF and lone breaks")
        << kTwoLines << QList<Step>{caret(6), insert(QStringLiteral("a\r\nb\rc\nd"))} << true;
    QTest::newRow("insert a zero character") << kTwoLines << QList<Step>{caret(6), insert(QString(QChar(0)))} << false;
    QTest::newRow("insert a lone surrogate, then its pair")
        << kTwoLines << QList<Step>{caret(6), insert(kEmoji.left(1)), insert(kEmoji.right(1))} << false;
    QTest::newRow("undo and redo a pasted block")
        << kTwoLines << QList<Step>{caret(3), paste(QStringLiteral("a\r\nb\nc")), undo(), redo(), undo()} << true;
    QTest::newRow("undo and redo typing and Return")
        << kTwoLines << QList<Step>{caret(-1), type(zh), keys("Return"), type(zh), undo(), undo(), redo()} << true;
    QTest::newRow("undo select all and delete")
        << kTwoLines << QList<Step>{keys("Ctrl+A, Del"), undo(), redo()} << true;
    // The loaded text ends in a break, so caret(-1) lands on an empty last line.
    QTest::newRow("load other text, then type")
        << kTwoLines << QList<Step>{load(QStringLiteral("a\nbc\n")), caret(-1), type(zh)} << false;
    // Loading text identical to what is shown must leave the rebuild count alone, unlike loads of
    // other text.
    QTest::newRow("load the same text") << kTwoLines << QList<Step>{load(kTwoLines), type(zh)} << true;
    QTest::newRow("load an empty text") << kTwoLines << QList<Step>{load(QString()), type(zh)} << false;
    QTest::newRow("append after a final break")
        << QStringLiteral("a\n") << QList<Step>{append(QStringLiteral("b")), type(zh)} << false;
    QTest::newRow("append without a final break")
        << kTwoLines << QList<Step>{append(QStringLiteral("b")), type(zh)} << false;
    QTest::newRow("append to an empty memo")
        << QString() << QList<Step>{append(QStringLiteral("b")), caret(0), type(zh)} << false;
    QTest::newRow("clear silently, then type") << kTwoLines << QList<Step>{clear(), type(zh), keys("Return")} << false;
}

// The copy is checked right after the load, and the rebuild count is read after it, so the load's
// own encoding is not counted. Rows marked in place must then finish all their steps without a
// single further rebuild.
void TestMemoMirror::edits()
{
    QFETCH(QString, text);
    QFETCH(QList<Step>, steps);
    QFETCH(bool, inPlace);

    m_memo->loadText(text);
    QCOMPARE(mirrorFault(*m_memo), QString());
    const int rebuilds = m_memo->encodedRebuilds();
    QVERIFY(run(steps));
    if (inPlace)
        QCOMPARE(m_memo->encodedRebuilds(), rebuilds);
}

// The handler checks the copy while changed() is being emitted, so it fails if the memo updates
// its copy only after the signal.
void TestMemoMirror::changedHandlerSeesNewBytes()
{
    m_memo->loadText(kTwoLines);
    // The result is discarded: this read comes before the count is taken, so any encoding a first
    // read may do is not charged to the edits.
    m_memo->encodedText();
    const int rebuilds = m_memo->encodedRebuilds();
    QStringList faults;
    int changes = 0;
    connect(m_memo.get(), &widgets::Memo::changed, this, [&] {
        ++changes;
        const QString fault = mirrorFault(*m_memo);
        if (!fault.isEmpty())
            faults << QStringLiteral("change %1: %2").arg(changes).arg(fault);
    });
    // Of these eight steps, the caret only moves the cursor and Ctrl+A only selects, so the seven
    // others each account for one changed(): 8 − 1 = 7, as checked next.
    QVERIFY(run({caret(3), type(QStringLiteral("ж")), keys("Return"), keys("Backspace"), keys("Del"),
                 paste(QStringLiteral("a\r\nb")), undo(), keys("Ctrl+A, Del")}));
    QCOMPARE(changes, 7);
    QCOMPARE(faults, QStringList());
    // Only an up-to-date copy makes this meaningful: a rebuild would hide a late update.
    QCOMPARE(m_memo->encodedRebuilds(), rebuilds);
}

// After Shift+Return at 4 the text holds a separator. Typing ж at 5 must cause exactly one
// rebuild. The two Backspaces remove the ж and then the separator; their rebuilds are not counted,
// because the count is read again after them.
void TestMemoMirror::lineSeparatorFallsBackUntilRemoved()
{
    m_memo->loadText(kTwoLines);
    QVERIFY(run({caret(4), keys("Shift+Return")}));
    int rebuilds = m_memo->encodedRebuilds();
    // While the text holds the separator every change encodes it whole.
    QVERIFY(run({type(QStringLiteral("ж"))}));
    QCOMPARE(m_memo->encodedRebuilds(), rebuilds + 1);
    QVERIFY(run({keys("Backspace"), keys("Backspace")}));
    rebuilds = m_memo->encodedRebuilds();
    // Gone, the text is ordinary again and typing edits the copy in place.
    QVERIFY(run({type(QStringLiteral("ж")), keys("Return"), keys("Backspace")}));
    QCOMPARE(m_memo->encodedRebuilds(), rebuilds);
}

// The fixed seed makes every run apply the same 4000 edits, so a failure can be repeated. The
// message lists the last eight steps.
void TestMemoMirror::randomEdits()
{
    QRandomGenerator random(20240611);
    const auto pick = [&random](const QStringList &from) { return from[random.bounded(int(from.size()))]; };
    const QStringList letters = {QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral("7"),
                                 QStringLiteral(" "), QStringLiteral("ж"), QStringLiteral("Ё"),
                                 QStringLiteral("ю"), QStringLiteral("."), QStringLiteral("€"),
                                 QStringLiteral("№"), QStringLiteral("ä"), QStringLiteral("\u00A0")};
    const QStringList pieces = {
        QStringLiteral("слово"), QStringLiteral("word"),   QStringLiteral("\r\n"),   QStringLiteral("\r"),
        QStringLiteral("\n"),    QStringLiteral("\u2029"), QStringLiteral("\u2028"), kEmoji,
        QStringLiteral("☺"),     QStringLiteral("ё"),      QStringLiteral(" ")};
    // Joins 0 to maxPieces pieces, since bounded(maxPieces + 1) includes maxPieces. When
    // lineSeparators is false, U+2028 pieces are dropped, so the text can come out shorter. The
    // starting text has no separator, so the run begins on the in-place path.
    const auto randomText = [&](int maxPieces, bool lineSeparators) {
        QString text;
        const int count = random.bounded(maxPieces + 1);
        for (int i = 0; i < count; ++i) {
            const QString piece = pick(pieces);
            if (lineSeparators || piece != QStringLiteral("\u2028"))
                text += piece;
        }
        return text;
    };
    // bounded(count + 1) − 1 ranges over −1 … count − 1. Both −1 and count − 1 end up at the end
    // through positionIn, so the end comes up a little more often.
    const auto randomPosition = [&] { return random.bounded(m_memo->document()->characterCount() + 1) - 1; };

    m_memo->loadText(randomText(30, false));
    constexpr int kEdits = 4000;
    int inPlace = 0;
    QStringList recent;
    for (int edit = 0; edit < kEdits; ++edit) {
        QList<Step> steps;
        // The bands are per mille: 300 type (1 in 100 of those is the emoji), 80 Return, 15
        // Shift+Return, 100 Backspace, 80 Del, 80 moves, 80 select-then-act, 50 paste, 50 undo, 30
        // redo, 20 load, 20 append, 10 clear, 15 select all and delete, 10 select all and type, 15
        // type at the start, 15 type at the end, 15 odd inserts and 15 two-change edits.
        const int roll = random.bounded(1000);
        if (roll < 300) {
            steps << type(random.bounded(100) == 0 ? kEmoji : pick(letters));
        } else if (roll < 380) {
            steps << keys("Return");
        } else if (roll < 395) {
            steps << keys("Shift+Return");
        } else if (roll < 495) {
            steps << keys("Backspace");
        } else if (roll < 575) {
            steps << keys("Del");
        } else if (roll < 655) {
            static const char *const moves[] = {"Home", "End",  "Ctrl+Home", "Ctrl+End",   "Up",
                                                "Down", "Left", "Right",     "Ctrl+Right", "Shift+Down"};
            // Half of the moves place the caret directly, and half use one of the ten navigation
            // keys, which bounded(10) covers.
            steps << (random.bounded(2) ? caret(randomPosition()) : keys(moves[random.bounded(10)]));
        } else if (roll < 735) {
            steps << select(randomPosition(), randomPosition());
            const int then = random.bounded(3);
            // After the selection, the edit types a letter, deletes with Backspace or pastes text
            // that may contain line separators, each with equal chance.
            steps << (then == 0 ? type(pick(letters)) : then == 1 ? keys("Backspace") : paste(randomText(6, true)));
        } else if (roll < 785) {
            // One paste in four, and below one load in five, may bring line separators in and so
            // force rebuilds.
            steps << paste(randomText(8, random.bounded(4) == 0));
        } else if (roll < 835) {
            steps << undo();
        } else if (roll < 865) {
            steps << redo();
        } else if (roll < 885) {
            steps << load(randomText(40, random.bounded(5) == 0));
        } else if (roll < 905) {
            steps << append(randomText(3, false));
        } else if (roll < 915) {
            steps << clear();
        } else if (roll < 930) {
            steps << keys("Ctrl+A, Del");
        } else if (roll < 940) {
            steps << keys("Ctrl+A") << type(pick(letters));
        } else if (roll < 955) {
            steps << keys("Ctrl+Home") << type(pick(letters));
        } else if (roll < 970) {
            steps << keys("Ctrl+End") << type(pick(letters));
        } else if (roll < 985) {
            static const QStringList odd = {QString(QChar(0)), QStringLiteral("\r"), QStringLiteral("a\r\nb"),
                                            kEmoji.left(1), kEmoji.right(1)};
            steps << insert(pick(odd));
        } else {
            // Two changes with no read between: the copy must follow both.
            steps << type(pick(letters)) << keys("Return");
        }
        // An edit counts as in place only if none of its steps caused a rebuild.
        const int rebuilds = m_memo->encodedRebuilds();
        // The copy is checked only after an edit's last step, so multi-step edits test that it
        // follows several changes made with no read in between.
        for (int i = 0; i < steps.size(); ++i) {
            apply(*m_memo, steps[i]);
            recent << describe(steps[i]);
            // Only the last eight step labels are kept for the failure message.
            if (recent.size() > 8)
                recent.removeFirst();
            if (i + 1 < steps.size())
                continue;
            const QString fault = mirrorFault(*m_memo);
            QVERIFY2(fault.isEmpty(),
                     qPrintable(
                         QStringLiteral("edit %1 (%2): %3").arg(edit).arg(recent.join(QStringLiteral(" | ")), fault)));
        }
        if (m_memo->encodedRebuilds() == rebuilds)
            ++inPlace;
    }
    qInfo("%d of %d edits updated the copy in place", inPlace, kEdits);
    // The run has to exercise the in-place path, not only whole rebuilds.
    QVERIFY2(inPlace > kEdits / 3, qPrintable(QString::number(inPlace)));
}

void TestMemoMirror::loadLineFile_data()
{
    // Starting with insertPlainText puts the text in place without going through loadText, so the
    // load under test is the first one the memo sees.
    QTest::addColumn<QString>("before"); // put in with insertPlainText, which no filter sees
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("changes");

    QTest::newRow("same text, CR LF") << "a\nb" << QByteArray("a\r\nb") << "a\nb" << false;
    QTest::newRow("same text, lone LF") << "a\nb\n" << QByteArray("a\nb\n") << "a\nb\n" << false;
    QTest::newRow("same text, lone CR") << "a\n\nb" << QByteArray("a\r\rb") << "a\n\nb" << false;
    // The text ends at the zero byte, so "ab\0cd" reads as "ab" and matches.
    QTest::newRow("same text up to a zero byte") << "ab" << QByteArray("ab\0cd", 5) << "ab" << false;
    QTest::newRow("same text, a line separator on screen") << "a\u2028b" << QByteArray("a\r\nb") << "a\nb" << false;
    QTest::newRow("other text") << "a" << QByteArray("b\r\nc") << "b\nc" << true;
    QTest::newRow("other text, lone breaks") << "a" << QByteArray("b\nc\rd\n\re") << "b\nc\nd\n\ne" << true;
    QTest::newRow("high bytes") << "" << QByteArray("\xcf\xf0\x98\xff") << "Пр\u0098я" << true;
    // '?' in the file and a character the code page lacks on screen encode alike, but
    // are different texts.
    QTest::newRow("foreign character on screen") << "a\u4e2d" << QByteArray("a?") << "a?" << true;
    // An empty file still replaces "x" and emits changed().
    QTest::newRow("empty file") << "x" << QByteArray() << "" << true;
}

void TestMemoMirror::loadLineFile()
{
    QFETCH(QString, before);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, after);
    QFETCH(bool, changes);

    // The memo is empty here, so the inserted text becomes its whole content.
    m_memo->insertPlainText(before);
    QSignalSpy changed(m_memo.get(), &widgets::Memo::changed);
    m_memo->loadLineFile(bytes);
    QCOMPARE(m_memo->text(), after);
    // changed() must fire once when the text differs and not at all when the bytes match.
    QCOMPARE(changed.count(), changes ? 1 : 0);
    QCOMPARE(mirrorFault(*m_memo), QString());

    // A text that came with the load is not encoded again, neither when asked for nor by
    // the first keys typed into it.
    const int rebuilds = m_memo->encodedRebuilds();
    QVERIFY(run({caret(1), type(QStringLiteral("ж")), keys("Return"), keys("Backspace")}));
    // When the text changed, the file's bytes became the copy, so neither the read nor the first
    // typing may encode again. For unchanged rows rebuilds are not checked.
    if (changes)
        QCOMPARE(m_memo->encodedRebuilds(), rebuilds);
}

void TestMemoMirror::capacityOfLoads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The encoded bytes are measured. For example, "a\nb\nc\nd\ne\n" is 10 bytes in the file, but
    // each lone LF becomes CR LF, giving 5 + 5 × 2 = 15 bytes, over the limit.
    QTest::addColumn<bool>("fits"); // in a memo of 10 bytes and lines of 8 characters

    QTest::newRow("at the limit") << QByteArray("0123\r\n6789") << true;
    QTest::newRow("at the limit with breaks") << QByteArray("012\r\n56\r\n9") << true;
    QTest::newRow("longest line at its limit") << QByteArray("01234567\r\n") << true;
    QTest::newRow("one byte over") << QByteArray("0123\r\n6789a") << false;
    QTest::newRow("a line one character too long") << QByteArray("a\r\n012345678") << false;
    QTest::newRow("lone breaks that grow past it") << QByteArray("a\nb\nc\nd\ne\n") << false;
    // The file's size is judged before anything is read.
    QTest::newRow("over the limit before a zero byte") << QByteArray("0123\0\0\0\0\0\0\0", 11) << false;
}

// Writes the bytes to a temporary file and loads it through PageFile. A refusal must throw
// platform::Error with the message below and leave the memo's text, signal count and copy as they
// were. A fitting load must round-trip to exactly the file's bytes.
void TestMemoMirror::capacityOfLoads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fits);

    RecordingDesktop desktop;
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("note.mvk"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    m_memo->setCapacity(10);
    m_memo->setLineCapacity(8);
    // "as it was" has 9 characters, within the capacity of 10, so this starting text is itself
    // accepted.
    m_memo->loadText(QStringLiteral("as it was"));
    QSignalSpy changed(m_memo.get(), &widgets::Memo::changed);
    QString error;
    try {
        const widgets::PageServices services;
        widgets::PageFile(services, name).load(m_memo.get());
    } catch (const platform::Error &e) {
        error = e.message();
    }
    if (fits) {
        QCOMPARE(error, QString());
        QCOMPARE(text::lineFileBytes(m_memo->text()), bytes);
        QCOMPARE(changed.count(), 1);
    } else {
        QCOMPARE(error, QStringLiteral("Text exceeds memo capacity"));
        QCOMPARE(m_memo->text(), QStringLiteral("as it was"));
        QCOMPARE(changed.count(), 0);
    }
    QCOMPARE(mirrorFault(*m_memo), QString());
}

// Each row sets a byte capacity and a line capacity. A refused edit leaves the text as it was and
// reports one desktop error.
void TestMemoMirror::capacityOfEdits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("lineCapacity");

    const QString nine = QStringLiteral("012345678");
    const QString ten = QStringLiteral("0123456789");
    // The row expects ж to take just one of the ten, so nine + ж is exactly at the limit.
    QTest::newRow("typing up to the limit")
        << nine << QList<Step>{type(QStringLiteral("ж"))} << nine + u'ж' << false << 10 << 100;
    QTest::newRow("typing past it") << ten << QList<Step>{type(QStringLiteral("x"))} << ten << true << 10 << 100;
    // Return adds a CR LF, that is 9 + 2 = 11 bytes, so it is refused.
    QTest::newRow("a new line past it") << nine << QList<Step>{keys("Return")} << nine << true << 10 << 100;
    QTest::newRow("typing over a selection") << ten << QList<Step>{select(0, 2), type(QStringLiteral("x"))}
                                             << QStringLiteral("x23456789") << false << 10 << 100;
    QTest::newRow("deleting at the limit") << ten << QList<Step>{keys("Backspace")} << nine << false << 10 << 100;
    QTest::newRow("paste that fits") << QStringLiteral("0123") << QList<Step>{paste(QStringLiteral("ab\ncd"))}
                                     << QStringLiteral("0123ab\ncd") << false << 10 << 100;
    QTest::newRow("paste past it") << QStringLiteral("01234567") << QList<Step>{paste(QStringLiteral("abc"))}
                                   << QStringLiteral("01234567") << true << 10 << 100;
    // "a\nb" has three characters, which would make 10, but its break encodes as two bytes: 7 + 1
    // + 2 + 1 = 11, refused.
    QTest::newRow("paste whose break passes it")
        << QStringLiteral("0123456") << QList<Step>{paste(QStringLiteral("a\nb"))} << QStringLiteral("0123456") << true
        << 10 << 100;
    // 10 − 3 + 3 = 10 bytes, exactly at the limit.
    QTest::newRow("paste over a selection") << ten << QList<Step>{select(0, 3), paste(QStringLiteral("abc"))}
                                            << QStringLiteral("abc3456789") << false << 10 << 100;

    // Lines of at most 5 characters in a memo of ample size.
    const auto lines = [](const char *name, const QString &text, const QList<Step> &steps, const QString &after,
                          bool refused) { QTest::newRow(name) << text << steps << after << refused << 1000 << 5; };
    lines("typing up to a line's limit", QStringLiteral("abcd\nxy"), {caret(4), type(QStringLiteral("e"))},
          QStringLiteral("abcde\nxy"), false);
    lines("typing past a line's limit", QStringLiteral("abcde\nxy"), {caret(5), type(QStringLiteral("f"))},
          QStringLiteral("abcde\nxy"), true);
    // This row has no caret step, so the z is typed at the end where capacityOfEdits puts the
    // cursor, lengthening "xy" to three characters.
    lines("typing into a shorter line", QStringLiteral("abcde\nxy"), {type(QStringLiteral("z"))},
          QStringLiteral("abcde\nxyz"), false);
    // Joining "abc" and "xyz" would make a line of 6 characters, one over the limit of 5.
    lines("Backspace joining lines past the limit", QStringLiteral("abc\nxyz"), {caret(4), keys("Backspace")},
          QStringLiteral("abc\nxyz"), true);
    lines("Delete joining lines within it", QStringLiteral("ab\nxy"), {caret(2), keys("Del")}, QStringLiteral("abxy"),
          false);
    lines("paste of a long line", QStringLiteral("ab\ncd"), {caret(2), paste(QStringLiteral("1234"))},
          QStringLiteral("ab\ncd"), true);
    // Inserted at the end of "ab", the lines become "ab123", "45" and "cd", all within 5.
    lines("paste of lines that fit", QStringLiteral("ab\ncd"), {caret(2), paste(QStringLiteral("123\n45"))},
          QStringLiteral("ab123\n45\ncd"), false);
    lines("a new line splits a full line", QStringLiteral("abcde"), {caret(2), keys("Return")},
          QStringLiteral("ab\ncde"), false);
}

// The cursor starts at the end of the loaded text, so rows without a caret or selection step act
// there. run() checks the copy after each step, including refused ones. The refusal is expected as
// one error recorded by the desktop, not as a changed text.
void TestMemoMirror::capacityOfEdits()
{
    QFETCH(QString, text);
    QFETCH(QList<Step>, steps);
    QFETCH(QString, after);
    QFETCH(bool, refused);
    QFETCH(int, capacity);
    QFETCH(int, lineCapacity);

    RecordingDesktop desktop;
    m_memo->setCapacity(capacity);
    m_memo->setLineCapacity(lineCapacity);
    m_memo->loadText(text);
    m_memo->moveCursor(QTextCursor::End);
    QVERIFY(run(steps));
    QCOMPARE(m_memo->text(), after);
    QCOMPARE(desktop.errors, refused ? QStringList{QStringLiteral("Text exceeds memo capacity.")} : QStringList());
}

// QTEST_MAIN creates the application the widgets and clipboard need. The .moc include is required
// because the Q_OBJECT test class is defined in this .cpp file.
QTEST_MAIN(TestMemoMirror)
#include "tst_memo_mirror.moc"
