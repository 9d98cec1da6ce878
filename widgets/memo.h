#pragma once
// A multi-line text box with the change rules the pages rely on: every user edit and
// every line the program appends is one change; a load fires once when it changes
// the text and not at all when the text is the same; a clear by the program is silent.

#include <QByteArray>
#include <QPlainTextEdit>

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

private:
    void replaceText(const QString &text);
    void mirrorChange(int position, int removed, int added);
    void dropEncoded();
    void rebuildEncoded() const;

    // The document this memo made for itself; the encoded copy follows its changes.
    QTextDocument *m_document = nullptr;
    // encodedText() rebuilds lazily: a memo nobody saves never encodes anything.
    mutable QByteArray m_encoded;
    mutable bool m_encodedValid = false;
    // The text holds a character that does not encode to exactly one byte on its own
    // (U+2028, CR, LF, a surrogate, U+0000): every change drops the copy until a rebuild
    // finds the text regular again.
    mutable bool m_irregular = false;
    mutable int m_rebuilds = 0;
    // The document's counts after the last change, to tell how many breaks it removed.
    int m_characters = 1;
    int m_blocks = 1;
    bool m_programChange = false;
    ScrollBars m_bars = ScrollBars::None;
};

} // namespace widgets
