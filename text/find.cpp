#include "text/find.h"

#include <vector>

namespace text {
namespace {

constexpr char16_t kSmallYo = u'ё';
constexpr char16_t kCapitalYo = u'Ё';
constexpr char16_t kSmallYe = u'е';

// How much of a text searched once is looked at to choose the query's rarest character.
constexpr qsizetype kSampleLength = 1 << 16;

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

bool holdsLineBreak(QStringView text)
{
    for (const QChar c : text) {
        if (isFindLineBreak(c))
            return true;
    }
    return false;
}

} // namespace

QChar foldForFind(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 0x20)) : c;
    if (u == kSmallYo || u == kCapitalYo)
        return QChar(kSmallYe);
    // The Russian alphabet without a table look-up: most of a note's letters.
    if (u >= u'А' && u <= u'Я')
        return QChar(char16_t(u + 0x20));
    if (u >= u'а' && u <= u'я')
        return c;
    // One unit for one: the lower case of a lone surrogate is itself.
    return c.toLower();
}

QString foldedForFind(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    QChar *out = folded.data();
    for (const QChar c : text)
        *out++ = foldForFind(c);
    return folded;
}

bool isFindLineBreak(QChar c) { return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator; }

const QString &FindText::prepared(FindOptions options) const
{
    if (options.exactLetters)
        return m_text;
    if (!m_hasFolded) {
        m_folded = foldedForFind(m_text);
        m_hasFolded = true;
    }
    return m_folded;
}

QList<qsizetype> FindText::findAll(QStringView query, FindOptions options) const
{
    QList<qsizetype> matches;
    if (query.isEmpty() || holdsLineBreak(query))
        return matches;
    const QString &haystack = prepared(options);
    const QString needle = options.exactLetters ? query.toString() : foldedForFind(query);
    const qsizetype length = needle.size();
    // Word edges are checked only where the query has one: "кот" as a whole word is not
    // found in "котёнок", while " кот" needs no letter before its space.
    const bool checkStart = options.wholeWord && isWordChar(needle.front());
    const bool checkEnd = options.wholeWord && isWordChar(needle.back());
    const QStringView text(haystack);
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(needle, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        const bool startOk = !checkStart || at == 0 || !isWordChar(text[at - 1]);
        const bool endOk = !checkEnd || at + length == text.size() || !isWordChar(text[at + length]);
        if (startOk && endOk) {
            matches.append(at);
            from = at + length;
        } else {
            from = at + 1;
        }
    }
    return matches;
}

QList<qsizetype> findAll(QStringView text, QStringView query, FindOptions options)
{
    if (options.exactLetters)
        return FindText(text.toString()).findAll(query, options);
    QList<qsizetype> matches;
    if (query.isEmpty() || holdsLineBreak(query))
        return matches;
    // A text searched once is not folded whole (a pass as long as its decoding): the
    // places of the characters that fold to one of the query's (the one rarest in the
    // text's beginning) are found with the library's vectorised search, and only there is
    // the rest compared.
    const QString needle = foldedForFind(query);
    const qsizetype length = needle.size();
    std::vector<int> counts(0x10000, 0);
    for (const QChar c : text.left(kSampleLength))
        ++counts[foldForFind(c).unicode()];
    qsizetype anchor = 0;
    for (qsizetype j = 1; j < length; ++j) {
        if (counts[needle[j].unicode()] < counts[needle[anchor].unicode()])
            anchor = j;
    }
    QList<QChar> variants;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (foldForFind(QChar(char16_t(c))) == needle[anchor])
            variants.append(QChar(char16_t(c)));
    }
    const bool checkStart = options.wholeWord && isWordChar(needle.front());
    const bool checkEnd = options.wholeWord && isWordChar(needle.back());
    QList<qsizetype> next(variants.size(), -2);
    qsizetype from = 0;
    while (from + length <= text.size()) {
        // The leftmost place of any variant at or after the anchor of a match at `from`.
        qsizetype place = -1;
        for (qsizetype i = 0; i < variants.size(); ++i) {
            if (next[i] == -2 || (next[i] >= 0 && next[i] < from + anchor))
                next[i] = text.indexOf(variants[i], from + anchor);
            if (next[i] >= 0 && (place < 0 || next[i] < place))
                place = next[i];
        }
        const qsizetype at = place - anchor;
        if (place < 0 || at + length > text.size())
            break;
        bool found = true;
        for (qsizetype j = 0; j < length && found; ++j)
            found = j == anchor || foldForFind(text[at + j]) == needle[j];
        found = found && (!checkStart || at == 0 || !isWordChar(text[at - 1]))
                && (!checkEnd || at + length == text.size() || !isWordChar(text[at + length]));
        if (found) {
            matches.append(at);
            from = at + length;
        } else {
            from = at + 1;
        }
    }
    return matches;
}

Replaced replaceAll(QStringView text, const QList<qsizetype> &matches, qsizetype matchLength, QStringView replacement)
{
    Replaced result;
    result.count = matches.size();
    result.text.reserve(text.size() + matches.size() * (replacement.size() - matchLength));
    qsizetype copied = 0;
    for (const qsizetype at : matches) {
        result.text.append(text.mid(copied, at - copied));
        result.text.append(replacement);
        copied = at + matchLength;
    }
    result.text.append(text.mid(copied));
    return result;
}

QList<FindHit> findHits(QStringView text, const QList<qsizetype> &matches, qsizetype limit)
{
    QList<FindHit> hits;
    qsizetype line = 1;
    qsizetype lineStart = 0;
    qsizetype scanned = 0;
    for (const qsizetype at : matches) {
        if (hits.size() >= limit)
            break;
        for (; scanned < at; ++scanned) {
            if (isFindLineBreak(text[scanned])) {
                ++line;
                lineStart = scanned + 1;
            }
        }
        qsizetype lineEnd = at;
        while (lineEnd < text.size() && !isFindLineBreak(text[lineEnd]))
            ++lineEnd;
        hits.append({at, line, lineStart, lineEnd - lineStart});
    }
    return hits;
}

} // namespace text
