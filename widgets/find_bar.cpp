/*
 * A find-and-replace bar attached to one plain text box: of() makes at most one bar per box and
 * records it in a property on the box. open() picks the query, places the bar under the box (in
 * the page's column layout or by taking the box's bottom), and search() collects every match
 * position from a folded copy of the text (text::FindText). The positions stay sorted, which every
 * lower_bound below relies on; m_current indexes them, or is -1 when no match is current. Edits to
 * the text only mark the copy stale; a 150 ms timer, a step or a replace rebuilds it. highlight()
 * colours the matches near the visible part of the box.
 */
#include "widgets/find_bar.h"

#include "platform/error.h"
#include "text/code_page_1251.h"
#include "text/line_format.h"
#include "widgets/cp1251_validator.h"
#include "widgets/look.h"
#include "widgets/memo.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace widgets {
namespace {

// Property on the box that holds its bar, so of() finds the bar it made before instead of making a
// second one.
const char *const kBarProperty = "mirvakFindBar";
// Background of the matches that are not current.
const QColor kMatchColour(255, 236, 120);
// Background of the current match.
const QColor kCurrentColour(255, 160, 60);
// Base colour of the query field while it finds nothing.
const QColor kNotFoundColour(255, 200, 200);
// The most matches marked at once: those in and around the part of the text on screen.
constexpr int kMostMarks = 2000;
// A selection longer than this, or over a line break, does not become the query.
constexpr int kLongestSelectedQuery = 200;

// The last query of any bar: the next bar opened without a selection starts with it.
QString &lastQuery()
{
    // Function-local static, shared by every bar; search() overwrites it with each non-empty
    // query.
    static QString query;
    return query;
}

QToolButton *toolButton(QWidget *parent, const QString &name, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setAccessibleName(name);
    button->setToolTip(tip);
    return button;
}

} // namespace

FindBar *FindBar::existing(const QPlainTextEdit *box)
{
    // Null for a null box, for a box that has no bar yet, and for a property holding anything
    // other than a FindBar.
    return box ? qobject_cast<FindBar *>(box->property(kBarProperty).value<QObject *>()) : nullptr;
}

FindBar *FindBar::of(QPlainTextEdit *box)
{
    if (FindBar *bar = existing(box))
        return bar;
    // The bar is stored as a QObject pointer in a QVariant, which existing() casts back.
    auto *bar = new FindBar(box);
    box->setProperty(kBarProperty, QVariant::fromValue(static_cast<QObject *>(bar)));
    return bar;
}

