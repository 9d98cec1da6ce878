#pragma once
// A multi-line text box with the change rules the pages rely on: every user edit and
// every line the program appends is one change; a load fires once when it changes
// the text and not at all when the text is the same; a clear by the program is silent.

#include <QPlainTextEdit>

namespace platform {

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
    bool m_programChange = false;
    ScrollBars m_bars = ScrollBars::None;
};

} // namespace platform
