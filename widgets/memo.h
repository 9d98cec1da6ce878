#pragma once
// A multi-line text box with the change rules the pages rely on: every user edit and
// every line the program appends is one change; a load fires once when it changes
// the text and not at all when the text is the same; a clear by the program is silent.

#include <QByteArray>
#include <QPlainTextEdit>

#include <vector>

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
    // The line-file bytes of the text, always equal to platform::lineFileBytes(rawText()),
    // kept up to date from the document's change notifications: a keystroke re-encodes
    // only what it changed, so saving it costs little more than the write. The result
    // shares the memo's buffer; holding it across an edit makes that edit copy it whole.
    QByteArray encodedText() const;
    // How many times encodedText() has encoded the whole text (after loads, clears and
    // while the text holds characters the in-place update cannot place); tests and the
    // save benchmark read it to see that typing stays incremental.
    int encodedRebuilds() const { return m_rebuilds; }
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
    // Loads the named line file like loadText. Throws Error("Cannot open file <name>") when
    // it cannot be read and Error("Text exceeds memo capacity") when it is larger than the
    // capacity, judged by its size before anything is read; the text stays as it was.
    void loadFile(const QString &name);
    // Loads the bytes of a line file like loadText, deciding "same text" by comparing them
    // with the encoded copy instead of building the text; a text that changes keeps the
    // bytes as its encoded copy, so the first key after a load encodes nothing. Throws
    // Error("Text exceeds memo capacity") for a text larger than the capacity.
    void loadLineFile(QByteArray bytes);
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
    void mirrorChange(int position, int removed, int added);
    void dropEncoded();
    void rebuildEncoded() const;
    void applySplices() const;

    // The document this memo made for itself; the encoded copy follows its changes.
    QTextDocument *m_document = nullptr;
    // encodedText() rebuilds lazily: a memo nobody saves never encodes anything.
    mutable QByteArray m_encoded;
    // Changes not yet made to m_encoded, in order (see mirrorChange), and its size once
    // they are made.
    struct Splice {
        qsizetype at;
        qsizetype removed;
        QByteArray bytes;
    };
    mutable std::vector<Splice> m_splices;
    mutable qsizetype m_encodedSize = 0;
    mutable bool m_encodedValid = false;
    // The text holds a character that does not encode to exactly one byte on its own
    // (U+2028, CR, LF, a surrogate, U+0000): every change drops the copy until a rebuild
    // finds the text regular again.
    mutable bool m_irregular = false;
    // The text holds a character the code page cannot hold (it is saved as '?'): equal
    // bytes then do not mean an equal text.
    mutable bool m_foreign = false;
    qsizetype m_capacity = kDefaultCapacity;
    qsizetype m_lineCapacity = kDefaultLineCapacity;
    mutable int m_rebuilds = 0;
    // The document's counts after the last change, to tell how many breaks it removed.
    int m_characters = 1;
    int m_blocks = 1;
    bool m_programChange = false;
    ScrollBars m_bars = ScrollBars::None;
};

} // namespace widgets
