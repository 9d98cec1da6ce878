// Finding text: which matches a query finds under each option, what replace all makes of
// a text, and the lines the search across all notes lists. Plain logic, no widgets.

#include "text/find.h"

#include <QTest>

using namespace text;

using Positions = QList<qsizetype>;

class FindTest : public QObject {
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void foldedTextKeepsPositions();
    void replaceAll_data();
    void replaceAll();
    void hits();
    void hitsStopAtLimit();
};

void FindTest::matches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<Positions>("expected");

    QTest::newRow("empty query finds nothing") << u"abc"_qs << QString() << false << false << Positions{};
    QTest::newRow("empty text") << QString() << u"a"_qs << false << false << Positions{};
    QTest::newRow("Latin case ignored") << u"Cat cat CAT"_qs << u"cAt"_qs << false << false << Positions{0, 4, 8};
    QTest::newRow("Cyrillic case ignored") << u"Мир МИР мир"_qs << u"мИр"_qs << false << false << Positions{0, 4, 8};
    QTest::newRow("ё finds е and ё") << u"елка ёлка Ёлка Елка"_qs << u"ёлка"_qs << false << false
                                     << Positions{0, 5, 10, 15};
    QTest::newRow("е finds ё") << u"всё все"_qs << u"все"_qs << false << false << Positions{0, 4};
    QTest::newRow("exact letters: case counts") << u"Мир мир"_qs << u"мир"_qs << true << false << Positions{4};
    QTest::newRow("exact letters: ё counts") << u"ёлка елка"_qs << u"ёлка"_qs << true << false << Positions{0};
    QTest::newRow("part of a word") << u"кот котёнок"_qs << u"кот"_qs << false << false << Positions{0, 4};
    // In "кот котёнок скот кот." the query also occurs at 4 and 13, inside longer words; only 0
    // and 17 stand alone, and the '.' after the last one ends that word as well as a space would.
    QTest::newRow("whole word skips part of a word")
        << u"кот котёнок скот кот."_qs << u"кот"_qs << false << true << Positions{0, 17};
    // Trace: the 'a' at 0 is followed by '1' and the one at 5 by '_', so both are parts of words;
    // only 3 and 8 have non-word characters or the text's end on both sides.
    QTest::newRow("whole word: digits and _ are word characters")
        << u"a1 a a_ a"_qs << u"a"_qs << false << true << Positions{3, 8};
    // The query begins with '.', so the 'x' before position 1 does not reject it: a neighbour is
    // checked only at an edge where the query itself has a word character.
    QTest::newRow("whole word: query edge without a word character")
        << u"x.y .y"_qs << u".y"_qs << false << true << Positions{1, 4};
    QTest::newRow("match at the end") << u"начало и конец"_qs << u"КОНЕЦ"_qs << false << false << Positions{9};
    QTest::newRow("whole word at the end") << u"a конец"_qs << u"конец"_qs << false << true << Positions{2};
    // After a match the scan resumes at its end, so "аа" in "аааа" gives 0 and 2, never 1 or 3.
    QTest::newRow("matches do not overlap") << u"аааа"_qs << u"аа"_qs << false << false << Positions{0, 2};
    // The candidate at 0 fails as a whole word because another 'а' follows; the search must go on
    // past that miss and still find the stand-alone pair at 4.
    QTest::newRow("a whole-word miss does not hide the next match")
        << u"ааа аа"_qs << u"аа"_qs << false << true << Positions{4};
    // The separator sits at index 5, so the second word starts at 6; it must count as a non-word
    // character for both hits to pass.
    QTest::newRow("paragraph separator ends a word")
        << u"слово\u2029слово"_qs << u"слово"_qs << false << true << Positions{0, 6};
    // The texts are equal, yet a query holding '\n' gives no positions at all.
    QTest::newRow("query with a line break finds nothing") << u"a\nb"_qs << u"a\nb"_qs << false << false << Positions{};
    QTest::newRow("a sign that folds to a Latin letter")
        << u"\u212A and k"_qs << u"K"_qs << false << false << Positions{0, 6};
    QTest::newRow("no match") << u"abc"_qs << u"abd"_qs << false << false << Positions{};
}

void FindTest::matches()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(bool, exact);
    QFETCH(bool, wholeWord);
    QFETCH(Positions, expected);

    // Aggregate order matters: the first field is exact, the second wholeWord.
    const FindOptions options{exact, wholeWord};
    // A text searched once (no folded copy: the search across notes)...
    QCOMPARE(findAll(text, query, options), expected);
    // ...and a text searched again and again (the bar while the user types) find the same.
    const FindText kept(text);
    // The second identical call checks that a kept FindText leaves nothing from one search that
    // changes the next.
    QCOMPARE(kept.findAll(query, options), expected);
    QCOMPARE(kept.findAll(query, options), expected);
}

