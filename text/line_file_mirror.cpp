#include "text/line_file_mirror.h"

#include "text/code_page_1251.h"
#include "text/line_format.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace text {

namespace {

// True when every character of text, apart from the paragraph separators, becomes one
// byte of its own in the line file, whatever stands next to it: then a position's byte
// offset is the position plus the number of breaks before it.
bool encodesOneToOne(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0 || u == u'\n' || u == u'\r' || u == 0x2028 || QChar::isSurrogate(u))
            return false;
    }
    return true;
}

// True when text holds a character that code page 1251 cannot hold (it is written as '?').
bool holdsForeign(QStringView text)
{
    const std::array<unsigned char, 65536> &bytes = byteTable();
    for (const QChar c : text) {
        if (bytes[c.unicode()] == 0 && c != QChar::ParagraphSeparator && c != QChar::LineSeparator)
            return true;
    }
    return false;
}

} // namespace

LineFileMirror::LineFileMirror(QTextDocument *document)
    : m_document(document), m_characters(document->characterCount()), m_blocks(document->blockCount())
{
    // A document reports its changes only once it has a layout; an editor gives it one,
    // and this makes the default one for a document without.
    document->documentLayout();
    m_connection = QObject::connect(document, &QTextDocument::contentsChange, document,
                                    [this](int position, int removed, int added) { follow(position, removed, added); });
}

LineFileMirror::~LineFileMirror() { QObject::disconnect(m_connection); }

QByteArray LineFileMirror::bytes() const
{
    if (!m_valid)
        rebuild();
    applySplices();
    return m_bytes;
}

qsizetype LineFileMirror::size() const { return m_valid ? m_size : bytes().size(); }

bool LineFileMirror::holds(const QByteArray &lineFile) const { return bytes() == lineFile && !m_foreign; }

void LineFileMirror::adopt(QByteArray lineFile)
{
    // Text decoded from code page 1251 has one character for every byte but the breaks:
    // the file's bytes are the text's bytes as they stand.
    m_splices.clear();
    m_bytes = std::move(lineFile);
    m_size = m_bytes.size();
    m_valid = m_size == qsizetype(m_characters - 1) + (m_blocks - 1);
    m_irregular = false;
    m_foreign = false;
    if (!m_valid)
        m_bytes = QByteArray();
}

void LineFileMirror::applySplices() const
{
    for (const Splice &splice : m_splices) {
        if (splice.removed == 0)
            m_bytes.insert(splice.at, splice.bytes);
        else if (splice.bytes.isEmpty())
            m_bytes.remove(splice.at, splice.removed);
        else
            m_bytes.replace(splice.at, splice.removed, splice.bytes);
    }
    m_splices.clear();
}

void LineFileMirror::rebuild() const
{
    const QString raw = m_document->toRawText();
    m_splices.clear();
    m_bytes = lineFileBytes(raw);
    m_size = m_bytes.size();
    m_irregular = !encodesOneToOne(raw);
    m_foreign = holdsForeign(raw);
    m_valid = true;
    ++m_rebuilds;
}

void LineFileMirror::drop()
{
    m_valid = false;
    // The bytes go too: the next rebuild would replace them anyway.
    m_bytes = QByteArray();
    m_splices.clear();
}

void LineFileMirror::follow(int position, int removed, int added)
{
    const int characters = m_document->characterCount();
    const int blocks = m_document->blockCount();
    const int oldCharacters = std::exchange(m_characters, characters);
    const int oldBlocks = std::exchange(m_blocks, blocks);
    if (!m_valid)
        return;
    // Return on an empty last line first restyles the closing separator, reported as a
    // change that ends at the end of the document both before and after. That separator
    // is not in the text and stays where it is, so the change is the same without it.
    if (position + removed == oldCharacters && position + added == characters && removed > 0 && added > 0) {
        --removed;
        --added;
    }
    // A report that reaches the closing separator (whole replacements and clears do) or
    // does not add up to the document's new length is not placed; the text is encoded
    // again when next asked for.
    if (m_irregular || position < 0 || removed < 0 || added < 0 || position + removed > oldCharacters - 1
        || position + added > characters - 1 || oldCharacters - removed + added != characters) {
        drop();
        return;
    }
    QString piece;
    if (added > 0) {
        QTextCursor cursor(m_document);
        cursor.setPosition(position);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        piece = cursor.selectedText();
    }
    if (holdsForeign(piece))
        m_foreign = true;
    if (piece.size() != added || !encodesOneToOne(piece)) {
        m_irregular = true;
        drop();
        return;
    }
    // Every break is U+2029 in the document and CR LF in the file: one byte more each.
    const int addedBreaks = int(piece.count(QChar::ParagraphSeparator));
    const int removedBreaks = addedBreaks - (blocks - oldBlocks);
    const qsizetype at = qsizetype(position) + m_document->findBlock(position).blockNumber();
    const qsizetype removedBytes = qsizetype(removed) + removedBreaks;
    if (removedBreaks < 0 || removedBreaks > removed || at + removedBytes > m_size) {
        drop();
        return;
    }
    // The bytes move when they are next asked for: in the middle of a large note the
    // shift costs more than the rest of the key, and it need not delay the key's frame.
    QByteArray bytes = lineFileBytes(piece);
    m_size += bytes.size() - removedBytes;
    m_splices.push_back({at, removedBytes, std::move(bytes)});
    if (m_size != qsizetype(characters - 1) + (blocks - 1))
        drop();
    else if (m_splices.size() > 256) // typing that nothing saves
        applySplices();
}

} // namespace text
