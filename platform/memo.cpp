#include "platform/memo.h"

#include "platform/line_file.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace platform {

Memo::Memo(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setScrollBars(ScrollBars::None);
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
    const QString old = text();
    QString next = old;
    if (old.isEmpty() || old.endsWith(u'\n'))
        next += line + u'\n';
    else
        next += u'\n' + line;
    // Appending keeps the caret where the user left it only when it is not at the end.
    m_programChange = true;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(next.mid(old.size()));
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
    // code page 1251 arrive as '?'.
    if (isReadOnly() || !source || !source->hasText())
        return;
    QMimeData filtered;
    filtered.setText(restrictTo1251(source->text()));
    QPlainTextEdit::insertFromMimeData(&filtered);
}

} // namespace platform
