#pragma once
// A multi-line text box with the change rules the pages rely on: every user edit and
// every line the program appends is one change; a load fires once when it changes
// the text and not at all when the text is the same; a clear by the program is silent.

#include "text/line_file_mirror.h"

#include <QByteArray>
#include <QPlainTextEdit>

#include <memory>
#include <optional>

class QTextDocument;

namespace widgets {

enum class ScrollBars { None, Vertical, Horizontal, Both };

class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget *parent = nullptr);

    // The whole text with '\n' between lines, exactly as held (no-break spaces kept).
    QString text() const;
    // The text as the document holds it, U+2029 between lines: cheaper than text() and
    // what lineFileBytes() takes as it is (the save of every keystroke uses it).
    QString rawText() const;
    // The line-file bytes of the text, always equal to text::lineFileBytes(rawText()),
    // kept up to date by a text::LineFileMirror of the memo's document: a keystroke
    // re-encodes only what it changed, so saving it costs little more than the write.
    QByteArray encodedText() const;
    // The encoded text when it is current and stands for exactly the text (see
    // LineFileMirror::exact), without encoding anything; nothing otherwise. A file that
    // holds these bytes holds the text on screen.
    std::optional<QByteArray> exactEncodedText() const;
    // How many times encodedText() has encoded the whole text (after loads, clears and
    // while the text holds characters the in-place update cannot place); tests and the
    // save benchmark read it to see that typing stays incremental.
    int encodedRebuilds() const { return m_mirror->rebuilds(); }
    // Replaces the whole text; one change when it differs, none when it is the same.
    void loadText(const QString &text);

    // The most a memo holds: the size of its text's line file, and the length of its
    // longest line in characters (a line is laid out whole on every key, so its length,
    // not the text's, sets what a key costs). Larger loads are refused, and so are typing
    // and pastes that would pass either: a text the memo holds can always be loaded again.
    // Chosen from bench/notes on a 2-core machine: such a text loads within two seconds and
    // a key in it (edit, frame and save) stays under 50 ms.
    static constexpr qsizetype kDefaultCapacity = 12 << 20;
    static constexpr qsizetype kDefaultLineCapacity = 16 << 10;
    qsizetype capacity() const { return m_capacity; }
    void setCapacity(qsizetype bytes) { m_capacity = bytes; }
    qsizetype lineCapacity() const { return m_lineCapacity; }
    void setLineCapacity(qsizetype characters) { m_lineCapacity = characters; }
    // The size of the text's line file (the length of encodedText()).
    qsizetype lineFileSize() const;
    // Loads the bytes of a line file like loadText, deciding "same text" by comparing them
    // with the encoded copy instead of building the text; a text that changes keeps the
    // bytes as its encoded copy, so the first key after a load encodes nothing. Throws
    // Error("Text exceeds memo capacity") for a text larger than the capacity.
    // widgets::PageFile (widgets/page_file.h) reads a file into it.
    void loadLineFile(QByteArray bytes);
    // The error of a load, a key or a paste that would pass the capacity.
    static QString capacityMessage();
    // A line file's bytes in their canonical form, as a memo of these capacities loads
    // them; throws Error(capacityMessage()) for bytes it would refuse.
    static QByteArray acceptedLineFile(QByteArray bytes, qsizetype capacity, qsizetype lineCapacity);
    // Adds a line at the end the way a line list does: after a final break, or after a
    // new break when the text does not end with one. One change.
    void appendLine(const QString &line);
    // Empties the memo without a change.
    void clearSilently();
    // Sets the scroll bars; a horizontal bar turns word wrap off. Not a change.
    void setScrollBars(ScrollBars bars);
    ScrollBars scrollBars() const { return m_bars; }

signals:
    void changed();

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void replaceText(const QString &text);
    // Whether replacing the selection with `text` stays within the capacity; when not,
    // the error box says so and the edit must not happen. `joinsNext` and `joinsPrevious`
    // stand for a Delete at a line's end and a Backspace at its start, which join lines.
    bool mayInsert(const QString &text, bool joinsPrevious = false, bool joinsNext = false) const;

    // The document this memo made for itself, and its encoded copy.
    QTextDocument *m_document = nullptr;
    std::unique_ptr<text::LineFileMirror> m_mirror;
    qsizetype m_capacity = kDefaultCapacity;
    qsizetype m_lineCapacity = kDefaultLineCapacity;
    bool m_programChange = false;
    ScrollBars m_bars = ScrollBars::None;
};

} // namespace widgets
