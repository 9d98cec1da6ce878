#pragma once
// The search across all notes (Ctrl+Shift+F): a small tool window with a query field and a
// list of hits (where, line, the line with the match marked). It knows nothing of pages:
// it is given its sources, each either a text on screen (taken on the user-interface
// thread when a search starts) or a file read and searched on a worker thread, and a
// function that shows a source's text box, in which it then selects the match. Searching
// reads files and copies texts, and writes and changes nothing.

#include "text/find.h"

#include <QList>
#include <QString>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace widgets {

class NoteSearch : public QWidget {
    Q_OBJECT
public:
    struct Source {
        // What the list calls it: "Запись 4", "Ссылки", "Органайзер".
        QString label;
        // Asked when a search starts: the text on screen (a memo's raw text), or nothing
        // when the source is read from its file instead.
        std::function<std::optional<QString>()> text;
        // The file read for the source when text() gives nothing; a missing file has no hits.
        std::function<QString()> fileName;
    };
    // Shows source `index` and gives the text box its hits are positions of, or nullptr.
    using Opener = std::function<QPlainTextEdit *(int index)>;

    // The most hits listed for one search.
    static constexpr int kMostHits = 1000;

    NoteSearch(QList<Source> sources, Opener opener, QWidget *parent = nullptr);
    ~NoteSearch() override;

    // Shows the window with the query field focused and its text selected.
    void open(const QString &query);
    void setQuery(const QString &query);
    QString query() const;
    // Starts a search now instead of after the pause that follows typing.
    void searchNow();
    // True while a search runs on the worker.
    bool searching() const { return m_busy; }
    QTreeWidget *hitList() const { return m_hits; }
    QString statusText() const;
    // Opens the hit at that row of the list and selects its match.
    void openHit(int row);

signals:
    // A search has ended (all its sources searched, or cut at kMostHits).
    void finished();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Hit {
        int source = 0;
        qsizetype position = 0;
        qsizetype line = 0;
        QString lineText;
        qsizetype matchInLine = 0;
    };
    void startSearch();
    void addHits(int generation, const QList<Hit> &hits, bool last);
    void showStatus();

    QList<Source> m_sources;
    Opener m_opener;
    QLineEdit *m_field = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_exact = nullptr;
    QLabel *m_status = nullptr;
    QTreeWidget *m_hits = nullptr;
    QTimer *m_pause = nullptr;
    // The query and options the listed hits are of.
    QString m_shownQuery;
    text::FindOptions m_shownOptions;
    qsizetype m_hitCount = 0;
    bool m_cut = false;
    // The latest search still runs.
    bool m_busy = false;
    // Each search has a number; the worker drops a search as soon as a newer one starts,
    // and hits of an older one are not listed.
    std::shared_ptr<std::atomic<int>> m_generation = std::make_shared<std::atomic<int>>(0);
    // One worker: a new search waits for the dropped one to notice, in a few milliseconds.
    QThreadPool m_pool;
};

} // namespace widgets
