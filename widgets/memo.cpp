#include "widgets/memo.h"

#include "platform/line_file.h"

#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace widgets {

using platform::lineFileBytes;
using platform::restrictTo1251;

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

} // namespace

Memo::Memo(QWidget *parent) : QPlainTextEdit(parent)
{
    // The encoded copy must be current before anything reacts to a change (changed() and
    // the save behind it). Qt 6.4 emits the editor's textChanged from contentsChanged,
    // after every contentsChange listener, but the editor also listens to contentsChange
    // and connects when it gets its document: the memo makes the document itself and
    // connects first, so the copy leads whatever order a Qt version uses there.
    m_document = new QTextDocument(this);
    m_document->setDocumentLayout(new QPlainTextDocumentLayout(m_document));
    connect(m_document, &QTextDocument::contentsChange, this, &Memo::mirrorChange);
    setDocument(m_document);
    m_characters = m_document->characterCount();
    m_blocks = m_document->blockCount();

    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setScrollBars(ScrollBars::None);
    // Tab and Shift+Tab move the focus along the tab order, as in every other box of the
    // window; a tab character that comes in by paste or with a file stays as it is.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_programChange)
            emit changed();
    });
}

QString Memo::text() const
{
    QString raw = document()->toRawText();
    for (QChar &c : raw) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return raw;
}

QString Memo::rawText() const
{
    return document()->toRawText();
}

QByteArray Memo::encodedText() const
{
    if (document() != m_document) // someone gave the editor another document
        return lineFileBytes(rawText());
    if (!m_encodedValid)
        rebuildEncoded();
    return m_encoded;
}

void Memo::rebuildEncoded() const
{
    const QString raw = m_document->toRawText();
    m_encoded = lineFileBytes(raw);
    m_irregular = !encodesOneToOne(raw);
    m_encodedValid = true;
    ++m_rebuilds;
}

void Memo::dropEncoded()
{
    m_encodedValid = false;
    // The bytes go too: the next rebuild would replace them anyway.
    m_encoded = QByteArray();
}

void Memo::mirrorChange(int position, int removed, int added)
{
    const int characters = m_document->characterCount();
    const int blocks = m_document->blockCount();
    const int oldCharacters = std::exchange(m_characters, characters);
    const int oldBlocks = std::exchange(m_blocks, blocks);
    if (!m_encodedValid)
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
        dropEncoded();
        return;
    }
    QString piece;
    if (added > 0) {
        QTextCursor cursor(m_document);
        cursor.setPosition(position);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        piece = cursor.selectedText();
    }
    if (piece.size() != added || !encodesOneToOne(piece)) {
        m_irregular = true;
        dropEncoded();
        return;
    }
    // Every break is U+2029 in the document and CR LF in the file: one byte more each.
    const int addedBreaks = int(piece.count(QChar::ParagraphSeparator));
    const int removedBreaks = addedBreaks - (blocks - oldBlocks);
    const qsizetype at = qsizetype(position) + m_document->findBlock(position).blockNumber();
    const qsizetype removedBytes = qsizetype(removed) + removedBreaks;
    if (removedBreaks < 0 || removedBreaks > removed || at + removedBytes > m_encoded.size()) {
        dropEncoded();
        return;
    }
    const QByteArray bytes = lineFileBytes(piece);
    if (removedBytes == 0)
        m_encoded.insert(at, bytes);
    else if (bytes.isEmpty())
        m_encoded.remove(at, removedBytes);
    else
        m_encoded.replace(at, removedBytes, bytes);
    if (m_encoded.size() != qsizetype(characters - 1) + (blocks - 1))
        dropEncoded();
}

void Memo::replaceText(const QString &text)
{
    m_programChange = true;
    // setPlainText resets the undo history; the program's loads are not undoable
    // edits of the user, so that is what we want.
    setPlainText(text);
    m_programChange = false;
}

void Memo::loadText(const QString &text)
{
    if (text == this->text())
        return;
    replaceText(text);
    emit changed();
}

void Memo::appendLine(const QString &line)
{
    // As a line list adds a line: after the final break, or after a new one when the text
    // does not end with a break. The last character sits just before the closing separator.
    const int last = document()->characterCount() - 2;
    const bool atLineStart = last < 0 || document()->characterAt(last) == QChar::ParagraphSeparator;
    m_programChange = true;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(atLineStart ? line + u'\n' : u'\n' + line);
    m_programChange = false;
    emit changed();
}

void Memo::clearSilently()
{
    replaceText(QString());
}

void Memo::setScrollBars(ScrollBars bars)
{
    m_bars = bars;
    const bool vertical = bars == ScrollBars::Vertical || bars == ScrollBars::Both;
    const bool horizontal = bars == ScrollBars::Horizontal || bars == ScrollBars::Both;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void Memo::insertFromMimeData(const QMimeData *source)
{
    // What the screen shows is what the file can hold: pasted characters outside
    // code page 1251 arrive as '?', and so does U+0000, whose byte would end the text
    // at the next load.
    if (isReadOnly() || !source || !source->hasText())
        return;
    QMimeData filtered;
    filtered.setText(restrictTo1251(source->text()));
    QPlainTextEdit::insertFromMimeData(&filtered);
}

} // namespace widgets
