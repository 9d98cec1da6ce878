#include "widgets/memo.h"

#include "platform/error.h"
#include "platform/line_file.h"
#include "platform/memory.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <bitset>
#include <cstring>
#include <utility>

namespace widgets {

using platform::lineFileBytes;
using platform::restrictTo1251;

namespace {

const char *const kCapacityMessage = "Text exceeds memo capacity";

// Loads of at least this much give the C library's freed memory back afterwards.
constexpr qsizetype kLargeLoad = 1 << 20;

// True for a character that code page 1251 cannot hold (it is written as '?').
bool isForeign(char16_t c)
{
    static const std::bitset<65536> foreign = [] {
        std::bitset<65536> t;
        for (int c = 0; c < 65536; ++c)
            t[size_t(c)] = platform::byteOf1251(char16_t(c)) < 0;
        return t;
    }();
    return foreign[c];
}

// The line file the program would write for the text of these bytes: reading stops at a
// zero byte, and lone CRs and LFs are breaks written as CR LF. Most files are already in
// that form; they come back as they are, sharing the buffer.
QByteArray canonicalLineFile(QByteArray bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    const char *const begin = bytes.constData();
    const char *const end = begin + bytes.size();
    qsizetype pairs = 0;
    bool regular = true;
    for (const char *p = begin; regular && (p = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p))));
         ++p) {
        regular = p + 1 < end && p[1] == '\n';
        ++pairs;
    }
    qsizetype feeds = 0;
    for (const char *p = begin; regular && (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))); ++p)
        ++feeds;
    if (regular && feeds == pairs)
        return bytes;
    return lineFileBytes(platform::lineFileText(bytes));
}

// The longest line of a canonical line file, in characters (one a byte).
qsizetype longestLine(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    qsizetype longest = 0;
    for (;;) {
        const char *feed = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        longest = std::max<qsizetype>(longest, (feed ? feed - 1 : end) - p);
        if (!feed)
            return longest;
        p = feed + 1;
    }
}

bool isBlockBreak(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }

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

