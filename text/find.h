#pragma once
// Finding text in the program's texts: plain logic under the find bar of every memo and
// the search across all notes. The search ignores case (Cyrillic too) and takes "ё" for
// "е" unless exact letters are asked for; a whole-word search skips matches that are part
// of a longer word. Folding keeps every character in its place (one UTF-16 unit for one),
// so a position in the folded text is the same position in the text, and in the document
// whose raw text it is.

#include <QList>
#include <QString>
#include <QStringView>

namespace text {

struct FindOptions {
    // Case and "ё" count: "Ёж" finds only "Ёж".
    bool exactLetters = false;
    // A match must not touch a letter, digit or '_' where the query itself starts or ends
    // with one.
    bool wholeWord = false;
};

// The character as the search compares it: lower case, "ё" as "е".
QChar foldForFind(QChar c);
// The text with every character folded; the same length as the text.
QString foldedForFind(QStringView text);
// Whether the character breaks a line: '\n', and the document's paragraph and line
// separators (U+2029, U+2028).
bool isFindLineBreak(QChar c);

// A text to search many times (a memo's text while the user types the query): its folded
// copy is made at the first search that needs it and kept.
class FindText {
public:
    explicit FindText(QString text = QString()) : m_text(std::move(text)) {}

    const QString &text() const { return m_text; }
    // The start of every match, left to right and not overlapping (each match length
    // query.size()); none for an empty query or a query that holds a line break.
    QList<qsizetype> findAll(QStringView query, FindOptions options) const;

private:
    const QString &prepared(FindOptions options) const;

    QString m_text;
    mutable QString m_folded;
    mutable bool m_hasFolded = false;
};

// The same on a text searched once (the search across notes): no folded copy is made.
QList<qsizetype> findAll(QStringView text, QStringView query, FindOptions options);

// The text with every match of query replaced, and how many there were: what "replace
// all" makes of a text, as one change.
struct Replaced {
    QString text;
    qsizetype count = 0;
};
Replaced replaceAll(QStringView text, const QList<qsizetype> &matches, qsizetype matchLength, QStringView replacement);

// A match as the list of the search across all notes shows it: its line (1 for the first)
// and that line's extent in the text.
struct FindHit {
    qsizetype position = 0;
    qsizetype line = 0;
    qsizetype lineStart = 0;
    qsizetype lineLength = 0;
};
// The hits of the matches (in order) of a text, at most limit of them; one pass over the
// text up to the last hit, however many there are.
QList<FindHit> findHits(QStringView text, const QList<qsizetype> &matches, qsizetype limit);

} // namespace text
