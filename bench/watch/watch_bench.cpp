// Watch benchmark: how soon a change that lands in the notes folder is noticed and shown.
// The target: "a change that lands in the folder shows on the page within 300 ms (median)
// of the rename". Two parts:
// - the watch alone: from an outside writer's rename over the file to the
//   platform::FileWatch signal, in the program's event loop;
// - the page: a memo and its file's owner (widgets::PageFile, watching, answering with
//   takeDiskChange as every memo page does), from the rename to the memo holding the new
//   text and its frame painted, at 1 KiB and 1 MiB.
//
// Each round writes the new bytes into a temporary the way a sync engine does
// (".syncthing.<name>.tmp", written and closed), takes the time, renames it over the
// watched name, and runs the event loop until the signal comes. A second kind of round
// rewrites the file in place (an editor that truncates and writes). Between rounds the loop
// runs until the watch is quiet, so no report of one round falls into the next. Reported:
// median, 90th percentile and maximum in milliseconds, and how many rounds gave more than
// one report (a burst must give one). FileWatch::kQuietMs sets the floor: a report waits
// that long for more events of the same burst.
//
//   watch_bench [--rounds N] [--folder BASE]   (the page part on the offscreen platform
//                                               unless QT_QPA_PLATFORM says otherwise)

#include "platform/file_watch.h"

#include "bench/common/stats.h"
#include "widgets/memo.h"
#include "widgets/page_file.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

bool writeWhole(const QByteArray &path, const QByteArray &bytes, int flags)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | flags, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

// Runs the event loop until the watch reports or two seconds pass; the time of the first
// report after start, in milliseconds, or -1.
double waitForReport(platform::FileWatch &watch, Clock::time_point start, int *reports)
{
    double latency = -1;
    QEventLoop loop;
    const QMetaObject::Connection connection = QObject::connect(&watch, &platform::FileWatch::changed, [&] {
        if (++*reports == 1) {
            latency = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            // Further reports of the same change would show up within the gathering time.
            QTimer::singleShot(3 * platform::FileWatch::kMaxDelayMs, &loop, &QEventLoop::quit);
        }
    });
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return latency;
}

struct Figures {
    std::vector<double> latencies;
    int missed = 0;
    int repeated = 0;
};

void print(const char *what, Figures figures)
{
    std::vector<double> &values = figures.latencies;
    std::sort(values.begin(), values.end());
    if (values.empty()) {
        std::printf("%-34s no report in %d rounds\n", what, figures.missed);
        return;
    }
    const double p90 = values[std::min(values.size() - 1, size_t(double(values.size()) * 0.9))];
    std::printf("%-34s median %6.2f ms   p90 %6.2f ms   max %6.2f ms   (%zu rounds, %d missed, %d with more "
                "than one report)\n",
                what, bench::median(values), p90, values.back(), values.size(), figures.missed, figures.repeated);
}

