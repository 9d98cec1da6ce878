// The find bar on a memo as the user drives it: typing searches, every match is marked and
// the current one selected, Enter/F3 and Shift+Enter/Shift+F3 step with wrap-around, Escape
// gives the memo its focus back. Finding never changes the text (no change signal, nothing
// to undo); a replace is one change and one undo step, replace all included; a read-only
// memo gets no replace, and a replace past the memo's capacity is refused.

#include "support/recording_desktop.h"
#include "widgets/find_bar.h"
#include "widgets/memo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <memory>

using widgets::FindBar;
using widgets::Memo;
using Positions = QList<qsizetype>;

namespace {

// A page holding one memo in a column, as the text pages lay theirs out.
struct Page {
    // Builds a shown, activated top-level page whose column layout holds one memo loaded with the
    // text. The width sets where long lines wrap, and showing and activating the page let the
    // focus tests see real focus changes.
    explicit Page(const QString &text, int width = 320)
    {
        widget.setObjectName(QStringLiteral("page"));
        auto *column = new QVBoxLayout(&widget);
        memo = new Memo(&widget);
        memo->setObjectName(QStringLiteral("memo"));
        column->addWidget(memo);
        memo->loadText(text);
        widget.resize(width, 240);
        widget.show();
        widget.activateWindow();
    }
    // Looks the query field up by the bar's object name plus _query, the same naming the other
    // child lookups in this file use. A miss returns null.
    QLineEdit *field(FindBar *bar) const
    {
        return bar->findChild<QLineEdit *>(bar->objectName() + QStringLiteral("_query"));
    }

    // Owns the memo through Qt parenting; the memo pointer below doesn't own it.
    QWidget widget;
    Memo *memo = nullptr;
};

// Types text into a box key by key (QTest::keyClicks types only Latin-1).
void typeInto(QWidget *box, const QString &text)
{
    // The key code comes from the upper-cased character, while the event text carries the
    // character itself, which is what the field inserts.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// The positions of the marks the memo draws, in order.
Positions marked(const Memo &memo)
{
    // Collects the start of each extra selection in the memo's list order, for comparison with the
    // bar's match positions.
    Positions positions;
    for (const QTextEdit::ExtraSelection &mark : memo.extraSelections())
        positions.append(mark.cursor.selectionStart());
    return positions;
}

} // namespace

class FindBarTest : public QObject {
    Q_OBJECT

private slots:
    void typingFinds_data();
    void typingFinds();
    void matchAcrossSoftWrap();
    void stepsWrapAround();
    void escapeReturnsFocusWithMatch();
    void opensWithSelectionOrLastQuery();
    void searchesFromTheCursor();
    void notFoundTurnsFieldReddish();
    void replaceOneIsOneChange();
    void replaceAllIsOneChangeAndOneUndoStep();
    void readOnlyMemoGetsNoReplace();
    void replacePastCapacityIsRefused();
    void editsWhileOpenFindAgain();
    void boxWithoutLayoutGivesUpItsBottom();
};

void FindBarTest::typingFinds_data()
{
    // Each row gives the memo text, the query, the exact and whole-word boxes, the expected match
    // starts and the status after typing.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<Positions>("expected");
    QTest::addColumn<QString>("status");

    // Case is ignored in Cyrillic. In this text the three words start at 0, 6 and 10, with the
    // line break counting as one character. The status reads current of total.
    QTest::newRow("Cyrillic case") << u"Мир и МИР\nмир"_qs << u"мИР"_qs << false << false << Positions{0, 6, 10}
                                   << u"1 из 3"_qs;
    // Without exact matching, ё and е are the same letter and case is ignored, giving matches at 0
    // and 6.
    QTest::newRow("ё and е alike") << u"ёлка, Елка"_qs << u"елка"_qs << false << false << Positions{0, 6}
                                   << u"1 из 2"_qs;
    // Exact matching separates both case and ё/е, leaving only the third word, at 12.
    QTest::newRow("exact letters") << u"ёлка, Елка, елка"_qs << u"елка"_qs << true << false << Positions{12}
                                   << u"1 из 1"_qs;
    // Whole word drops котёнок, leaving кот at 0 and 12.
    QTest::newRow("whole word") << u"кот котёнок кот"_qs << u"кот"_qs << false << true << Positions{0, 12}
                                << u"1 из 2"_qs;
    // A match that ends the text is found: строка starts at 14, after the line break at 6.
    QTest::newRow("match at the end") << u"первая\nвторая строка"_qs << u"СТРОКА"_qs << false << false << Positions{14}
                                      << u"1 из 1"_qs;
    // An empty query finds nothing and shows no status at all, unlike a query with no match.
    QTest::newRow("empty query") << u"текст"_qs << QString() << false << false << Positions{} << QString();
    QTest::newRow("nothing") << u"текст"_qs << u"слово"_qs << false << false << Positions{} << u"Не найдено"_qs;
}

void FindBarTest::typingFinds()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(bool, exact);
    QFETCH(bool, wholeWord);
    QFETCH(Positions, expected);
    QFETCH(QString, status);

