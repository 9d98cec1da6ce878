#include "widgets/memo.h"

#include "platform/error.h"
#include "text/code_page_1251.h"
#include "text/line_format.h"
#include "text/messages.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace widgets {

using text::lineFileBytes;
using text::restrictTo1251;

namespace {

bool isBlockBreak(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }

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
    m_mirror = std::make_unique<text::LineFileMirror>(m_document);
    setDocument(m_document);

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
    return m_mirror->bytes();
}

std::optional<QByteArray> Memo::exactEncodedText() const
{
    if (document() != m_document || !m_mirror->exact())
        return std::nullopt;
    return m_mirror->bytes();
}

QString Memo::capacityMessage() { return text::capacityMessage(); }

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
    if (document() != m_document)
        return encodedText().size();
    return m_mirror->size();
}

QByteArray Memo::acceptedLineFile(QByteArray bytes, qsizetype capacity, qsizetype lineCapacity)
{
    bytes = text::canonicalLineFile(std::move(bytes));
    if (bytes.size() > capacity || text::longestLine(bytes) > lineCapacity)
        throw platform::Error(capacityMessage());
    return bytes;
}

void Memo::loadLineFile(QByteArray bytes)
{
    bytes = acceptedLineFile(std::move(bytes), m_capacity, m_lineCapacity);
    if (document() != m_document) {
        loadText(text::lineFileText(bytes));
        return;
    }
    if (m_mirror->holds(bytes))
        return;
    replaceText(text::lineFileText(bytes));
    m_mirror->adopt(std::move(bytes));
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
    platform::guarded([] { throw platform::Error(capacityMessage()); });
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
