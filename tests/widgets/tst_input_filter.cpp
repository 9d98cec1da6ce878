// The input filter of the text boxes: what is pasted, typed or composed is what a line
// file can hold, so what the screen shows is what the next load shows. A zero character
// matters most: its byte would end the text at the next read and lose the rest.

#include "text/code_page_1251.h"
#include "text/line_format.h"
#include "widgets/cp1251_validator.h"
#include "widgets/key_router.h"
#include "widgets/memo.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

const QChar kZero(0);

// Widgets that take text the three ways a user gives it.
enum class Box { Memo, Edit };

QWidget *makeBox(Box box, QWidget *parent)
{
    if (box == Box::Memo)
        return new widgets::Memo(parent);
    auto *edit = new QLineEdit(parent);
    edit->setValidator(new widgets::Cp1251Validator(edit));
    return edit;
}

QString textOf(QWidget *box)
{
    if (auto *memo = qobject_cast<widgets::Memo *>(box))
        return memo->text();
    return static_cast<QLineEdit *>(box)->text();
}

} // namespace

class InputFilterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void filtered_data();
    void paste_data() { filtered_data(); }
    void paste();
    void typed_data() { filtered_data(); }
    void typed();
    void composed_data() { filtered_data(); }
    void composed();
    void tabLedKeyText();
    void memoSavesWholeText();

private:
    widgets::KeyRouter *m_router = nullptr;
};

void InputFilterTest::initTestCase()
{
    m_router = new widgets::KeyRouter(this);
    qApp->installEventFilter(m_router);
}

void InputFilterTest::cleanupTestCase() { qApp->removeEventFilter(m_router); }

void InputFilterTest::filtered_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    const struct {
        const char *name;
        QString input;
        QString expected;
    } cases[] = {
        {"zero character in the middle", u"pasted"_qs + kZero + u"hidden tail"_qs, u"pasted?hidden tail"_qs},
        {"zero characters at both ends", kZero + u"ab"_qs + kZero, u"?ab?"_qs},
        {"zero character after Cyrillic", u"ёж"_qs + kZero + u"ик"_qs, u"ёж?ик"_qs},
        {"emoji and a zero", u"a\U0001F600"_qs + kZero, u"a??"_qs},
        {"plain text untouched", u"Привет, world"_qs, u"Привет, world"_qs},
    };
    for (const auto &c : cases) {
        QTest::addRow("memo, %s", c.name) << int(Box::Memo) << c.input << c.expected;
        QTest::addRow("edit box, %s", c.name) << int(Box::Edit) << c.input << c.expected;
    }
}

void InputFilterTest::paste()
{
    QFETCH(int, box);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    QWidget window;
    QWidget *target = makeBox(Box(box), &window);
    QApplication::clipboard()->setText(input);
    QCOMPARE(QApplication::clipboard()->text(), input);
    if (auto *memo = qobject_cast<widgets::Memo *>(target))
        memo->paste();
    else
        static_cast<QLineEdit *>(target)->paste();
    QCOMPARE(textOf(target), expected);
}

void InputFilterTest::typed()
{
    // A key press whose text holds several characters (as an input method or a
    // keyboard macro may send) is inserted whole by the text box.
    QFETCH(int, box);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    if (input.front().unicode() < 0x20)
        QSKIP("A key text that starts with a control character types nothing");

    QWidget window;
    QWidget *target = makeBox(Box(box), &window);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, input);
    QCoreApplication::sendEvent(target, &press);
    QCOMPARE(textOf(target), expected);
}

void InputFilterTest::composed()
{
    QFETCH(int, box);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    QWidget window;
    QWidget *target = makeBox(Box(box), &window);
    QInputMethodEvent commit;
    commit.setCommitString(input);
    QCoreApplication::sendEvent(target, &commit);
    QCOMPARE(textOf(target), expected);
}

void InputFilterTest::tabLedKeyText()
{
    // The one control character a text box inserts together with the rest of the key's
    // text is a tab.
    widgets::Memo memo;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, u"\t"_qs + kZero + u"x"_qs);
    QCoreApplication::sendEvent(&memo, &press);
    QCOMPARE(memo.text(), u"\t?x"_qs);
}

void InputFilterTest::memoSavesWholeText()
{
    // The paste that lost a note's tail: the saved bytes hold no zero, and loading them
    // gives back everything on screen.
    widgets::Memo memo;
    memo.loadText(u"first line\n"_qs);
    QTextCursor cursor = memo.textCursor();
    cursor.movePosition(QTextCursor::End);
    memo.setTextCursor(cursor);
    QApplication::clipboard()->setText(u"pasted"_qs + kZero + u"hidden tail\nline two"_qs);
    memo.paste();

    const QString shown = memo.text();
    QCOMPARE(shown, u"first line\npasted?hidden tail\nline two"_qs);
    const QByteArray bytes = memo.encodedText();
    QVERIFY(!bytes.contains('\0'));
    QCOMPARE(bytes, text::lineFileBytes(memo.rawText()));
    QCOMPARE(text::lineFileText(bytes), shown);
}

QTEST_MAIN(InputFilterTest)
#include "tst_input_filter.moc"