    Page page(text);
    QSignalSpy changes(page.memo, &Memo::changed);
    // Each memo has its own bar, as opensWithSelectionOrLastQuery checks.
    FindBar *bar = FindBar::of(page.memo);
    bar->openFind();
    // The options are set through the check boxes, found by the bar's name plus a suffix, as a
    // user would tick them.
    bar->findChild<QCheckBox *>(bar->objectName() + QStringLiteral("_exact"))->setChecked(exact);
    bar->findChild<QCheckBox *>(bar->objectName() + QStringLiteral("_whole_word"))->setChecked(wholeWord);
    // The field opens with the last search, selected: the user clears it and types.
    QTest::keyClick(page.field(bar), Qt::Key_Backspace);
    QVERIFY(page.field(bar)->text().isEmpty());
    typeInto(page.field(bar), query);

    // The bar's match list, the marks drawn in the memo and the memo's selection must all agree.
    QCOMPARE(bar->matches(), expected);
    QCOMPARE(bar->statusText(), status);
    QCOMPARE(marked(*page.memo), expected);
    if (!expected.isEmpty()) {
        // The first match is selected in the memo and spans the query's length.
        const QTextCursor selection = page.memo->textCursor();
        QCOMPARE(selection.selectionStart(), expected.first());
        QCOMPARE(selection.selectionEnd(), expected.first() + query.size());
    }
    // Finding is no change of the text.
    QCOMPARE(changes.count(), 0);
    // Finding adds nothing to the undo stack and emits no change, so the memo stays unmodified
    // after a search.
    QVERIFY(!page.memo->document()->isUndoAvailable());
    QCOMPARE(page.memo->text(), text);
}

void FindBarTest::matchAcrossSoftWrap()
{
    // A narrow memo wraps a line of words; the query is two words the wrap puts on two
    // screen lines, with no break between them in the text.
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words.append(u"слово"_qs + QString::number(i));
    const QString text = words.join(u' ');
    Page page(text, 150);
    // Lets the page lay itself out at width 150 before the block's lines are counted.
    QApplication::processEvents();
    const QTextLayout *layout = page.memo->document()->firstBlock().layout();
    // The test means nothing unless the line really wraps.
    QVERIFY(layout->lineCount() > 1);
    int start = -1;
    QString pair;
    // Looks for the first pair of neighbouring words that the layout splits over two screen lines.
    for (int i = 0; i + 1 < words.size() && start < 0; ++i) {
        const int at = int(text.indexOf(words[i] + u' ' + words[i + 1]));
        // end is the second word's last character. For слово0 слово1 at 0, 6 + 6 gives 12, the
        // index of the final 1.
        const int end = at + int(words[i].size() + words[i + 1].size());
        if (layout->lineForTextPosition(at).lineNumber() != layout->lineForTextPosition(end).lineNumber()) {
            start = at;
            pair = words[i] + u' ' + words[i + 1];
        }
    }
    QVERIFY(start >= 0);

    FindBar *bar = FindBar::of(page.memo);
    bar->openFind();
    // An upper-case query, set directly with the default options, must still match across the soft
    // wrap.
    bar->setQuery(pair.toUpper());
    QCOMPARE(bar->matches(), Positions{start});
    // The selection holds the text as it is, with no separator where the screen line breaks.
    QCOMPARE(page.memo->textCursor().selectedText(), pair);
}

