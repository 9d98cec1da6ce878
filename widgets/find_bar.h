#pragma once
// The find bar of a text box (Ctrl+F, Ctrl+H): a strip right under the box, made the first
// time it is asked for. It searches as the user types (text/find.h), marks every match
// with extra selections (drawn over the text, not a change of it), selects the current
// match and says "N из M" or "Не найдено". Enter/F3 go to the next match and Shift+Enter/
// Shift+F3 to the previous one, wrapping around; Escape closes it and gives the box its
// focus back with the match selected. Finding never changes the text, so the box's change
// signal stays silent and no page saves; a replace edits the text through the document as
// a key does, so the page's change handler sees one change (replace all included, one
// undo step). A read-only box gets no replace.

#include "text/find.h"

#include <QFrame>
#include <QList>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;

namespace widgets {

class FindBar : public QFrame {
    Q_OBJECT
public:
    // The bar of `box`, made now (in the box's page, under it) if it has none yet.
    static FindBar *of(QPlainTextEdit *box);
    // The box's bar if it has one.
    static FindBar *existing(const QPlainTextEdit *box);

    // Shows the bar with the selected text (a part of one line) or else the last search in
    // its field, selected, and searches from the selection.
    void openFind();
    // The same with the replace row, when the box may be edited.
    void openReplace();
    void findNext();
    void findPrevious();
    // Replaces the selected match and goes to the next; selects the next match first when
    // the selection is not one.
    void replaceOne();
    // Replaces every match in one change of the text.
    void replaceAll();
    // Hides the bar; the box gets the focus with the match selected.
    void closeBar();

    QPlainTextEdit *box() const { return m_box; }
    QString query() const;
    void setQuery(const QString &query);
    text::FindOptions options() const;
    void setOptions(text::FindOptions options);
    // The matches found (starts; each query().size() long), and the one selected (-1: none).
    const QList<qsizetype> &matches() const { return m_matches; }
    int currentMatch() const { return m_current; }
    // What the bar says: "N из M", "Не найдено", or nothing for an empty field; and the
    // word a wrap-around adds ("С начала", "С конца").
    QString statusText() const;
    QString wrapText() const;
    bool replaceShown() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FindBar(QPlainTextEdit *box);
    void place();
    void unplace();
    void open(bool withReplace);
    // Searches the box's text again; the current match becomes the first one at or after
    // `from`.
    void search(qsizetype from);
    void searchAfterEdit();
    void select(int index, const QString &wrap);
    void step(int direction);
    void showStatus();
    void highlight();
    bool editable() const;
    // True when the text changed since the matches were found.
    bool stale() const;

    QPointer<QPlainTextEdit> m_box;
    const QObject *m_boxObject;
    QLineEdit *m_field = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_wrap = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_close = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_exact = nullptr;
    QWidget *m_replaceRow = nullptr;
    QLineEdit *m_replacement = nullptr;
    QPushButton *m_replaceOne = nullptr;
    QPushButton *m_replaceAll = nullptr;
    QTimer *m_refresh = nullptr;

    text::FindText m_text;
    // The matches and the folded copy stand for the box's text as it is now.
    bool m_fresh = false;
    QList<qsizetype> m_matches;
    qsizetype m_matchLength = 0;
    int m_current = -1;
    // Where the search as the user types starts: the selection when the bar opened, then
    // each match the user went to.
    qsizetype m_anchor = 0;
    // In a box without a layout (placed by coordinates) the bar takes the bottom of the
    // box's own place; the box gets it back when the bar closes.
    int m_takenHeight = 0;
};

} // namespace widgets