bool holdsForeign(QStringView text)
{
    for (const QChar c : text) {
        if (isForeign(c.unicode()) && c != QChar::ParagraphSeparator && c != QChar::LineSeparator)
            return true;
    }
    return false;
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

QString Memo::rawText() const { return document()->toRawText(); }

QByteArray Memo::encodedText() const
{
    if (document() != m_document) // someone gave the editor another document
        return lineFileBytes(rawText());
    if (!m_encodedValid)
        rebuildEncoded();
    applySplices();
    return m_encoded;
}

void Memo::applySplices() const
{
    for (const Splice &splice : m_splices) {
        if (splice.removed == 0)
            m_encoded.insert(splice.at, splice.bytes);
        else if (splice.bytes.isEmpty())
            m_encoded.remove(splice.at, splice.removed);
        else
            m_encoded.replace(splice.at, splice.removed, splice.bytes);
    }
    m_splices.clear();
}

void Memo::rebuildEncoded() const
{
    const QString raw = m_document->toRawText();
    m_splices.clear();
    m_encoded = lineFileBytes(raw);
    m_encodedSize = m_encoded.size();
    m_irregular = !encodesOneToOne(raw);
    m_foreign = holdsForeign(raw);
    m_encodedValid = true;
    ++m_rebuilds;
}

void Memo::dropEncoded()
{
    m_encodedValid = false;
    // The bytes go too: the next rebuild would replace them anyway.
    m_encoded = QByteArray();
    m_splices.clear();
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
    if (holdsForeign(piece))
        m_foreign = true;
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
    if (removedBreaks < 0 || removedBreaks > removed || at + removedBytes > m_encodedSize) {
        dropEncoded();
        return;
    }
    // The bytes move when the copy is next asked for: in the middle of a large note the
    // shift costs more than the rest of the key, and it need not delay the key's frame.
    QByteArray bytes = lineFileBytes(piece);
    m_encodedSize += bytes.size() - removedBytes;
    m_splices.push_back({at, removedBytes, std::move(bytes)});
    if (m_encodedSize != qsizetype(characters - 1) + (blocks - 1))
        dropEncoded();
    else if (m_splices.size() > 256) // typing that nothing saves
        applySplices();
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

qsizetype Memo::lineFileSize() const
{
    if (document() == m_document && m_encodedValid)
        return m_encodedSize;
    return encodedText().size();
}

void Memo::loadFile(const QString &name)
{
    // A file that holds the encoded copy byte for byte holds the text on screen: compared
    // in small pieces, it costs no buffer of its size and no decoding (F5 with large,
    // unchanged files).
    if (document() == m_document && m_encodedValid && !m_foreign) {
        applySplices();
        if (platform::fileHolds(name, m_encoded))
            return;
    }
    {
        platform::FileRead read = platform::readFileBytes(name, m_capacity);
        if (read.status == platform::ReadStatus::TooLarge)
            throw platform::Error(QString::fromLatin1(kCapacityMessage));
        if (read.status != platform::ReadStatus::Read)
            throw platform::Error(QStringLiteral("Cannot open file ") + name);
        const bool large = read.bytes.size() >= kLargeLoad;
        loadLineFile(std::move(read.bytes));
        if (!large)
            return;
    }
    // The file's buffer (when the text was the same), the decoded text and the document's
    // own growth leave tens of megabytes that the C library would otherwise keep.
    platform::releaseFreedMemory();
}

void Memo::loadLineFile(QByteArray bytes)
{
    bytes = canonicalLineFile(std::move(bytes));
    if (bytes.size() > m_capacity || longestLine(bytes) > m_lineCapacity)
        throw platform::Error(QString::fromLatin1(kCapacityMessage));
    if (document() != m_document) {
        loadText(platform::lineFileText(bytes));
        return;
    }
    if (!m_encodedValid)
        rebuildEncoded();
    applySplices();
    if (bytes == m_encoded && !m_foreign)
        return;
    replaceText(platform::lineFileText(bytes));
    // Text decoded from code page 1251 has one character for every byte but the breaks:
    // the file's bytes are its encoded copy as they stand.
    m_encoded = std::move(bytes);
    m_encodedSize = m_encoded.size();
    m_encodedValid = m_encoded.size() == qsizetype(m_characters - 1) + (m_blocks - 1);
    m_irregular = false;
    m_foreign = false;
    if (!m_encodedValid)
        m_encoded = QByteArray();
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

void Memo::clearSilently() { replaceText(QString()); }

void Memo::setScrollBars(ScrollBars bars)
{
    m_bars = bars;
    const bool vertical = bars == ScrollBars::Vertical || bars == ScrollBars::Both;
    const bool horizontal = bars == ScrollBars::Horizontal || bars == ScrollBars::Both;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    // A scroll area lays out its bars for a new policy only while it is shown, and a memo
    // may sit on another page of the shown window while its bars change. Unless the wrap
    // mode changed too (which lays them out on its own), the bars would keep the previous
    // mode's look when the page comes back: "Только горизонтальный" then "Оба бегунка" left
    // the notepad without its vertical bar. A layout request lays them out now. Before the
    // window's first showing nothing is needed: that showing lays out every control.
    if (!isVisible() && window()->isVisible()) {
        QEvent layout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &layout);
    }
}

bool Memo::mayInsert(const QString &text, bool joinsPrevious, bool joinsNext) const
{
    const QTextCursor cursor = textCursor();
    const QTextDocument *doc = document();
    bool fits = true;

    // The size: no character takes more than two bytes, so small texts need no count.
    const qsizetype added = lineFileBytes(text).size();
    if (added > 0 && 2 * qsizetype(doc->characterCount() - 1) + added > m_capacity) {
        qsizetype size = lineFileSize();
        if (cursor.hasSelection())
            size -= lineFileBytes(cursor.selectedText()).size();
        fits = size + added <= m_capacity;
    }

    // The lines the edit makes: what stays of the first line before it, the text's own
    // lines, and what stays of the last line after it.
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    QTextBlock first = doc->findBlock(start);
    QTextBlock last = doc->findBlock(end);
    if (start == end && joinsPrevious && start == first.position() && first.previous().isValid()) {
        first = first.previous();
        start = first.position() + first.length() - 1;
    }
    if (start == end && joinsNext && end == last.position() + last.length() - 1 && last.next().isValid()) {
        last = last.next();
        end = last.position();
    }
    const qsizetype prefix = start - first.position();
    const qsizetype suffix = last.position() + last.length() - 1 - end;
    if (fits && prefix + text.size() + suffix > m_lineCapacity) {
        qsizetype longest = 0;
        qsizetype run = prefix;
        for (const QChar c : text) {
            if (isBlockBreak(c)) {
                longest = std::max(longest, run);
                run = 0;
            } else {
                ++run;
            }
        }
        longest = std::max(longest, run + suffix);
        // A line that is already longer (only the program's own text can be) may shrink.
        fits = longest <= m_lineCapacity || longest < std::max(first.length(), last.length());
    }
    if (fits)
        return true;
    platform::guarded([] { throw platform::Error(QString::fromLatin1(kCapacityMessage)); });
    return false;
}

void Memo::keyPressEvent(QKeyEvent *event)
{
    // A key that adds text or joins lines is refused when the text would pass the
    // capacity. Shortcuts carry no printable text; a paste is checked where it inserts.
    if (!isReadOnly()) {
        const QString text = event->text();
        const int key = event->key();
        bool fits = true;
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            fits = mayInsert(event->modifiers() & Qt::ShiftModifier ? QString(QChar::LineSeparator)
                                                                    : QStringLiteral("\n"));
        else if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
            fits = mayInsert(QString(), key == Qt::Key_Backspace, key == Qt::Key_Delete);
        else if (!text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\t'))
            fits = mayInsert(text);
        if (!fits) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void Memo::inputMethodEvent(QInputMethodEvent *event)
{
    if (!isReadOnly() && !event->commitString().isEmpty() && !mayInsert(event->commitString())) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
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
    if (!mayInsert(filtered.text()))
        return;
    QPlainTextEdit::insertFromMimeData(&filtered);
}

} // namespace widgets