void FindBarTest::stepsWrapAround()
{
    // да stands at 0, 7 and 14.
    Page page(u"да нет да нет да"_qs);
    FindBar *bar = FindBar::of(page.memo);
    bar->openFind();
    typeInto(page.field(bar), u"да"_qs);
    QCOMPARE(bar->statusText(), u"1 из 3"_qs);

    // Enter moves to the next match, at 7.
    QTest::keyClick(page.field(bar), Qt::Key_Return);
    QCOMPARE(bar->statusText(), u"2 из 3"_qs);
    QCOMPARE(page.memo->textCursor().selectionStart(), 7);
    // F3 steps forward just as Enter does.
    QTest::keyClick(page.field(bar), Qt::Key_F3);
    QCOMPARE(bar->statusText(), u"3 из 3"_qs);
    // There is no wrap note while stepping inside the text.
    QVERIFY(bar->wrapText().isEmpty());
    // Stepping past the last match wraps to the first and says the search started from the
    // beginning.
    QTest::keyClick(page.field(bar), Qt::Key_F3);
    QCOMPARE(bar->statusText(), u"1 из 3"_qs);
    QCOMPARE(bar->wrapText(), u"С начала"_qs);
    // Shift+Enter from the first match wraps back to the last and says the search came from the
    // end.
    QTest::keyClick(page.field(bar), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(bar->statusText(), u"3 из 3"_qs);
    QCOMPARE(bar->wrapText(), u"С конца"_qs);
    QTest::keyClick(page.field(bar), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(bar->statusText(), u"2 из 3"_qs);
    QCOMPARE(page.memo->textCursor().selectionStart(), 7);
    // The current match is marked apart from the others.
    const QList<QTextEdit::ExtraSelection> marks = page.memo->extraSelections();
    QCOMPARE(marks.size(), 3);
    // Mark 1 is the current match, at 7, and its background differs from mark 0's.
    QVERIFY(marks[1].format.background() != marks[0].format.background());
}

void FindBarTest::escapeReturnsFocusWithMatch()
{
    Page page(u"один два три"_qs);
    // The focus checks need the window to be active first.
    QVERIFY(QTest::qWaitForWindowActive(&page.widget));
    QSignalSpy changes(page.memo, &Memo::changed);
    FindBar *bar = FindBar::of(page.memo);
    bar->openFind();
    // Focus moves through events, so the check retries until the field has it.
    QTRY_VERIFY(page.field(bar)->hasFocus());
    typeInto(page.field(bar), u"два"_qs);
    QTest::keyClick(page.field(bar), Qt::Key_Escape);

    // Escape hides the bar and hands focus back. The match stays selected, every mark is removed,
    // and the text is untouched.
    QVERIFY(bar->isHidden());
    QTRY_VERIFY(page.memo->hasFocus());
    QCOMPARE(page.memo->textCursor().selectedText(), u"два"_qs);
    QVERIFY(page.memo->extraSelections().isEmpty());
    QCOMPARE(changes.count(), 0);
    QCOMPARE(page.memo->text(), u"один два три"_qs);
}

void FindBarTest::opensWithSelectionOrLastQuery()
{
    Page page(u"красный синий красный"_qs);
    QTextCursor cursor = page.memo->textCursor();
    // Selects 8 to 13, the word синий, before the bar opens.
    cursor.setPosition(8);
    cursor.setPosition(13, QTextCursor::KeepAnchor);
    page.memo->setTextCursor(cursor);
    FindBar *bar = FindBar::of(page.memo);
    bar->openFind();
    // The selection becomes the query and is selected in the field, so typing replaces it.
    QCOMPARE(bar->query(), u"синий"_qs);
    QCOMPARE(page.field(bar)->selectedText(), u"синий"_qs);
    bar->closeBar();

    // Another memo's bar, with nothing selected, starts with the last search.
    Page other(u"синий"_qs);
    FindBar *otherBar = FindBar::of(other.memo);
    // A second memo gets a bar of its own.
    QVERIFY(otherBar != bar);
    otherBar->openFind();
    // Its query starts from the last search made in any bar and is searched at once.
    QCOMPARE(otherBar->query(), u"синий"_qs);
    QCOMPARE(otherBar->statusText(), u"1 из 1"_qs);
    // A selection over a line break is no query.
    other.memo->loadText(u"a\nb"_qs);
    other.memo->selectAll();
    otherBar->openFind();
    QCOMPARE(otherBar->query(), u"синий"_qs);
}

void FindBarTest::searchesFromTheCursor()
{
    Page page(u"да нет да нет да"_qs);
    QTextCursor cursor = page.memo->textCursor();
    // Position 4 is inside нет, so the search starts there and finds the match at 7 first: number
    // two of three.
    cursor.setPosition(4);
    page.memo->setTextCursor(cursor);
    FindBar *bar = FindBar::of(page.memo);
    bar->openFind();
    typeInto(page.field(bar), u"да"_qs);
    QCOMPARE(bar->statusText(), u"2 из 3"_qs);
    // Typing on narrows from the same place.
    cursor.setPosition(15);
    page.memo->setTextCursor(cursor);
    bar->openFind();
    QCOMPARE(bar->statusText(), u"1 из 3"_qs);
    QCOMPARE(bar->wrapText(), u"С начала"_qs);
}

void FindBarTest::notFoundTurnsFieldReddish()
{
    Page page(u"текст"_qs);
    FindBar *bar = FindBar::of(page.memo);
    bar->openFind();
    // Backspace clears the last query, which opens selected in the field, so the field's normal
    // colour can be read.
    QTest::keyClick(page.field(bar), Qt::Key_Backspace);
    const QColor normal = page.field(bar)->palette().color(QPalette::Base);
    typeInto(page.field(bar), u"тексты"_qs);
    QCOMPARE(bar->statusText(), u"Не найдено"_qs);
    const QColor shown = page.field(bar)->palette().color(QPalette::Base);
    // With no match, the field's base colour changes to one where red outweighs green.
    QVERIFY(shown != normal);
    QVERIFY(shown.red() > shown.green());
    // Deleting the last letter leaves текст, which is found again, and the normal colour returns.
    QTest::keyClick(page.field(bar), Qt::Key_Backspace);
    QCOMPARE(bar->statusText(), u"1 из 1"_qs);
    QCOMPARE(page.field(bar)->palette().color(QPalette::Base), normal);
}

void FindBarTest::replaceOneIsOneChange()
{
    Page page(u"кот и кот"_qs);
    QSignalSpy changes(page.memo, &Memo::changed);
    FindBar *bar = FindBar::of(page.memo);
    // openReplace shows the replacement part, here on an editable memo.
    bar->openReplace();
    QVERIFY(bar->replaceShown());
    typeInto(page.field(bar), u"кот"_qs);
    typeInto(bar->findChild<QLineEdit *>(bar->objectName() + QStringLiteral("_replacement")), u"пёс"_qs);
    // Typing in either field changes nothing in the memo.
    QCOMPARE(changes.count(), 0);

    // The button replaces the current match, at 0.
    bar->findChild<QPushButton *>(bar->objectName() + QStringLiteral("_replace_one"))->click();
    QCOMPARE(page.memo->text(), u"пёс и кот"_qs);
    QCOMPARE(changes.count(), 1);
    // The next match is selected for the next replace.
    QCOMPARE(page.memo->textCursor().selectionStart(), 6);
    QCOMPARE(bar->statusText(), u"1 из 1"_qs);

    // One undo restores the text and leaves nothing more to undo, so the replace was a single step
    // and loading added none.
    page.memo->undo();
    QCOMPARE(page.memo->text(), u"кот и кот"_qs);
    QVERIFY(!page.memo->document()->isUndoAvailable());
}

void FindBarTest::replaceAllIsOneChangeAndOneUndoStep()
{
    const QString text = u"Ёж, еж\nи ёж. Ежевика"_qs;
    Page page(text);
    QSignalSpy changes(page.memo, &Memo::changed);
    FindBar *bar = FindBar::of(page.memo);
    bar->openReplace();
    // The options are set before the query. The result shows they ignore case and ё/е and match
    // whole words: Ёж, еж and ёж are replaced, but Ежевика is not.
    bar->setOptions({false, true});
    bar->setQuery(u"ёж"_qs);
    bar->findChild<QLineEdit *>(bar->objectName() + QStringLiteral("_replacement"))->setText(u"ёжик"_qs);
    bar->replaceAll();

    QCOMPARE(page.memo->text(), u"ёжик, ёжик\nи ёжик. Ежевика"_qs);
    QCOMPARE(changes.count(), 1);
    // After replace all, the status reports how many were replaced instead of a position.
    QCOMPARE(bar->statusText(), u"Заменено: 3"_qs);
    // The memo's encoded copy follows the one edit.
    QCOMPARE(page.memo->encodedText(), QByteArray("\xB8\xE6\xE8\xEA, \xB8\xE6\xE8\xEA\r\n\xE8 \xB8\xE6\xE8\xEA. "
                                                  "\xC5\xE6\xE5\xE2\xE8\xEA\xE0"));
    // One undo brings back all three words at once.
    page.memo->undo();
    QCOMPARE(page.memo->text(), text);
    QVERIFY(!page.memo->document()->isUndoAvailable());
}

void FindBarTest::readOnlyMemoGetsNoReplace()
{
    Page page(u"кот"_qs);
    page.memo->setReadOnly(true);
    FindBar *bar = FindBar::of(page.memo);
    bar->openReplace();
    // A read-only memo gets find but no replacement part.
    QVERIFY(!bar->replaceShown());
    bar->setQuery(u"кот"_qs);
    QCOMPARE(bar->statusText(), u"1 из 1"_qs);
    // Replace calls made directly still leave the text alone.
    bar->replaceAll();
    bar->replaceOne();
    QCOMPARE(page.memo->text(), u"кот"_qs);
}

void FindBarTest::replacePastCapacityIsRefused()
{
    // Its errors list receives the error messages raised while the test runs.
    RecordingDesktop desktop;
    Page page(u"a a a"_qs);
    // Capacity 7 against a 5-character text: replacing all three a with bb would reach 8. So
    // replace all is refused as a whole, and one error is recorded.
    page.memo->setCapacity(7);
    QSignalSpy changes(page.memo, &Memo::changed);
    FindBar *bar = FindBar::of(page.memo);
    bar->openReplace();
    bar->setQuery(u"a"_qs);
    bar->findChild<QLineEdit *>(bar->objectName() + QStringLiteral("_replacement"))->setText(u"bb"_qs);
    bar->findChild<QPushButton *>(bar->objectName() + QStringLiteral("_replace_all"))->click();
    QCOMPARE(page.memo->text(), u"a a a"_qs);
    QCOMPARE(desktop.errors, QStringList{u"Text exceeds memo capacity."_qs});
    // Two more bytes fit: each match is replaced until the text is full.
    bar->findChild<QPushButton *>(bar->objectName() + QStringLiteral("_replace_one"))->click();
    bar->findChild<QPushButton *>(bar->objectName() + QStringLiteral("_replace_one"))->click();
    QCOMPARE(page.memo->text(), u"bb bb a"_qs);
    // A third replace would make 8, so it is refused with a second error and the text stays.
    bar->findChild<QPushButton *>(bar->objectName() + QStringLiteral("_replace_one"))->click();
    QCOMPARE(page.memo->text(), u"bb bb a"_qs);
    QCOMPARE(desktop.errors.size(), 2);
    // Only the two accepted replaces count as changes.
    QCOMPARE(changes.count(), 2);
}

void FindBarTest::editsWhileOpenFindAgain()
{
    Page page(u"да нет"_qs);
    FindBar *bar = FindBar::of(page.memo);
    bar->openFind();
    bar->setQuery(u"да"_qs);
    QCOMPARE(bar->matches(), Positions{0});
    // Appends at the end as a user would type, while the bar stays open.
    QTextCursor cursor(page.memo->document());
    cursor.movePosition(QTextCursor::End);
    page.memo->setTextCursor(cursor);
    page.memo->insertPlainText(u" да"_qs);
    // The bar finds again after the edit, possibly later, so the check retries. The new да is at
    // 7.
    QTRY_COMPARE(bar->matches(), (Positions{0, 7}));
    // After an edit, the status gives only a count.
    QCOMPARE(bar->statusText(), u"Найдено: 2"_qs);
    QCOMPARE(marked(*page.memo), (Positions{0, 7}));
    // The user's typing kept its caret.
    QCOMPARE(page.memo->textCursor().position(), 9);
}

void FindBarTest::boxWithoutLayoutGivesUpItsBottom()
{
    // A parent with no layout. The memo is placed by hand from y 100 with height 200, so its
    // bottom row is 299.
    QWidget organizer;
    auto *memo = new Memo(&organizer);
    memo->setGeometry(0, 100, 300, 200);
    memo->loadText(u"строка"_qs);
    organizer.resize(300, 320);
    organizer.show();
    FindBar *bar = FindBar::of(memo);
    bar->openFind();
    QVERIFY(bar->isVisible());
    QCOMPARE(memo->geometry().top(), 100);
    // The bar takes the memo's bottom rows, ending at the memo's old bottom, 299.
    QCOMPARE(bar->geometry().bottom(), 299);
    // The memo keeps its top and shrinks to end right above the bar, which spans the memo's full
    // width.
    QCOMPARE(memo->geometry().bottom() + 1, bar->geometry().top());
    QCOMPARE(bar->width(), 300);
    bar->closeBar();
    // Closing gives the memo back its exact geometry.
    QCOMPARE(memo->geometry(), QRect(0, 100, 300, 200));
}

// QTEST_MAIN builds a full application object, which widgets need.
QTEST_MAIN(FindBarTest)
#include "tst_find_bar.moc"
