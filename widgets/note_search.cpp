/*
 * Runs the search window: typing restarts a 250 ms single-shot timer, and its timeout or an option
 * toggle calls startSearch. startSearch numbers the search by bumping a counter shared with a
 * one-thread pool, clears the list, takes the on-screen texts on this thread and hands the rest to
 * the worker. The worker reads files, finds matches, cuts each hit's line to an excerpt and posts
 * batches back. addHits lists only batches of the latest number and updates the status. openHit
 * asks the opener for a text box, searches its current text again and selects the match nearest
 * the listed place.
 */
#include "widgets/note_search.h"

#include "platform/error.h"
#include "platform/line_file.h"
#include "widgets/cp1251_validator.h"
#include "widgets/memo.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace widgets {
namespace {

// The roles of the line column: where the match starts in the shown line, and its length.
constexpr int kMatchStartRole = Qt::UserRole;
constexpr int kMatchLengthRole = Qt::UserRole + 1;
// Kept on the first column: a list of two numbers, the source's index and the match's position in
// its text, which openHit reads back.
constexpr int kHitRole = Qt::UserRole + 2;

// How much of a long line the list shows around the match.
constexpr qsizetype kShownBefore = 40;
// A match at 100 in a 300-character line, with a 5-character query, shows characters 60 to 185
// with an ellipsis on each side.
constexpr qsizetype kShownAfter = 80;

// Draws the line column with the match in bold.
class MatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the item's background and selection with its text removed, then writes the text in
    // three runs: before the match, the match in bold, and after it. For "abcdef" with start 2 and
    // length 2 the runs are "ab", bold "cd" and "ef".
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString line = item.text;
        // Without clearing, the style would draw the plain text under the runs drawn below.
        item.text.clear();
        const QWidget *view = option.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);

        const int start = index.data(kMatchStartRole).toInt();
        const int length = index.data(kMatchLengthRole).toInt();
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view).adjusted(2, 0, -2, 0);
        const QStringList parts{line.left(start), line.mid(start, length), line.mid(start + length)};
        QFont bold = item.font;
        bold.setBold(true);
        painter->save();
        painter->setPen(
            item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        int x = area.left();
        // Each run starts where the previous one's width ends; once x reaches the right edge
        // nothing more fits, so the rest is skipped.
        for (int i = 0; i < 3 && x < area.right(); ++i) {
            painter->setFont(i == 1 ? bold : item.font);
            const QRect rest(x, area.top(), area.right() - x, area.height());
            painter->drawText(rest, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, parts[i]);
            x += QFontMetrics(painter->font()).horizontalAdvance(parts[i]);
        }
        painter->restore();
    }
};

} // namespace

NoteSearch::NoteSearch(QList<Source> sources, Opener opener, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_sources(std::move(sources)), m_opener(std::move(opener))
{
    setObjectName(QStringLiteral("note_search"));
    setWindowTitle(QStringLiteral("Поиск по всем записям"));
    setAccessibleName(windowTitle());
    // One thread runs searches one after another, so a new search queues behind the one it
    // replaced.
    m_pool.setMaxThreadCount(1);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("note_search_query"));
    m_field->setPlaceholderText(QStringLiteral("Найти во всех записях"));
    m_field->setAccessibleName(QStringLiteral("Найти во всех записях"));
    m_field->setValidator(new Cp1251Validator(m_field));
    m_wholeWord = new QCheckBox(QStringLiteral("Слово целиком"), this);
    m_wholeWord->setObjectName(QStringLiteral("note_search_whole_word"));
    m_exact = new QCheckBox(QStringLiteral("Точные буквы"), this);
    m_exact->setObjectName(QStringLiteral("note_search_exact"));
    m_exact->setToolTip(QStringLiteral("Различать прописные и строчные, «ё» и «е»"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("note_search_status"));
    m_status->setAccessibleName(QStringLiteral("Результат поиска"));
    m_hits = new QTreeWidget(this);
    m_hits->setObjectName(QStringLiteral("note_search_hits"));
    m_hits->setAccessibleName(QStringLiteral("Найденные строки"));
    m_hits->setRootIsDecorated(false);
    m_hits->setUniformRowHeights(true);
    m_hits->setHeaderLabels({QStringLiteral("Где"), QStringLiteral("Строка"), QStringLiteral("Текст")});
    m_hits->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_hits->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_hits->setItemDelegateForColumn(2, new MatchDelegate(m_hits));

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->addWidget(m_field);
    auto *options = new QHBoxLayout;
    options->addWidget(m_wholeWord);
    options->addWidget(m_exact);
    options->addStretch(1);
    rows->addLayout(options);
    rows->addWidget(m_status);
    rows->addWidget(m_hits, 1);
    resize(420, 300);

    // Typing starts a search after a short pause, so a query typed quickly is searched once.
    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(250);
    platform::connectGuarded(m_pause, &QTimer::timeout, this, &NoteSearch::startSearch);
    // textEdited fires only on the user's edits, not on setText, so open and setQuery start their
    // searches themselves.
    connect(m_field, &QLineEdit::textEdited, m_pause, qOverload<>(&QTimer::start));
    for (QCheckBox *option : {m_wholeWord, m_exact})
        platform::connectGuarded(option, &QCheckBox::toggled, this, &NoteSearch::searchNow);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        platform::guarded([this] {
            // Enter searches when a pause is pending or the list shows another query's hits;
            // otherwise it opens the current hit. When no item is current, indexOfTopLevelItem
            // gives -1 and row 0 is opened.
            if (m_pause->isActive() || m_shownQuery != query())
                searchNow();
            else if (m_hits->topLevelItemCount() > 0)
                openHit(std::max(0, m_hits->indexOfTopLevelItem(m_hits->currentItem())));
        });
    });
    connect(m_hits, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        platform::guarded([this, item] { openHit(m_hits->indexOfTopLevelItem(item)); });
    });
}