// The page part: rounds of an outside rename over a file that a memo shows, to the memo
// holding the new text and painted.
Figures pageRounds(const QString &folder, qsizetype size, int rounds)
{
    Figures figures;
    const QString name = folder + QStringLiteral("/LINKS.mvk");
    const QByteArray path = QFile::encodeName(name);
    const QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.syncthing.LINKS.mvk.tmp"));
    const auto text = [size](int round) {
        QByteArray bytes = "round " + QByteArray::number(round) + "\r\n";
        while (bytes.size() < size)
            bytes += "a line of the page, as a note holds them\r\n";
        bytes.truncate(size);
        return bytes;
    };
    if (!writeWhole(path, text(-1), O_CREAT | O_TRUNC))
        return figures;
    widgets::PageServices services;
    services.visible = [] { return true; };
    widgets::PageFile file(services, name);
    widgets::Memo memo;
    memo.resize(400, 300);
    memo.show();
    file.watch([&] { file.takeDiskChange(&memo); });
    file.load(&memo);
    QCoreApplication::processEvents();
    for (int round = 0; round < rounds; ++round) {
        const QByteArray bytes = text(round);
        if (!writeWhole(temporary, bytes, O_CREAT | O_TRUNC))
            return figures;
        double latency = -1;
        Clock::time_point started;
        QEventLoop loop;
        const QMetaObject::Connection connection = QObject::connect(&memo, &widgets::Memo::changed, [&] {
            // Shown: the frame with the new text painted.
            memo.viewport()->repaint();
            latency = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            loop.quit();
        });
        started = Clock::now();
        if (::rename(temporary.constData(), path.constData()) != 0)
            return figures;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(connection);
        if (latency < 0)
            ++figures.missed;
        else
            figures.latencies.push_back(latency);
        // Quiet before the next round.
        QEventLoop rest;
        QTimer::singleShot(3 * platform::FileWatch::kMaxDelayMs, &rest, &QEventLoop::quit);
        rest.exec();
    }
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int rounds = 50;
    QString base;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc)
            base = QString::fromLocal8Bit(argv[++i]);
        else {
            std::fprintf(stderr, "usage: watch_bench [--rounds N] [--folder BASE]\n");
            return 2;
        }
    }
    QTemporaryDir dir(base.isEmpty() ? QString() : base + QStringLiteral("/mirvak-watch-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder for the files\n");
        return 1;
    }
    const QString name = dir.filePath(QStringLiteral("note1.mvk"));
    const QByteArray path = QFile::encodeName(name);
    const QByteArray temporary = QFile::encodeName(dir.filePath(QStringLiteral(".syncthing.note1.mvk.tmp")));
    if (!writeWhole(path, "first", O_CREAT | O_TRUNC)) {
        std::fprintf(stderr, "cannot write %s\n", path.constData());
        return 1;
    }

    platform::FileWatch watch;
    watch.setFileName(name);
    if (!watch.isWatching()) {
        std::fprintf(stderr, "cannot watch %s\n", path.constData());
        return 1;
    }
    std::printf("Watch of one file (platform::FileWatch): outside change to the signal, in %s\n",
                qPrintable(dir.path()));
    std::printf("gathering: quiet %d ms, at most %d ms; the target (300 ms median) is for the change shown on "
                "the page\n",
                platform::FileWatch::kQuietMs, platform::FileWatch::kMaxDelayMs);

    Figures renamed, inPlace;
    for (int round = 0; round < rounds; ++round) {
        const QByteArray bytes = "round " + QByteArray::number(round) + QByteArray(1024, 'x');
        for (Figures *figures : {&renamed, &inPlace}) {
            int reports = 0;
            Clock::time_point start;
            if (figures == &renamed) {
                if (!writeWhole(temporary, bytes, O_CREAT | O_TRUNC))
                    return 1;
                start = Clock::now();
                if (::rename(temporary.constData(), path.constData()) != 0)
                    return 1;
            } else {
                start = Clock::now();
                if (!writeWhole(path, bytes + "!", O_TRUNC))
                    return 1;
            }
            const double latency = waitForReport(watch, start, &reports);
            if (latency < 0)
                ++figures->missed;
            else
                figures->latencies.push_back(latency);
            if (reports > 1)
                ++figures->repeated;
        }
    }
    print("rename over (sync engine)", renamed);
    print("rewrite in place (editor)", inPlace);

    std::printf("Page (a memo and its file's owner): outside rename to the new text painted\n");
    Figures small = pageRounds(dir.path(), 1024, rounds);
    Figures large = pageRounds(dir.path(), 1 << 20, std::max(1, rounds / 5));
    print("rename over, 1 KiB", small);
    print("rename over, 1 MiB", large);
    const double median = small.latencies.empty() ? 1e9 : bench::median(small.latencies);
    std::printf("target: median <= 300 ms at 1 KiB: %s\n", median <= 300 ? "met" : "NOT met");
    return renamed.missed || inPlace.missed || small.missed || large.missed ? 1 : 0;
}
