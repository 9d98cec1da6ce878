// Start-up by page: which page's set-up costs what, and what the first show of each page
// costs in the window.
//
// Every figure comes from a fresh child process (`--page NAME` or `--tab NAME`), so that
// no page profits from fonts or images an earlier one loaded; the parent takes the medians
// over the runs. Everything runs on the offscreen platform. CPU is the process's CPU time
// (all threads), wall the elapsed time.
//   set-up   after a shown bare editor (the fonts the notepad needs are loaded): the page's
//            constructor, then its form and look where the page makes them later
//            (ensureLook), each in CPU ms. The window row is the whole window's constructor.
//   first show  the real window, shown, its first frame out and the event loop idle for
//            300 ms (the deferred forms and looks made); then the page's tab is chosen as a click
//            would choose it, and the events that follow (layout, paint, flush) run:
//            wall and CPU ms from the choice to the end of that frame.
// Instructions of one first show: valgrind --tool=callgrind --collect-atstart=no
// startup_pages --tab NAME (the show alone is collected).

#include "about/about_page.h"
#include "alarms/alarms_page.h"
#include "app/mainf.h"
#include "app/status_line.h"
#include "calc/calc_page.h"
#include "options/config_page.h"
#include "options/errors_page.h"
#include "options/files_page.h"
#include "options/install_page.h"
#include "options/interface_page.h"
#include "pages/clipboard_page.h"
#include "pages/help_page.h"
#include "pages/links_page.h"
#include "pages/note_slots.h"
#include "pages/organizer_page.h"

#include "bench/common/stats.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define MIRVAK_BENCH_CALLGRIND
#endif
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using bench::median;

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Under callgrind (--collect-atstart=no), toggles the count of instructions: the first show
// alone is counted. Outside it, nothing.
void collectInstructions()
{
#ifdef MIRVAK_BENCH_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
}

struct PageKind {
    const char *label;
    const char *objectName;
    std::function<QWidget *()> make;
    std::function<void(QWidget *)> look; // empty: the constructor makes the whole look
};

template <class Page> std::function<void(QWidget *)> lookOf()
{
    return [](QWidget *page) { static_cast<Page *>(page)->ensureLook(); };
}

const std::vector<PageKind> &pageKinds()
{
    static const std::vector<PageKind> kinds = {
        {"status line", "Panel1", [] { return new app::StatusLine; }, {}},
        {"notepad", "TabSheet__NOTE", [] { return new pages::NoteSlots; }, {}},
        {"links", "TabSheet__LINKS", [] { return new pages::LinksPage; }, lookOf<pages::LinksPage>()},
        {"help", "TabSheet_HELP", [] { return new pages::HelpPage; }, lookOf<pages::HelpPage>()},
        {"organizer", "TabSheet_ORG", [] { return new pages::OrganizerPage; }, lookOf<pages::OrganizerPage>()},
        {"clipboard", "TabSheet_BUFER", [] { return new pages::ClipboardPage; }, lookOf<pages::ClipboardPage>()},
        {"calculator", "TabSheet_KALK", [] { return new calc::CalcPage; }, lookOf<calc::CalcPage>()},
        {"alarms", "TabSheet_BUDIL", [] { return new alarms::AlarmsPage; }, lookOf<alarms::AlarmsPage>()},
        {"interface", "TabSheet9", [] { return new options::InterfacePage; }, lookOf<options::InterfacePage>()},
        {"files", "TabSheet1", [] { return new options::FilesPage; }, lookOf<options::FilesPage>()},
        {"errors", "TabSheet2", [] { return new options::ErrorsPage; }, lookOf<options::ErrorsPage>()},
        {"config", "TabSheet3", [] { return new options::ConfigPage; }, lookOf<options::ConfigPage>()},
        {"install", "tin", [] { return new options::InstallPage; }, lookOf<options::InstallPage>()},
        {"about", "TabSheet_ABOUT", [] { return new about::AboutPage; }, lookOf<about::AboutPage>()},
    };
    return kinds;
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Child: "construct look" in CPU ms for one page, or for the whole window ("window").
int pageChild(const QString &name)
{
    QPlainTextEdit bare;
    bare.resize(354, 411);
    bare.show();
    if (!QTest::qWaitForWindowExposed(&bare))
        return 1;
    settle(50);
    if (name == QLatin1String("window")) {
        const double start = cpuMs();
        auto window = std::make_unique<Tmainf>();
        std::printf("%.3f 0\n", cpuMs() - start);
        return 0;
    }
    for (const PageKind &kind : pageKinds()) {
        if (name != QLatin1String(kind.label))
            continue;
        const double start = cpuMs();
        std::unique_ptr<QWidget> page(kind.make());
        const double made = cpuMs();
        if (kind.look)
            kind.look(page.get());
        std::printf("%.3f %.3f\n", made - start, cpuMs() - made);
        return 0;
    }
    return 2;
}

// Child: "wall cpu" in ms of the first show of one page in the window.
int tabChild(const QString &name)
{
    QTemporaryDir dir;
    qputenv("MIRVAK_PROGRAM_FOLDER", QFile::encodeName(dir.path()));
    QDir::setCurrent(dir.path());
    Tmainf window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    settle(300);
    // The deferred forms are all made by now; a slow run (under callgrind) makes the rest
    // here, so that the show measures what it does in a normal run.
    window.ensurePages();
    settle(50);
    QWidget *page = nullptr;
    for (const PageKind &kind : pageKinds()) {
        if (name == QLatin1String(kind.label))
            page = window.findChild<QWidget *>(QLatin1String(kind.objectName));
    }
    if (!page)
        return 2;
    // The tabs that hold the page, outermost first.
    std::vector<std::pair<QTabWidget *, QWidget *>> path;
    for (QWidget *w = page; w && w != &window; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs)
            path.insert(path.begin(), {tabs, w});
    }
    QElapsedTimer wall;
    wall.start();
    const double start = cpuMs();
    collectInstructions();
    for (const auto &[tabs, child] : path)
        tabs->setCurrentWidget(child);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    collectInstructions();
    std::printf("%.3f %.3f\n", double(wall.nsecsElapsed()) / 1e6, cpuMs() - start);
    return page->isVisible() ? 0 : 3;
}