NoteSearch::~NoteSearch()
{
    // The worker stops at its next source and posts nothing more once it sees this.
    ++*m_generation;
    m_pool.waitForDone();
}

void NoteSearch::open(const QString &query)
{
    // An empty query, or the one already in the field, keeps the listed hits; the window is only
    // shown and focused.
    if (!query.isEmpty() && query != m_field->text()) {
        m_field->setText(query);
        searchNow();
    }
    show();
    raise();
    activateWindow();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void NoteSearch::setQuery(const QString &query)
{
    m_field->setText(query);
    searchNow();
}

QString NoteSearch::query() const { return m_field->text(); }

QString NoteSearch::statusText() const { return m_status->text(); }

void NoteSearch::searchNow()
{
    m_pause->stop();
    startSearch();
}

void NoteSearch::startSearch()
{
    // The number goes with the worker and every batch it posts, so any search started later makes
    // this one's results stale.
    const int generation = ++*m_generation;
    m_hits->clear();
    m_hitCount = 0;
    m_cut = false;
    m_busy = false;
    m_shownQuery = query();
    m_shownOptions = {m_exact->isChecked(), m_wholeWord->isChecked()};
    if (m_shownQuery.isEmpty()) {
        showStatus();
        return;
    }

    // The texts on screen are taken now, on this thread (a copy shares the memo's buffer
    // until the memo changes); the files are read on the worker.
    struct Job {
        std::optional<QString> text;
        QString fileName;
    };
    QList<Job> jobs;
    for (const Source &source : std::as_const(m_sources)) {
        // The text is asked for now, on this thread; the file name is asked for only when there is
        // no text.
        Job job{source.text(), QString()};
        if (!job.text)
            job.fileName = source.fileName();
        jobs.append(job);
    }
    m_busy = true;
    showStatus();
    const QString wanted = m_shownQuery;
    const text::FindOptions options = m_shownOptions;
    const std::shared_ptr<std::atomic<int>> current = m_generation;
    // The worker takes copies of the jobs, query, options and number, and shares the counter
    // through the shared pointer; it uses this only in the calls it posts back.
    m_pool.start([this, jobs, wanted, options, generation, current] {
        qsizetype left = kMostHits;
        // Stops after the last source, once kMostHits hits are taken, or as soon as a newer search
        // has begun.
        for (int index = 0; index < jobs.size() && left > 0 && *current == generation; ++index) {
            QString content;
            if (jobs[index].text) {
                content = *jobs[index].text;
            } else {
                // A file larger than a memo takes could never be opened to show its hit.
                platform::LineFileRead read =
                    platform::tryReadLineFile(jobs[index].fileName, 2 * Memo::kDefaultCapacity);
                if (read.status != platform::ReadStatus::Read)
                    continue;
                content = std::move(read.text);
            }
            const QList<qsizetype> matches = text::findAll(content, wanted, options);
            // findHits takes at most left of them, so all sources together list no more than
            // kMostHits.
            const QList<text::FindHit> found = text::findHits(content, matches, left);
            left -= found.size();
            QList<Hit> hits;
            for (const text::FindHit &hit : found) {
                const qsizetype lineEnd = hit.lineStart + hit.lineLength;
                // Hit at 100, line from 0 of length 300, query of 5: from is 60 and to is 185. A
                // leading ellipsis moves the match one place on, so matchAt is 41.
                const qsizetype from = std::max(hit.lineStart, hit.position - kShownBefore);
                const qsizetype to = std::min(lineEnd, hit.position + wanted.size() + kShownAfter);
                QString shown = content.mid(from, to - from);
                qsizetype matchAt = hit.position - from;
                if (from > hit.lineStart) {
                    shown.prepend(u'…');
                    ++matchAt;
                }
                if (to < lineEnd)
                    shown.append(u'…');
                hits.append({index, hit.position, hit.line, shown, matchAt});
            }
            if (!hits.isEmpty())
                QMetaObject::invokeMethod(this, [this, generation, hits] { addHits(generation, hits, false); });
        }
        // The closing post is sent after the loop ends; left reaches zero once kMostHits hits are
        // taken, and the status then reads as cut.
        QMetaObject::invokeMethod(this, [this, generation, left] {
            m_cut = left <= 0;
            addHits(generation, {}, true);
        });
    });
}

void NoteSearch::addHits(int generation, const QList<Hit> &hits, bool last)
{
    // Batches of a search replaced since it started are dropped, and so is its end, which keeps
    // m_busy and finished() for the latest search.
    if (generation != *m_generation)
        return;
    if (last)
        m_busy = false;
    for (const Hit &hit : hits) {
        auto *item = new QTreeWidgetItem(m_hits);
        item->setText(0, m_sources.at(hit.source).label);
        item->setText(1, QString::number(hit.line));
        item->setText(2, hit.lineText);
        item->setData(2, kMatchStartRole, int(hit.matchInLine));
        // The bold run is as long as the query, from the start the worker computed in the shown
        // excerpt.
        item->setData(2, kMatchLengthRole, int(m_shownQuery.size()));
        item->setData(0, kHitRole, QVariant::fromValue(QList<qsizetype>{hit.source, hit.position}));
    }
    m_hitCount += hits.size();
    // The first hit becomes current so that Enter in the field opens it.
    if (m_hits->currentItem() == nullptr && m_hits->topLevelItemCount() > 0)
        m_hits->setCurrentItem(m_hits->topLevelItem(0));
    showStatus();
    if (last)
        emit finished();
}

void NoteSearch::showStatus()
{
    QString status;
    // The checks run in order: no query shows nothing, then a running search, no hits, a cut list,
    // and a full count.
    if (m_shownQuery.isEmpty())
        status = QString();
    else if (m_busy)
        status = QStringLiteral("Поиск…");
    else if (m_hitCount == 0)
        status = QStringLiteral("Не найдено");
    else if (m_cut)
        status = QStringLiteral("Показаны первые %1").arg(m_hitCount);
    else
        status = QStringLiteral("Найдено: %1").arg(m_hitCount);
    m_status->setText(status);
}

void NoteSearch::openHit(int row)
{
    QTreeWidgetItem *item = m_hits->topLevelItem(row);
    if (!item)
        return;
    const QList<qsizetype> where = item->data(0, kHitRole).value<QList<qsizetype>>();
    QPlainTextEdit *box = m_opener(int(where.at(0)));
    if (!box)
        return;
    // The text may have changed since the search (or the file was read before its page
    // loaded it anew): the match nearest to the listed place is selected.
    const QList<qsizetype> matches = text::FindText(box->document()->toRawText()).findAll(m_shownQuery, m_shownOptions);
    QTextCursor cursor(box->document());
    if (matches.isEmpty()) {
        // With no match left, the cursor goes to the listed position, kept at or below
        // characterCount() - 1, the last place a cursor can take.
        cursor.setPosition(int(std::min<qsizetype>(where.at(1), box->document()->characterCount() - 1)));
    } else {
        // The closest match by distance wins, and on a tie min_element keeps the earlier one: with
        // matches at 10 and 30 and the hit listed at 20, 10 is chosen.
        const auto nearest = std::min_element(matches.cbegin(), matches.cend(), [&](qsizetype a, qsizetype b) {
            return std::abs(a - where.at(1)) < std::abs(b - where.at(1));
        });
        cursor.setPosition(int(*nearest));
        cursor.setPosition(int(*nearest + m_shownQuery.size()), QTextCursor::KeepAnchor);
    }
    box->setTextCursor(cursor);
    box->ensureCursorVisible();
    hide();
    box->window()->raise();
    box->window()->activateWindow();
    box->setFocus(Qt::OtherFocusReason);
}

void NoteSearch::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    // Down or Page Down in the field moves focus to the list only when it has hits; otherwise the
    // key goes to the field as usual.
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_PageDown) && m_field->hasFocus()
        && m_hits->topLevelItemCount() > 0) {
        m_hits->setFocus(Qt::TabFocusReason);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace widgets
