/*
 * Builds a repeatable note from a fixed word list, picked by a seeded linear congruential
 * generator, so the same arguments give the same text on every run.
 */
#include "bench/common/note_text.h"

namespace bench {

QString noteText(qsizetype bytes, bool lines, int variant)
{
    static const char16_t *const words[] = {
        u"заметка",   u"список",
        u"покупок",   u"молоко",
        u"хлеб",      u"встреча",
        u"в",         u"и",
        u"на",        u"понедельник",
        u"позвонить", u"Ивану",
        u"Петровичу", u"проект",
        u"отчёт",     u"срок",
        u"note",      u"meeting",
        u"at",        u"10:30",
        u"call",      u"Anna",
        u"re:",       u"invoice",
        u"#42",       u"https://example.org/path",
        u"TODO",      u"release",
        u"v2.0",      u"—",
        u"«важно»",   u"(draft)",
        u"e-mail",
    };
    constexpr int wordCount = int(sizeof words / sizeof *words);
    quint32 seed = 12345;
    const auto next = [&seed](quint32 below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    QString text;
    text.reserve(bytes);
    // next(61) yields 0..60, so each line target lies in 40..100 characters.
    qsizetype fileBytes = 0, lineLength = 0, lineTarget = 40 + next(61);
    while (fileBytes < bytes) {
        // A newline counts two toward the size and is skipped when fewer than two are left.
        if (lines && lineLength >= lineTarget && bytes - fileBytes >= 2) {
            text += u'\n';
            fileBytes += 2;
            lineLength = 0;
            lineTarget = 40 + next(61);
            continue;
        }
        QString word = QString::fromUtf16(words[next(wordCount)]);
        if (lineLength > 0)
            word.prepend(u' ');
        // The last word is cut to what is left, so fileBytes ends exactly at bytes.
        word.truncate(bytes - fileBytes);
        text += word;
        fileBytes += word.size();
        lineLength += word.size();
    }
    if (variant != 0 && text.size() > 8) {
        const qsizetype at = text.size() / 2;
        // The middle character becomes 'ж', or 'ы' if it already was 'ж', so a variant always
        // differs in one place at the same length.
        text[at] = text[at] == u'ж' ? u'ы' : u'ж';
    }
    return text;
}

} // namespace bench