// The bar is a sibling of the box (a child of its parent), so it can sit next to the box in the
// parent's layout or be placed over the box's bottom. m_boxObject keeps the box as a plain QObject
// for comparison in eventFilter().
FindBar::FindBar(QPlainTextEdit *box) : QFrame(box->parentWidget()), m_box(box), m_boxObject(box)
{
    setObjectName(box->objectName() + QStringLiteral("_find"));
    setAccessibleName(QStringLiteral("Поиск в тексте"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // Hidden from the start; isHidden() is the bar's notion of being open throughout this class.
    hide();

    m_field = new QLineEdit(this);
    m_field->setObjectName(objectName() + QStringLiteral("_query"));
    m_field->setPlaceholderText(QStringLiteral("Найти"));
    m_field->setAccessibleName(QStringLiteral("Найти"));
    // The query is kept within code page 1251, like the replacement below.
    m_field->setValidator(new Cp1251Validator(m_field));
    m_status = new QLabel(this);
    m_status->setObjectName(objectName() + QStringLiteral("_status"));
    m_status->setAccessibleName(QStringLiteral("Результат поиска"));
    m_wrap = new QLabel(this);
    m_wrap->setObjectName(objectName() + QStringLiteral("_wrap"));
    m_previous = toolButton(this, QStringLiteral("Предыдущее совпадение"), QStringLiteral("Shift+F3"));
    m_previous->setArrowType(Qt::UpArrow);
    m_next = toolButton(this, QStringLiteral("Следующее совпадение"), QStringLiteral("F3"));
    m_next->setArrowType(Qt::DownArrow);
    m_close = toolButton(this, QStringLiteral("Закрыть поиск"), QStringLiteral("Escape"));
    m_close->setText(QStringLiteral("×"));
    m_wholeWord = new QCheckBox(QStringLiteral("Слово целиком"), this);
    m_wholeWord->setObjectName(objectName() + QStringLiteral("_whole_word"));
    m_exact = new QCheckBox(QStringLiteral("Точные буквы"), this);
    m_exact->setObjectName(objectName() + QStringLiteral("_exact"));
    m_exact->setToolTip(QStringLiteral("Различать прописные и строчные, «ё» и «е»"));

    m_replaceRow = new QWidget(this);
    m_replacement = new QLineEdit(m_replaceRow);
    m_replacement->setObjectName(objectName() + QStringLiteral("_replacement"));
    m_replacement->setPlaceholderText(QStringLiteral("Заменить на"));
    m_replacement->setAccessibleName(QStringLiteral("Заменить на"));
    m_replacement->setValidator(new Cp1251Validator(m_replacement));
    m_replaceOne = new QPushButton(QStringLiteral("Заменить"), m_replaceRow);
    m_replaceOne->setObjectName(objectName() + QStringLiteral("_replace_one"));
    m_replaceAll = new QPushButton(QStringLiteral("Все"), m_replaceRow);
    m_replaceAll->setObjectName(objectName() + QStringLiteral("_replace_all"));
    m_replaceAll->setAccessibleName(QStringLiteral("Заменить все"));
    m_replaceAll->setToolTip(QStringLiteral("Заменить все"));
    // The replace row stays hidden unless open() asks for it on an editable box.
    m_replaceRow->hide();

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(2);
    auto *findRow = new QHBoxLayout;
    findRow->addWidget(m_field, 1);
    findRow->addWidget(m_status);
    findRow->addWidget(m_previous);
    findRow->addWidget(m_next);
    findRow->addWidget(m_close);
    rows->addLayout(findRow);
    auto *optionRow = new QHBoxLayout;
    optionRow->addWidget(m_wholeWord);
    optionRow->addWidget(m_exact);
    optionRow->addStretch(1);
    optionRow->addWidget(m_wrap);
    rows->addLayout(optionRow);
    auto *replaceRow = new QHBoxLayout(m_replaceRow);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->addWidget(m_replacement, 1);
    replaceRow->addWidget(m_replaceOne);
    replaceRow->addWidget(m_replaceAll);
    rows->addWidget(m_replaceRow);

    // Focus goes through the find row, then the options, then the replace row.
    QWidget::setTabOrder(m_field, m_previous);
    QWidget::setTabOrder(m_previous, m_next);
    QWidget::setTabOrder(m_next, m_close);
    QWidget::setTabOrder(m_close, m_wholeWord);
    QWidget::setTabOrder(m_wholeWord, m_exact);
    QWidget::setTabOrder(m_exact, m_replacement);
    QWidget::setTabOrder(m_replacement, m_replaceOne);
    QWidget::setTabOrder(m_replaceOne, m_replaceAll);

    // A page that lays its box out in a column gets the bar right under the box; a box
    // placed by coordinates gives up its bottom while the bar is open (place()).
    if (auto *column = qobject_cast<QBoxLayout *>(box->parentWidget()->layout())) {
        const int index = column->indexOf(box);
        // indexOf is -1 when the box sits in a nested layout rather than directly in the column;
        // then the bar is left out of the layout and place() positions it by coordinates.
        if (index >= 0)
            column->insertWidget(index + 1, this);
    }

    // The text's edits (the user's typing while the bar is open, a replace) make the
    // matches stale; they are found again shortly after, without moving the selection.
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    // Single shot: each edit restarts the 150 ms wait, so a burst of typing causes one search
    // after the typing pauses.
    m_refresh->setInterval(150);
    platform::connectGuarded(m_refresh, &QTimer::timeout, this, &FindBar::searchAfterEdit);
    connect(box->document(), &QTextDocument::contentsChanged, this, [this] {
        // The copy is marked stale even while the bar is hidden, so the next open or step rebuilds
        // it; the timer runs only while the bar is open.
        m_fresh = false;
        if (!isHidden())
            m_refresh->start();
    });
    // Scrolling changes which matches are near the screen, so the marks are redone.
    connect(box->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { highlight(); });
    connect(box->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { highlight(); });
    // The box's events give Escape and resizing; the two fields' events give Return, F3 and
    // Escape.
    box->installEventFilter(this);
    m_field->installEventFilter(this);
    m_replacement->installEventFilter(this);

    // textEdited fires for the user's typing only, not for setText; the search starts from
    // m_anchor, so a lengthening query stays at or after the place where searching began.
    connect(m_field, &QLineEdit::textEdited, this, [this] { platform::guarded([this] { search(m_anchor); }); });
    platform::connectGuarded(m_previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    platform::connectGuarded(m_next, &QToolButton::clicked, this, &FindBar::findNext);
    platform::connectGuarded(m_close, &QToolButton::clicked, this, &FindBar::closeBar);
    platform::connectGuarded(m_replaceOne, &QPushButton::clicked, this, &FindBar::replaceOne);
    platform::connectGuarded(m_replaceAll, &QPushButton::clicked, this, &FindBar::replaceAll);
    // Changing an option searches again from the same anchor.
    for (QCheckBox *option : {m_wholeWord, m_exact})
        connect(option, &QCheckBox::toggled, this, [this] { platform::guarded([this] { search(m_anchor); }); });
}

QString FindBar::query() const { return m_field->text(); }

void FindBar::setQuery(const QString &query)
{
    m_field->setText(query);
    search(m_anchor);
}

text::FindOptions FindBar::options() const { return {m_exact->isChecked(), m_wholeWord->isChecked()}; }

void FindBar::setOptions(text::FindOptions options)
{
    // Blocked so the two setChecked calls do not each start a search; one search follows both.
    const QSignalBlocker blockExact(m_exact);
    const QSignalBlocker blockWord(m_wholeWord);
    m_exact->setChecked(options.exactLetters);
    m_wholeWord->setChecked(options.wholeWord);
    search(m_anchor);
}

QString FindBar::statusText() const { return m_status->text(); }
QString FindBar::wrapText() const { return m_wrap->text(); }
bool FindBar::replaceShown() const { return !m_replaceRow->isHidden(); }

// A box that is gone counts as not editable.
bool FindBar::editable() const { return m_box && !m_box->isReadOnly(); }

bool FindBar::stale() const { return !m_fresh; }

void FindBar::openFind() { open(false); }

void FindBar::openReplace() { open(true); }

void FindBar::open(bool withReplace)
{
    if (!m_box)
        return;
    const QTextCursor cursor = m_box->textCursor();
    const QString selected = cursor.selectedText();
    // A selected text with a line break, or longer than kLongestSelectedQuery (200 characters), is
    // not taken: selecting 201 characters opens with the last query instead.
    const bool oneLine = std::none_of(selected.begin(), selected.end(), text::isFindLineBreak);
    QString query = lastQuery();
    if (!selected.isEmpty() && oneLine && selected.size() <= kLongestSelectedQuery)
        query = selected;
    m_replaceRow->setVisible(withReplace && editable());
    // Searching from the selection's start makes a selection that is itself a match the first
    // match found.
    m_anchor = cursor.selectionStart();
    // Placed before searching, so the box already has its reduced height when the first match is
    // scrolled into view.
    place();
    m_field->setText(query);
    // All selected, so typing replaces the proposed query.
    m_field->selectAll();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_wrap->clear();
    search(m_anchor);
}

void FindBar::place()
{
    // The bar's own state, not whether it is on screen: its page may not be shown.
    if (!isHidden())
        return;
    QWidget *page = parentWidget();
    if (page->layout() && page->layout()->indexOf(this) >= 0) {
        show();
        // The box gives the bar its room now, so the first match scrolls into the part
        // of the box that stays visible.
        page->layout()->activate();
        return;
    }
    const QRect place = m_box->geometry();
    // At most half the box: a box 300 pixels high with a bar hint of 70 gives 70 and keeps 230; a
    // box 100 high gives the bar 50.
    m_takenHeight = std::min(sizeHint().height(), place.height() / 2);
    m_box->setGeometry(place.adjusted(0, 0, 0, -m_takenHeight));
    // place.bottom() + 1 is the first row below the box, so the bar ends where the box used to
    // end.
    setGeometry(place.x(), place.bottom() + 1 - m_takenHeight, place.width(), m_takenHeight);
    show();
    // Raised above siblings that the box's old area may overlap.
    raise();
}

void FindBar::unplace()
{
    hide();
    // m_takenHeight is 0 when the layout placed the bar, so the box's geometry is then left alone.
    if (m_takenHeight > 0 && m_box)
        m_box->setGeometry(m_box->geometry().adjusted(0, 0, 0, m_takenHeight));
    m_takenHeight = 0;
}

void FindBar::closeBar()
{
    // A pending refresh must not rebuild the copy for a closed bar.
    m_refresh->stop();
    unplace();
    // The folded copy of a large text is not kept while nothing is searched.
    m_text = text::FindText();
    // With the copy dropped, the next search must rebuild it.
    m_fresh = false;
    m_matches.clear();
    m_current = -1;
    if (!m_box)
        return;
    m_box->setExtraSelections({});
    m_box->setFocus(Qt::ShortcutFocusReason);
}

// The first match at or after `from` becomes current; with none after it, the first match is taken
// and the wrap label says so. Matches {5, 20, 40}: from 21 selects 40, from 41 selects 5 with "С
// начала".
void FindBar::search(qsizetype from)
{
    if (!m_box)
        return;
    const QString wanted = query();
    if (!wanted.isEmpty())
        lastQuery() = wanted;
    // The folded copy is rebuilt only after an edit; new queries and options reuse it.
    if (stale()) {
        m_refresh->stop();
        m_text = text::FindText(m_box->document()->toRawText());
        m_fresh = true;
    }
    m_matches = m_text.findAll(wanted, options());
    // Every match is taken to span the query's length, in QChar units.
    m_matchLength = wanted.size();
    m_current = -1;
    m_wrap->clear();
    if (m_matches.isEmpty()) {
        // Nothing is left selected that the user could take for a match.
        QTextCursor cursor = m_box->textCursor();
        // characterCount() counts the final block separator, so characterCount() - 1 is the last
        // valid cursor position: for "abc" it is 3.
        cursor.setPosition(std::min<qsizetype>(from, m_box->document()->characterCount() - 1));
        m_box->setTextCursor(cursor);
    } else {
        const auto at = std::lower_bound(m_matches.cbegin(), m_matches.cend(), from);
        if (at == m_matches.cend())
            select(0, QStringLiteral("С начала"));
        else
            select(int(at - m_matches.cbegin()), QString());
    }
    showStatus();
    highlight();
}

// Rebuilds the copy and the matches after an edit without moving the user's cursor or selection.
void FindBar::searchAfterEdit()
{
    m_refresh->stop();
    // A hidden bar stays stale; open() or a step rebuilds it when needed.
    if (!m_box || isHidden())
        return;
    m_text = text::FindText(m_box->document()->toRawText());
    m_fresh = true;
    m_matches = m_text.findAll(query(), options());
    m_matchLength = query().size();
    // The user's selection stays; it is the current match only if it is one.
    const QTextCursor cursor = m_box->textCursor();
    const auto at = std::lower_bound(m_matches.cbegin(), m_matches.cend(), qsizetype(cursor.selectionStart()));
    const bool onMatch = at != m_matches.cend() && *at == cursor.selectionStart()
                         && cursor.selectionEnd() - cursor.selectionStart() == m_matchLength;
    // A match becomes current only when the selection covers it exactly: matches {5, 20} of length
    // 3 with a selection of 20 to 23 give index 1; a selection of 20 to 22 gives -1.
    m_current = onMatch ? int(at - m_matches.cbegin()) : -1;
    showStatus();
    highlight();
}

void FindBar::select(int index, const QString &wrap)
{
    // index must be valid in m_matches; callers check that the list is not empty.
    m_current = index;
    m_wrap->setText(wrap);
    const qsizetype at = m_matches.at(index);
    QTextCursor cursor(m_box->document());
    cursor.setPosition(int(at));
    cursor.setPosition(int(at + m_matchLength), QTextCursor::KeepAnchor);
    m_box->setTextCursor(cursor);
    m_box->ensureCursorVisible();
}

void FindBar::step(int direction)
{
    if (!m_box)
        return;
    // F3 on a closed bar opens it, which searches, instead of stepping.
    if (isHidden()) {
        openFind();
        return;
    }
    if (stale())
        searchAfterEdit();
    if (m_matches.isEmpty()) {
        showStatus();
        return;
    }
    // From the current match, or else from the selection.
    int index = m_current;
    if (index < 0) {
        const qsizetype from = m_box->textCursor().selectionStart();
        const auto at = std::lower_bound(m_matches.cbegin(), m_matches.cend(), from);
        // Without a current match: lower_bound gives the first match at or after the selection,
        // and one less going forward makes the step land on it. Matches {5, 20, 40}, selection at
        // 20: forward gives 1 - 1 + 1 = 1 (20); backward gives 1 - 1 = 0 (5).
        index = int(at - m_matches.cbegin()) - (direction > 0 ? 1 : 0);
    }
    index += direction;
    QString wrap;
    if (index >= m_matches.size()) {
        index = 0;
        wrap = QStringLiteral("С начала");
    } else if (index < 0) {
        index = int(m_matches.size()) - 1;
        wrap = QStringLiteral("С конца");
    }
    select(index, wrap);
    // Later edits of the query search from the match now shown.
    m_anchor = m_matches.at(index);
    showStatus();
    highlight();
}

void FindBar::findNext() { step(1); }

void FindBar::findPrevious() { step(-1); }

void FindBar::replaceOne()
{
    if (!editable() || query().isEmpty())
        return;
    if (stale())
        searchAfterEdit();
    // With no current match, the first press only selects the next match; the second one replaces
    // it.
    if (m_current < 0) {
        findNext();
        return;
    }
    const QString replacement = text::restrictTo1251(m_replacement->text());
    QTextCursor cursor = m_box->textCursor();
    if (auto *memo = qobject_cast<Memo *>(m_box.data())) {
        // Within the memo's capacity, as typing the replacement over the match would be.
        const qsizetype grows = text::lineFileBytes(replacement).size() - m_matchLength;
        const QTextBlock block = cursor.block();
        if (memo->lineFileSize() + grows > memo->capacity() || block.length() - 1 + grows > memo->lineCapacity())
            throw platform::Error(Memo::capacityMessage());
    }
    // The cursor's selection is the current match, so insertText overwrites exactly it.
    cursor.insertText(replacement);
    m_box->setTextCursor(cursor);
    // Searching from after the replacement keeps a replacement that contains the query (replacing
    // "a" with "aa") from being found and replaced again.
    m_anchor = cursor.position();
    search(m_anchor);
}

void FindBar::replaceAll()
{
    if (!editable() || query().isEmpty())
        return;
    if (stale())
        searchAfterEdit();
    if (m_matches.isEmpty()) {
        showStatus();
        return;
    }
    const QString replacement = text::restrictTo1251(m_replacement->text());
    const QString &before = m_text.text();
    const text::Replaced after = text::replaceAll(before, m_matches, m_matchLength, replacement);
    if (auto *memo = qobject_cast<Memo *>(m_box.data()))
        Memo::acceptedLineFile(text::lineFileBytes(after.text), memo->capacity(), memo->lineCapacity());
    // One edit from the first match to the end of the last: one change of the text (one
    // save) and one undo step, and only that range for the memo's encoded copy to redo.
    const qsizetype first = m_matches.first();
    const qsizetype end = m_matches.last() + m_matchLength;
    // Text outside the first match to the last match's end is the same before and after, so only
    // that slice is swapped in. A text of 100 characters, matches {10, 50} of length 3 and a
    // five-character replacement: first 10, end 53, newEnd 53 + 104 - 100 = 57, and mid(10, 47)
    // replaces positions 10 to 53.
    const qsizetype newEnd = end + after.text.size() - before.size();
    QTextCursor cursor(m_box->document());
    cursor.setPosition(int(first));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    cursor.insertText(after.text.mid(first, newEnd - first));
    m_box->setTextCursor(cursor);
    // Refreshed at once rather than by the timer, which this call stops; the status line it sets
    // is then replaced by the count of replacements.
    searchAfterEdit();
    m_status->setText(QStringLiteral("Заменено: %1").arg(after.count));
}

void FindBar::showStatus()
{
    QString status;
    // An empty query shows no status. Otherwise: "Не найдено", "k из n" while a match is current,
    // or "Найдено: n" when matches exist but none is current, as after an edit.
    if (!query().isEmpty()) {
        if (m_matches.isEmpty())
            status = QStringLiteral("Не найдено");
        else if (m_current >= 0)
            status = QStringLiteral("%1 из %2").arg(m_current + 1).arg(m_matches.size());
        else
            status = QStringLiteral("Найдено: %1").arg(m_matches.size());
    }
    m_status->setText(status);
    // Screen readers hear the result as the field's description.
    m_field->setAccessibleDescription(status);
    // A field that found nothing turns reddish; otherwise it takes the window's colours.
    if (query().isEmpty() || !m_matches.isEmpty())
        m_field->setPalette(QPalette());
    else
        setBase(m_field, kNotFoundColour);
}

void FindBar::highlight()
{
    if (!m_box)
        return;
    QList<QTextEdit::ExtraSelection> marks;
    // Nothing is marked while the bar is closed or the copy is stale, since stale positions would
    // mark the wrong text.
    if (!isHidden() && !m_matches.isEmpty() && !stale()) {
        // Only the matches on screen and near it are marked (a common word can occur a
        // hundred thousand times in a large note); scrolling marks the ones it brings.
        const QRect view = m_box->viewport()->rect();
        const qsizetype top = m_box->cursorForPosition(view.topLeft()).position();
        const QTextBlock last = m_box->cursorForPosition(view.bottomRight()).block();
        // From the position at the view's top-left to the end of the block under its bottom-right,
        // so the last partly visible line is covered.
        const qsizetype bottom = last.position() + last.length();
        // Starting matchLength before the top also marks a match that begins above the view but
        // reaches into it.
        auto at = std::lower_bound(m_matches.cbegin(), m_matches.cend(), top - m_matchLength);
        for (; at != m_matches.cend() && marks.size() < kMostMarks; ++at) {
            if (*at > bottom)
                break;
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(m_box->document());
            mark.cursor.setPosition(int(*at));
            mark.cursor.setPosition(int(*at + m_matchLength), QTextCursor::KeepAnchor);
            // The current match is recognised by its position.
            const bool current = m_current >= 0 && *at == m_matches.at(m_current);
            mark.format.setBackground(current ? kCurrentColour : kMatchColour);
            marks.append(mark);
        }
    }
    // An empty list removes every earlier mark.
    m_box->setExtraSelections(marks);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    // Compared as an object: the box's own destruction passes here too, when it is no
    // longer a text box and QPointer's cast to one would be undefined.
    if (watched == m_boxObject) {
        if (event->type() == QEvent::Resize)
            QTimer::singleShot(0, this, [this] { highlight(); });
        if (event->type() == QEvent::KeyPress && !isHidden()
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            platform::guarded([this] { closeBar(); });
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    switch (key->key()) {
    case Qt::Key_Escape:
        platform::guarded([this] { closeBar(); });
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return in the replacement field replaces; in the query field it steps, backwards with
        // Shift, as F3 does.
        if (watched == m_replacement)
            platform::guarded([this] { replaceOne(); });
        else
            platform::guarded([this, shift] { shift ? findPrevious() : findNext(); });
        return true;
    case Qt::Key_F3:
        platform::guarded([this, shift] { shift ? findPrevious() : findNext(); });
        return true;
    default:
        return false;
    }
}

} // namespace widgets