void FindTest::foldedTextKeepsPositions()
{
    const QString text = u"ЁЖ Ёлка ÀÉ Ω z"_qs;
    const QString folded = foldedForFind(text);
    QCOMPARE(folded, u"еж елка àé ω z"_qs);
    // Folding maps each code unit to one code unit, so an index found in the folded copy points at
    // the same character in the original text.
    QCOMPARE(folded.size(), text.size());
}

void FindTest::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");

    // Ignoring case and ё, "ёж" matches at 0 and 5; each is replaced by the four-letter word, so
    // the text grows by 2 per match.
    QTest::newRow("longer replacement") << u"Ёж и еж"_qs << u"ёж"_qs << u"ёжик"_qs << false << u"ёжик и ёжик"_qs << 2;
    QTest::newRow("shorter replacement") << u"один два один"_qs << u"один"_qs << u"1"_qs << false << u"1 два 1"_qs << 2;
    QTest::newRow("empty replacement deletes") << u"a-b-c"_qs << u"-"_qs << QString() << false << u"abc"_qs << 2;
    QTest::newRow("whole words only") << u"кот котёнок кот"_qs << u"кот"_qs << u"пёс"_qs << true
                                      << u"пёс котёнок пёс"_qs << 2;
    // Both positions, 0 and 1, are found before anything is replaced, so the inserted "аа" is
    // never searched and the count stays 2.
    QTest::newRow("replacement holding the query is not searched again")
        << u"аа"_qs << u"а"_qs << u"аа"_qs << false << u"аааа"_qs << 2;
    QTest::newRow("nothing found, text unchanged") << u"abc"_qs << u"x"_qs << u"y"_qs << false << u"abc"_qs << 0;
}

void FindTest::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QString, replacement);
    QFETCH(bool, wholeWord);
    QFETCH(QString, expected);
    QFETCH(int, count);

    // Matching ignores case here; since folding keeps lengths, every match spans exactly
    // query.size() characters, which is the one length replaceAll is given.
    const Positions matches = findAll(text, query, {false, wholeWord});
    // Qualified because inside this slot the bare name would find the member FindTest::replaceAll.
    const Replaced result = text::replaceAll(text, matches, query.size(), replacement);
    QCOMPARE(result.text, expected);
    // QCOMPARE needs both sides of one type, hence the cast of the int column.
    QCOMPARE(result.count, qsizetype(count));
}

void FindTest::hits()
{
    // Lines break at '\n' (a file's text) and at the document's separators (a memo's).
    const QString text = u"первая строка\nвторая СЛОВО\u2029третья\u2028слово и слово"_qs;
    const Positions matches = findAll(text, u"слово"_qs, {});
    QCOMPARE(matches.size(), 3);
    // The limit of 100 is well above the three matches, so none is dropped.
    const QList<FindHit> found = findHits(text, matches, 100);
    QCOMPARE(found.size(), 3);

    // Lines count from 1 and a new one starts after each '\n', U+2029 and U+2028, so the text
    // holds four lines and "СЛОВО" is on the second.
    QCOMPARE(found[0].line, qsizetype(2));
    QCOMPARE(text.mid(found[0].lineStart, found[0].lineLength), u"вторая СЛОВО"_qs);
    QCOMPARE(found[0].position, matches[0]);

    QCOMPARE(found[1].line, qsizetype(4));
    QCOMPARE(text.mid(found[1].lineStart, found[1].lineLength), u"слово и слово"_qs);
    QCOMPARE(found[2].line, qsizetype(4));
    // Two hits on one line share its start; the offset 8 is the length of "слово и " before the
    // second hit.
    QCOMPARE(found[2].lineStart, found[1].lineStart);
    QCOMPARE(found[2].position - found[2].lineStart, qsizetype(8));
}

void FindTest::hitsStopAtLimit()
{
    const QString text = u"a\na\na\na"_qs;
    // With a limit of 2 only the first two matches, in text order, become hits.
    const QList<FindHit> found = findHits(text, findAll(text, u"a"_qs, {}), 2);
    QCOMPARE(found.size(), 2);
    QCOMPARE(found[1].line, qsizetype(2));
}

// Runs without a GUI application; the .moc include is needed because FindTest is declared with
// Q_OBJECT in this .cpp file.
QTEST_GUILESS_MAIN(FindTest)
#include "tst_find_text.moc"
