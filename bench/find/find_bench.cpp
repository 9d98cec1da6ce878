// Finding in large notes: what the find bar costs for each letter typed into its field, and
// what the search across all notes costs, each beside its floor measured in the same run.
//
// Runs on the offscreen platform with the bar on a shown memo holding an 8 MiB note
// (bench/common/note_text, the text the other note benchmarks use) and the search across
// notes over five such files in a temporary folder. The floors:
//   find loop     QTextDocument::find, case-insensitive, from the start to the last match
//                 of the same query in a bare QTextDocument of the same text: what a find
//                 built on Qt's own search does for one letter;
//   read+decode   the five files read and decoded once (platform::readLineFile), the
//                 least any search of them has to do.
// A letter is timed from the field's new text to the end of the memo's next frame (the
// matches found, the ones on screen marked and painted). Opening the bar copies and folds
// the text, which the letters then reuse; it is reported apart. While the search across notes
// runs, a 1 ms timer on the user-interface thread records the longest pause of the event
// loop, beside the same figure while idle: the search must not hold up keys or the clock.

#include "platform/line_file.h"
#include "text/find.h"
#include "widgets/find_bar.h"
#include "widgets/memo.h"
#include "widgets/note_search.h"

#include "bench/common/note_text.h"
#include "bench/common/stats.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msOf(const std::function<void()> &step)
{
    const auto start = Clock::now();
    step();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Options {
    qsizetype bytes = 8 << 20;
    int runs = 5;
    QString query = QStringLiteral("заметка");
    // Rarer, so that the hits of all five notes fit the list (a common word would fill it
    // from the first note and end the search there).
    QString acrossQuery = QStringLiteral("позвонить Ивану Петровичу");
};

Options parse(const QStringList &args)
{
    Options options;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--size")
            options.bytes = args[i + 1].toLongLong() << 10;
        else if (args[i] == u"--runs")
            options.runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == u"--query")
            options.query = args[i + 1];
        else if (args[i] == u"--across-query")
            options.acrossQuery = args[i + 1];
    }
    return options;
}

int findLoopCount(QTextDocument &document, const QString &query)
{
    int count = 0;
    QTextCursor cursor(&document);
    while (true) {
        cursor = document.find(query, cursor);
        if (cursor.isNull())
            return count;
        ++count;
    }
}

// The longest gap between the ticks of a 1 ms timer while `until` is false.
double longestPause(const std::function<bool()> &until)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    double longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, (now - last) / 1e6);
        last = now;
    });
    tick.start();
    while (!until())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return longest;
}

void barLetters(const Options &options, const QString &text)
{
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    auto *memo = new widgets::Memo(&page);
    column->addWidget(memo);
    page.resize(354, 411);
    memo->loadText(text);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        std::printf("the memo was not shown\n");
    QTextDocument bare;
    bare.setPlainText(text);

    widgets::FindBar *bar = widgets::FindBar::of(memo);
    auto *field = bar->findChild<QLineEdit *>(bar->objectName() + QStringLiteral("_query"));
    std::printf("find bar, %lld KiB note, query \"%s\", %d runs (medians, ms)\n",
                static_cast<long long>(options.bytes >> 10), qPrintable(options.query), options.runs);
    std::printf("%-10s %9s %12s %12s %7s\n", "letters", "matches", "bar", "find loop", "ratio");
    std::vector<double> firsts;
    for (int letters = 1; letters <= options.query.size(); ++letters) {
        const QString prefix = options.query.left(letters);
        std::vector<double> barTimes, loopTimes;
        int matches = 0;
        for (int run = 0; run < options.runs; ++run) {
            if (letters == 1) {
                // The bar opened on the last search: the text copied and folded, the
                // matches found, marked and painted.
                bar->setQuery(prefix);
                bar->closeBar();
                firsts.push_back(msOf([&] {
                    bar->openFind();
                    memo->viewport()->repaint();
                }));
            }
            // The letters before this one are typed already.
            bar->setQuery(options.query.left(letters - 1));
            barTimes.push_back(msOf([&] {
                field->setText(prefix);
                bar->setQuery(prefix);
                memo->viewport()->repaint();
            }));
            matches = int(bar->matches().size());
            loopTimes.push_back(msOf([&] { findLoopCount(bare, prefix); }));
        }
        const double barMs = bench::median(barTimes), loopMs = bench::median(loopTimes);
        std::printf("%-10d %9d %12.1f %12.1f %7.2f\n", letters, matches, barMs, loopMs, barMs / loopMs);
    }
    std::printf("bar opened on a one-letter query (text copied and folded): %.1f ms\n", bench::median(firsts));
}

void acrossNotes(const Options &options)
{
    QTemporaryDir dir;
    QList<widgets::NoteSearch::Source> sources;
    for (int slot = 1; slot <= 5; ++slot) {
        const QString name = dir.filePath(QStringLiteral("note%1.mvk").arg(slot));
        platform::writeLineFile(name, bench::noteText(options.bytes, true, slot));
        sources.append(
            {QStringLiteral("Запись %1").arg(slot), [] { return std::optional<QString>(); }, [name] { return name; }});
    }
    widgets::NoteSearch search(sources, [](int) { return nullptr; });
    QSignalSpy finished(&search, &widgets::NoteSearch::finished);
    std::vector<double> searchTimes, floorTimes, pauses, idlePauses;
    for (int run = 0; run < options.runs; ++run) {
        floorTimes.push_back(msOf([&] {
            for (int slot = 1; slot <= 5; ++slot)
                platform::readLineFile(dir.filePath(QStringLiteral("note%1.mvk").arg(slot)));
        }));
        double pause = 0;
        searchTimes.push_back(msOf([&] {
            const int before = int(finished.count());
            search.setQuery(options.acrossQuery);
            pause = longestPause([&] { return finished.count() > before; });
        }));
        pauses.push_back(pause);
        const auto idleStart = Clock::now();
        idlePauses.push_back(longestPause([&] { return Clock::now() - idleStart > std::chrono::milliseconds(300); }));
    }
    // The same work on this thread, without the worker and the event loop.
    std::vector<double> directTimes;
    for (int run = 0; run < options.runs; ++run) {
        directTimes.push_back(msOf([&] {
            for (int slot = 1; slot <= 5; ++slot) {
                const QString content = platform::readLineFile(dir.filePath(QStringLiteral("note%1.mvk").arg(slot)));
                text::findHits(content, text::findAll(content, options.acrossQuery, {}), 1000);
            }
        }));
    }
    const double searchMs = bench::median(searchTimes), floorMs = bench::median(floorTimes);
    std::printf("\nsearch across five %lld KiB notes, query \"%s\", %d hits listed (medians, ms)\n",
                static_cast<long long>(options.bytes >> 10), qPrintable(options.acrossQuery),
                search.hitList()->topLevelItemCount());
    std::printf("%-34s %10.1f\n", "search (start to last hit listed)", searchMs);
    std::printf("%-34s %10.1f\n", "read, decode, search on one thread", bench::median(directTimes));
    std::printf("%-34s %10.1f\n", "read+decode of the five files", floorMs);
    std::printf("%-34s %10.2f\n", "ratio", searchMs / floorMs);
    std::printf("%-34s %10.1f\n", "longest event-loop pause, search", bench::median(pauses));
    std::printf("%-34s %10.1f\n", "longest event-loop pause, idle", bench::median(idlePauses));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const Options options = parse(app.arguments());
    const QString text = bench::noteText(options.bytes);
    barLetters(options, text);
    acrossNotes(options);
    return 0;
}