std::pair<double, double> runChild(const QString &mode, const QString &name)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {mode, name});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        qFatal("the child %s %s failed (%d): %s", qPrintable(mode), qPrintable(name), child.exitCode(),
               child.readAllStandardError().constData());
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2)
        qFatal("the child %s %s printed no figures", qPrintable(mode), qPrintable(name));
    return {fields[0].toDouble(), fields[1].toDouble()};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--page"))
        return pageChild(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("--tab"))
        return tabChild(args[2]);
    int runs = 5;
    if (args.size() == 3 && args[1] == QLatin1String("--runs"))
        runs = std::max(1, args[2].toInt());
    else if (args.size() != 1) {
        std::fprintf(stderr, "usage: startup_pages [--runs N]\n");
        return 2;
    }

    std::printf("Start-up by page (offscreen, %d fresh processes for each figure, medians in ms)\n", runs);
    std::printf("  %-12s %10s %10s %12s %12s\n", "page", "set-up CPU", "form CPU", "1st show", "1st show CPU");
    // The slowest first show, by its median time and by its median CPU.
    std::pair<double, const char *> worstWall{0, ""}, worstCpu{0, ""};
    const auto row = [&](const char *label, bool inWindow) {
        std::vector<double> made, look, wall, cpu;
        for (int run = 0; run < runs; ++run) {
            const auto [m, l] = runChild(QStringLiteral("--page"), QLatin1String(label));
            made.push_back(m);
            look.push_back(l);
            if (inWindow) {
                const auto [w, c] = runChild(QStringLiteral("--tab"), QLatin1String(label));
                wall.push_back(w);
                cpu.push_back(c);
            }
        }
        if (inWindow) {
            std::printf("  %-12s %10.2f %10.2f %12.2f %12.2f\n", label, median(made), median(look), median(wall),
                        median(cpu));
            worstWall = std::max(worstWall, std::make_pair(median(wall), label));
            worstCpu = std::max(worstCpu, std::make_pair(median(cpu), label));
        } else
            std::printf("  %-12s %10.2f %10s %12s %12s\n", label, median(made), "", "", "");
        std::fflush(stdout);
    };
    row("window", false);
    for (const PageKind &kind : pageKinds())
        row(kind.label, true);
    std::printf("  (set-up: the constructor after a shown bare editor; form: the widgets and look a page makes at\n"
                "   its first show or once the first frame is out; 1st show: the tab chosen in the shown, idle window\n"
                "   up to the end of its frame)\n");
    std::printf("target first show of each page <= 20 ms: %s (slowest: %s %.2f ms, by CPU %s %.2f ms)\n",
                worstWall.first <= 20 && worstCpu.first <= 20 ? "met" : "missed", worstWall.second, worstWall.first,
                worstCpu.second, worstCpu.first);
    return 0;
}
