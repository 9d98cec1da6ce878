// Large notes: what F5, the keys after a load, the frame and the file of a key, and the
// memory of a note cost, each beside its floor measured in the same run; and how large a
// text the memo takes before a load or a key gets too slow (the memo's capacity).
//
// Everything runs in this process on the offscreen platform (no X server), with the real
// window `Tmainf` whose program folder and current directory are a fresh temporary folder.
// The floors are plain Qt and plain system calls:
//   read+decode   both files read whole (open, read, close) and decoded into a pre-sized
//                 QString through a 256-entry table: the least any load has to do;
//   bare replace  QPlainTextEdit::setPlainText of the same texts into two bare editors,
//                 shown, followed by their first frame;
//   bare key      a key typed into a bare QPlainTextEdit holding the same text, up to the
//                 end of its frame;
//   atomic write  the same bytes replaced atomically (temporary, write, fdatasync, rename).
// Key to frame is taken at the end of the memo viewport's paint event (the offscreen
// platform's equivalent of X DAMAGE: the frame is in the backing store when the paint
// returns), as time and as the processor time of the user interface thread, which a
// shared machine disturbs much less; both editors type in the middle of the text, and
// each gets the focus (and its repaint) before its key. Key to file is taken when a thread
// blocked on inotify sees the slot file renamed into place. Instructions instead of time:
//   valgrind --tool=callgrind --collect-atstart=no notes_bench --only keys --callgrind ours
// (or bare) counts the measured keys of that editor from the key to the end of its frame. Memory is measured in child
// processes (`--rss`), one per program, so that each starts from a fresh heap; a child writes the note's file and lets
// go of its own copy of the bytes before its first measurement, so that what it measures is the program's.

#include "app/mainf.h"
#include "pages/note_slots.h"
#include "platform/application.h"
#include "platform/desktop.h"
#include "platform/line_file.h"
#include "text/code_page_1251.h"
#include "widgets/control_state.h"
#include "widgets/memo.h"

#include "bench/common/floor_save.h"
#include "bench/common/note_text.h"
#include "bench/common/stats.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define MIRVAK_BENCH_CALLGRIND
#endif
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double msOf(const std::function<void()> &step)
{
    const auto start = Clock::now();
    step();
    return msSince(start);
}

class ConsoleDesktop : public platform::Desktop {
public:
    void showError(const QString &message) override
    {
        errors << message;
        if (verbose)
            std::fprintf(stderr, "error box: %s\n", qPrintable(message));
    }
    void shellOpen(const QString &) override {}
    void runProgram(const QString &) override {}
    QStringList errors;
    bool verbose = true;
};

// ---- Texts ------------------------------------------------------------------------------

using bench::atomicSave;
using bench::median;
using bench::microsecondsPerFault;
using bench::noteText;

// Written and synced: a file left dirty in the page cache would be flushed by the journal
// commit of the program's next save and make that save look dear.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()
        || ::fsync(file.handle()) != 0)
        qFatal("cannot write %s", qPrintable(name));
}

long minorFaults()
{
    rusage usage;
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// ---- Floors -----------------------------------------------------------------------------

QString decodeFloor(const QByteArray &bytes)
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = text::charOf1251(static_cast<unsigned char>(b)).unicode();
        return t;
    }();
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    const char *src = bytes.constData();
    const char *end = src + bytes.size();
    char16_t *start = dst;
    while (src < end) {
        const unsigned char b = static_cast<unsigned char>(*src++);
        if (b == '\r') {
            if (src < end && *src == '\n')
                ++src;
            *dst++ = u'\n';
        } else {
            *dst++ = table[b];
        }
    }
    out.truncate(dst - start);
    return out;
}

QByteArray readFloor(const QString &name)
{
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        qFatal("cannot read %s", qPrintable(name));
    QByteArray bytes(::lseek(fd, 0, SEEK_END), Qt::Uninitialized);
    if (::pread(fd, bytes.data(), size_t(bytes.size()), 0) != bytes.size())
        qFatal("short read of %s", qPrintable(name));
    ::close(fd);
    return bytes;
}

// ---- Frames and files --------------------------------------------------------------------

// The processor time of the calling thread, in ms: on the offscreen platform the key, its
// edit, the layout and the paint all run on the user interface thread, so this counts the
// work of a key without the waits and the other programs of a shared machine.
double threadCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Under callgrind (--collect-atstart=no), the instructions of the measured keys' way to
// their frame, and nothing else; outside it, nothing.
void collectInstructions(bool on)
{
#ifdef MIRVAK_BENCH_CALLGRIND
    static bool collecting = false;
    if (on != collecting) {
        CALLGRIND_TOGGLE_COLLECT;
        collecting = on;
    }
#else
    (void)on;
#endif
}

// Records when a widget's paint event has finished: the frame is then in the backing store.
class PaintClock : public QObject {
public:
    explicit PaintClock(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintClock() override { m_widget->removeEventFilter(this); }
    std::optional<Clock::time_point> last;
    double lastCpuMs = 0;
    long lastFaults = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_widget || event->type() != QEvent::Paint || m_inside)
            return false;
        m_inside = true;
        QCoreApplication::sendEvent(m_widget, event);
        m_inside = false;
        // The first frame after the caller reset the clock: the one that shows the key.
        if (!last) {
            last = Clock::now();
            lastCpuMs = threadCpuMs();
            lastFaults = minorFaults();
            collectInstructions(false);
        }
        return true;
    }

private:
    QWidget *m_widget;
    bool m_inside = false;
};

// A thread blocked on inotify that stamps the moment a file is renamed or written into place.
class FileClock {
public:
    FileClock(const QString &folder, const QString &name) : m_name(QFile::encodeName(name))
    {
        m_fd = ::inotify_init1(IN_CLOEXEC);
        if (m_fd < 0
            || ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
            qFatal("inotify");
        if (::pipe2(m_stop, O_CLOEXEC) != 0)
            qFatal("pipe");
        m_thread = std::thread([this] { run(); });
    }
    ~FileClock()
    {
        (void)!::write(m_stop[1], "x", 1);
        m_thread.join();
        ::close(m_fd);
        ::close(m_stop[0]);
        ::close(m_stop[1]);
    }
    // The time of the first event after `after`, waiting up to a second for it.
    std::optional<Clock::time_point> firstAfter(Clock::time_point after)
    {
        for (int i = 0; i < 1000; ++i) {
            const qint64 stamp = m_last.load();
            if (stamp != 0 && Clock::time_point(Clock::duration(stamp)) >= after)
                return Clock::time_point(Clock::duration(stamp));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::nullopt;
    }

private:
    void run()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents)
                return;
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            const auto now = Clock::now();
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len && m_name == event->name)
                    m_last.store(now.time_since_epoch().count());
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    QByteArray m_name;
    int m_fd = -1;
    int m_stop[2] = {-1, -1};
    std::atomic<qint64> m_last{0};
    std::thread m_thread;
};

void typeKey(QWidget *target, bool erase)
{
    if (erase)
        QTest::keyClick(target, Qt::Key_Backspace);
    else
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QStringLiteral("ж"), Qt::NoModifier);
}

// A key, and the event loop until nothing is left to do: the key's whole cost to the
// user interface thread (edit, frame, save).
double keyCost(QWidget *target, bool erase)
{
    return msOf([&] {
        typeKey(target, erase);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    });
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// ---- The program under test -----------------------------------------------------------------

struct Program {
    QTemporaryDir dir;
    ConsoleDesktop console;
    std::unique_ptr<Tmainf> window;
    widgets::Memo *note = nullptr;

    explicit Program(const QString &base, const std::function<void(const QString &)> &prepare = {})
        : dir(base + QStringLiteral("/mirvak-notes-XXXXXX"))
    {
        if (!dir.isValid())
            qFatal("cannot create a folder in %s", qPrintable(base));
        qputenv("MIRVAK_PROGRAM_FOLDER", QFile::encodeName(dir.path()));
        QDir::setCurrent(dir.path());
        if (prepare)
            prepare(dir.path());
        platform::setDesktop(&console);
        window = std::make_unique<Tmainf>();
        window->resize(800, 600);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()) || !window->visibleFlag())
            qFatal("the window did not show");
        window->command(QStringLiteral("Action1_1"))->trigger();
        note = window->findChild<widgets::Memo *>(QStringLiteral("note"));
        note->setFocus();
        settle();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    void pressF5() { window->command(QStringLiteral("RESTART"))->trigger(); }
    void cursorTo(qsizetype position)
    {
        QTextCursor cursor = note->textCursor();
        cursor.setPosition(int(position));
        note->setTextCursor(cursor);
    }
};

struct Bare {
    QPlainTextEdit editor;
    Bare()
    {
        editor.resize(800, 600);
        editor.show();
        if (!QTest::qWaitForWindowExposed(&editor))
            qFatal("the bare editor did not show");
        editor.setFocus();
    }
};

// ---- F5 -----------------------------------------------------------------------------------

void benchReload(const QString &base, qsizetype size, int runs)
{
    const QByteArray note[2] = {text::lineFileBytes(noteText(size, true, 0)),
                                text::lineFileBytes(noteText(size, true, 1))};
    const QByteArray links[2] = {text::lineFileBytes(noteText(size, true, 1)),
                                 text::lineFileBytes(noteText(size, true, 0))};
    Program p(base, [&](const QString &folder) {
        writeFile(folder + QStringLiteral("/note1.mvk"), note[0]);
        writeFile(folder + QStringLiteral("/LINKS.mvk"), links[0]);
    });
    Bare bareNote, bareLinks;
    const QString noteName = p.path(QStringLiteral("note1.mvk"));
    const QString linksName = p.path(QStringLiteral("LINKS.mvk"));

    std::vector<double> unchanged, changed, floorRead, floorReplace;
    std::vector<double> unchangedFaults, changedFaults, readFaults, replaceFaults;
    const auto counted = [](std::vector<double> &faults, const std::function<void()> &step) {
        const long before = minorFaults();
        step();
        faults.push_back(double(minorFaults() - before));
    };
    int version = 0;
    for (int run = 0; run < runs; ++run) {
        const std::function<void()> steps[4] = {
            [&] { // F5 with both files as loaded
                counted(unchangedFaults, [&] {
                    unchanged.push_back(msOf([&] {
                        p.pressF5();
                        QCoreApplication::sendPostedEvents();
                    }));
                });
            },
            [&] { // F5 after another program changed both files
                version ^= 1;
                writeFile(noteName, note[version]);
                writeFile(linksName, links[version]);
                counted(changedFaults, [&] {
                    changed.push_back(msOf([&] {
                        p.pressF5();
                        QCoreApplication::sendPostedEvents();
                    }));
                });
            },
            [&] {
                counted(readFaults, [&] {
                    floorRead.push_back(msOf([&] {
                        const QString a = decodeFloor(readFloor(noteName));
                        const QString b = decodeFloor(readFloor(linksName));
                        if (a.size() + b.size() < size)
                            qFatal("short floor");
                    }));
                });
            },
            [&] {
                const QString a = decodeFloor(note[(run + 1) % 2]);
                const QString b = decodeFloor(links[(run + 1) % 2]);
                counted(replaceFaults, [&] {
                    floorReplace.push_back(msOf([&] {
                        bareNote.editor.setPlainText(a);
                        bareLinks.editor.setPlainText(b);
                        QCoreApplication::sendPostedEvents();
                    }));
                });
            },
        };
        for (int k = 0; k < 4; ++k) {
            steps[(run + k) % 4]();
            settle();
        }
    }
    if (!p.console.errors.isEmpty())
        qFatal("the reloads showed errors");
    if (p.note->encodedText() != note[version])
        qFatal("the notepad does not show note1.mvk after F5");
    const double floorR = median(floorRead), floorB = median(floorReplace);
    std::printf("F5 with %s note1.mvk and LINKS.mvk (%d runs, medians in ms)\n",
                qPrintable(QString::number(size >> 20) + QStringLiteral(" MiB")), runs);
    std::printf("  floor read+decode %8.2f   floor bare replace %8.2f   (page faults %.0f / %.0f)\n", floorR, floorB,
                median(readFaults), median(replaceFaults));
    std::printf("  F5 unchanged      %8.2f   = %5.2f x read+decode (target <= 3)   (page faults %.0f)\n",
                median(unchanged), median(unchanged) / floorR, median(unchangedFaults));
    std::printf("  F5 changed        %8.2f   = %5.2f x bare replace (target <= 1.2)   (page faults %.0f)\n",
                median(changed), median(changed) / floorB, median(changedFaults));
    std::printf("  (a first touch of a page costs %.1f us on this machine)\n", microsecondsPerFault());
    std::fflush(stdout);
}

// ---- Keys after a load ---------------------------------------------------------------------

// Which editor's keys callgrind counts (see collectInstructions): "ours", "bare" or none.
QString g_collect;

// The median over the keys of each key's figure divided by its pair's.
double pairRatio(const std::vector<double> &ours, const std::vector<double> &floor)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < floor.size(); ++i) {
        if (floor[i] > 0)
            ratios.push_back(ours[i] / floor[i]);
    }
    return median(ratios);
}

const char *verdict(double ratio, double target) { return ratio <= target ? "met" : "missed"; }

void benchKeys(const QString &base, qsizetype size, int runs, int keys)
{
    const QByteArray bytes = text::lineFileBytes(noteText(size));
    Program p(base);
    Bare bare;
    bare.editor.setPlainText(noteText(size));
    // A second bare editor with the memo's font and size: what the editor's own work is
    // for the look the notepad has.
    Bare alike;
    alike.editor.setFont(p.note->font());
    alike.editor.resize(p.note->size());
    alike.editor.setPlainText(noteText(size));
    const QString slotFile = p.path(QStringLiteral("note2.mvk"));
    FileClock files(p.dir.path(), QStringLiteral("note2.mvk"));
    PaintClock ourFrames(p.note->viewport());
    PaintClock bareFrames(bare.editor.viewport());
    PaintClock alikeFrames(alike.editor.viewport());

    std::vector<double> first, later, ourPaint, ourFile, barePaint, floorWrite, ourCpu, bareCpu, ourFaults, bareFaults,
        alikeCpu;
    // One key into an editor, the event loop run until its frame is painted; the time and
    // the thread's processor time up to the end of that paint.
    const auto keyToFrame = [](QWidget *editor, PaintClock &frames, bool erase, bool collect) {
        frames.last.reset();
        const auto start = Clock::now();
        const double cpuStart = threadCpuMs();
        const long faultsStart = minorFaults();
        collectInstructions(collect);
        typeKey(editor, erase);
        while (!frames.last && msSince(start) < 2000)
            QCoreApplication::processEvents();
        collectInstructions(false);
        if (!frames.last)
            qFatal("no frame after a key");
        struct {
            Clock::time_point start;
            double ms, cpuMs, faults;
        } key{start, std::chrono::duration<double, std::milli>(*frames.last - start).count(),
              frames.lastCpuMs - cpuStart, double(frames.lastFaults - faultsStart)};
        return key;
    };
    for (int run = 0; run < runs; ++run) {
        // A fresh load of slot 2 (another text each time), then keys in the middle.
        writeFile(slotFile, run % 2 ? text::lineFileBytes(noteText(size, true, 1)) : bytes);
        p.window->command(QStringLiteral("Alt2"))->trigger();
        settle();
        p.note->activateWindow();
        p.note->setFocus();
        p.cursorTo(p.note->document()->characterCount() / 2);
        for (QPlainTextEdit *editor : {&bare.editor, &alike.editor}) {
            QTextCursor middle = editor->textCursor();
            middle.setPosition(editor->document()->characterCount() / 2);
            editor->setTextCursor(middle);
        }
        settle();
        first.push_back(keyCost(p.note, false));
        for (int k = 0; k < 5; ++k) {
            later.push_back(keyCost(p.note, k % 2 == 0));
            settle();
        }
        // Key to frame and key to file, with the event loop running as it does. The two
        // editors take turns, key by key, and which goes first changes with every pair: a
        // key that follows the writes of a save (ours, or the floor's) finds the caches
        // cold and costs up to a third more, whichever editor it goes to.
        for (int k = 0; k < keys; ++k) {
            // The focus moves between the two windows for every key: the repaint that the
            // move itself asks for is done before the key, not counted as its frame.
            const auto ourKey = [&] {
                p.note->activateWindow();
                p.note->setFocus();
                settle();
                const auto ours = keyToFrame(p.note, ourFrames, k % 2 == 0, g_collect == QLatin1String("ours"));
                settle();
                const auto saved = files.firstAfter(ours.start);
                if (!saved)
                    qFatal("no save after a key");
                ourPaint.push_back(ours.ms);
                ourCpu.push_back(ours.cpuMs);
                ourFaults.push_back(ours.faults);
                ourFile.push_back(std::chrono::duration<double, std::milli>(*saved - ours.start).count());
            };
            const auto bareKey = [&] {
                bare.editor.activateWindow();
                bare.editor.setFocus();
                settle();
                const auto key = keyToFrame(&bare.editor, bareFrames, k % 2 == 0, g_collect == QLatin1String("bare"));
                settle();
                barePaint.push_back(key.ms);
                bareCpu.push_back(key.cpuMs);
                bareFaults.push_back(key.faults);
            };
            const auto alikeKey = [&] {
                alike.editor.activateWindow();
                alike.editor.setFocus();
                settle();
                alikeCpu.push_back(keyToFrame(&alike.editor, alikeFrames, k % 2 == 0, false).cpuMs);
                settle();
            };
            if ((k / 2) % 2 == 0) {
                ourKey();
                bareKey();
                alikeKey();
            } else {
                alikeKey();
                bareKey();
                ourKey();
            }
            const QByteArray current = p.note->encodedText();
            floorWrite.push_back(
                msOf([&] { atomicSave(QFile::encodeName(p.path(QStringLiteral("floor.bin"))), current); }));
        }
    }
    QFile check(slotFile);
    if (!check.open(QIODevice::ReadOnly) || check.readAll() != text::lineFileBytes(p.note->text()))
        qFatal("note2.mvk does not hold the text on screen");
    std::printf("Keys after loading a %lld MiB note (%d loads, %d keys each; medians in ms)\n", qlonglong(size >> 20),
                runs, keys);
    std::printf("  first key %8.2f   later key %8.2f   first/later %5.2f (target <= 1.5)\n", median(first),
                median(later), median(first) / median(later));
    std::printf("  key to frame %6.2f   bare editor %6.2f   ratio %5.2f\n", median(ourPaint), median(barePaint),
                pairRatio(ourPaint, barePaint));
    std::printf("  key to frame CPU %6.2f   bare editor %6.2f   ratio %5.3f   (page faults %.0f / %.0f)\n",
                median(ourCpu), median(bareCpu), pairRatio(ourCpu, bareCpu), median(ourFaults), median(bareFaults));
    std::printf("  key to frame CPU %6.2f   bare editor with the memo's font and size %6.2f   ratio %5.3f\n",
                median(ourCpu), median(alikeCpu), pairRatio(ourCpu, alikeCpu));
    std::printf("  key to file  %6.2f   atomic write of the same bytes %6.2f   ratio %5.3f\n", median(ourFile),
                median(floorWrite), pairRatio(ourFile, floorWrite));
    std::printf("  (ratios: the median of each key's figure over its pair's, the keys taking turns; CPU: the\n"
                "   user interface thread's processor time from the key to the end of its frame)\n");
    const double frameRatio = pairRatio(ourCpu, bareCpu);
    const double fileRatio = pairRatio(ourFile, floorWrite);
    std::printf("target key to frame CPU <= 1.3 x the bare editor: %s\n", verdict(frameRatio, 1.3));
    std::printf("target key to file <= 1.1 x an atomic write of the same bytes: %s\n", verdict(fileRatio, 1.1));
    std::fflush(stdout);
}

// ---- Memory ---------------------------------------------------------------------------------

qint64 rssBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The note's file, written for a memory child. The child's own copy of the bytes is gone
// before the child measures anything: it would count against the program, and only in
// the runs with a note.
void writeNoteFile(const QString &name, qsizetype size) { writeFile(name, text::lineFileBytes(noteText(size))); }

// Child: prints "before after-load after-key" RSS in bytes for one program; for
// "mirvak-start", "started after-F5 after-resize resize-CPU-ms": the program started with
// the note in slot 1 (none for size 0), then F5, then one change of the window's width.
int rssChild(const QString &which, const QString &base, qsizetype size)
{
    if (which == QLatin1String("mirvak-start")) {
        Program p(base, [&](const QString &folder) {
            if (size > 0)
                writeNoteFile(folder + QStringLiteral("/note1.mvk"), size);
        });
        settle();
        QTest::qWait(200);
        const qint64 started = rssBytes();
        p.pressF5();
        settle();
        QTest::qWait(200);
        const qint64 reloaded = rssBytes();
        const double before = cpuMs();
        p.window->resize(p.window->width() + 40, p.window->height());
        settle();
        const double resizeMs = cpuMs() - before;
        QTest::qWait(200);
        const qint64 resized = rssBytes();
        std::printf("%lld %lld %lld %.3f\n", qlonglong(started), qlonglong(reloaded), qlonglong(resized), resizeMs);
        std::fflush(stdout);
        return 0;
    }
    if (which == QLatin1String("mirvak")) {
        Program p(base);
        writeNoteFile(p.path(QStringLiteral("note2.mvk")), size);
        settle();
        QTest::qWait(200);
        const qint64 before = rssBytes();
        p.window->command(QStringLiteral("Alt2"))->trigger();
        settle();
        QTest::qWait(200);
        const qint64 loaded = rssBytes();
        p.cursorTo(p.note->document()->characterCount() / 2);
        typeKey(p.note, false);
        settle();
        QTest::qWait(200);
        const qint64 typed = rssBytes();
        std::printf("%lld %lld %lld\n", qlonglong(before), qlonglong(loaded), qlonglong(typed));
    } else {
        QTemporaryDir dir(base + QStringLiteral("/mirvak-notes-XXXXXX"));
        const QString name = dir.filePath(QStringLiteral("note.txt"));
        writeNoteFile(name, size);
        Bare bare;
        settle();
        QTest::qWait(200);
        const qint64 before = rssBytes();
        {
            // What a bare editor does to open a file: read it, decode it, set it.
            QFile file(name);
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            bare.editor.setPlainText(decodeFloor(file.readAll()));
        }
        settle();
        QTest::qWait(200);
        const qint64 loaded = rssBytes();
        QTextCursor cursor = bare.editor.textCursor();
        cursor.setPosition(bare.editor.document()->characterCount() / 2);
        bare.editor.setTextCursor(cursor);
        typeKey(&bare.editor, false);
        settle();
        QTest::qWait(200);
        const qint64 typed = rssBytes();
        std::printf("%lld %lld %lld\n", qlonglong(before), qlonglong(loaded), qlonglong(typed));
    }
    std::fflush(stdout);
    return 0;
}

void benchMemory(const QString &base, qsizetype size, int runs)
{
    std::printf("Memory per byte of a %lld MiB note (RSS; %d child processes each, medians)\n", qlonglong(size >> 20),
                runs);
    std::printf("  %-12s %10s %10s %10s %14s %14s\n", "program", "before MiB", "loaded MiB", "typed MiB",
                "(load-before)/B", "(typed-before)/B");
    for (const char *which : {"mirvak", "bare"}) {
        std::vector<double> before, loaded, typed;
        for (int run = 0; run < runs; ++run) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--rss"), QString::fromLatin1(which), QStringLiteral("--folder"), base,
                         QStringLiteral("--size"), QString::number(size >> 10)});
            if (!child.waitForFinished(300000) || child.exitCode() != 0)
                qFatal("the memory child failed: %s", child.readAllStandardError().constData());
            const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
            if (fields.size() != 3)
                qFatal("the memory child printed no figures");
            before.push_back(fields[0].toDouble());
            loaded.push_back(fields[1].toDouble());
            typed.push_back(fields[2].toDouble());
        }
        const double b = median(before), l = median(loaded), t = median(typed);
        std::printf("  %-12s %10.1f %10.1f %10.1f %14.2f %14.2f\n", which, b / 1048576, l / 1048576, t / 1048576,
                    (l - b) / double(size), (t - b) / double(size));
    }
    std::printf("  (target: mirvak <= 9.5 bytes per byte of note after loading and after typing)\n");

    // Started with the note, after F5 and after one resize, each against the same program
    // started without it; and the CPU one resize costs with and without the note.
    const auto startChild = [&](qsizetype noteSize) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--rss"), QStringLiteral("mirvak-start"), QStringLiteral("--folder"), base,
                     QStringLiteral("--size"), QString::number(noteSize >> 10)});
        if (!child.waitForFinished(300000) || child.exitCode() != 0)
            qFatal("the memory child failed: %s", child.readAllStandardError().constData());
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 4)
            qFatal("the memory child printed no figures");
        return std::array<double, 4>{fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble(),
                                     fields[3].toDouble()};
    };
    std::array<std::vector<double>, 4> empty, full;
    for (int run = 0; run < runs; ++run) {
        const auto e = startChild(0);
        const auto f = startChild(size);
        for (size_t i = 0; i < 4; ++i) {
            empty[i].push_back(e[i]);
            full[i].push_back(f[i]);
        }
    }
    std::printf("  mirvak started with the note, then F5, then one resize (RSS MiB; per byte against the\n"
                "  same steps without the note):\n");
    const char *steps[] = {"started", "after F5", "after resize"};
    double worst = 0;
    for (size_t i = 0; i < 3; ++i) {
        const double withNote = median(full[i]), without = median(empty[i]);
        const double perByte = (withNote - without) / double(size);
        worst = std::max(worst, perByte);
        std::printf("    %-13s %9.1f MiB  %9.1f MiB without  %6.2f B/B\n", steps[i], withNote / 1048576,
                    without / 1048576, perByte);
    }
    std::printf("  worst of the three: %.2f bytes per byte (target <= 9.5: %s)\n", worst,
                worst <= 9.5 ? "met" : "missed");
    std::printf("  one resize: %.1f ms of CPU with the note, %.1f ms without\n", median(full[3]), median(empty[3]));
    std::fflush(stdout);
}

// ---- Capacity ----------------------------------------------------------------------------------

void benchCapacity(const QString &base, const QList<qsizetype> &sizes, double loadStop)
{
    std::printf("Capacity: load (read, decode, show, first frame) and a key (edit, frame, save) at\n"
                "the end and in the middle of texts of many lines and of one line; ms\n");
    std::printf("  %-9s %-5s %9s %9s %9s %10s\n", "size", "kind", "load", "key end", "key mid", "RSS MiB");
    for (const bool lines : {true, false}) {
        for (const qsizetype size : sizes) {
            Program p(base);
            p.console.verbose = false;
            const QString name = p.path(QStringLiteral("big.mvk"));
            writeFile(name, text::lineFileBytes(noteText(size, lines)));
            // The load goes through memo->loadText, which has no size limit: this measures
            // the memo itself, above any capacity the program sets.
            const double load = msOf([&] {
                p.note->loadText(platform::readLineFile(name));
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            });
            settle();
            std::vector<double> end, middle;
            p.note->moveCursor(QTextCursor::End);
            for (int k = 0; k < 4; ++k)
                end.push_back(keyCost(p.note, k % 2));
            p.cursorTo(p.note->document()->characterCount() / 2);
            for (int k = 0; k < 4; ++k)
                middle.push_back(keyCost(p.note, k % 2));
            std::printf("  %-9s %-5s %9.1f %9.2f %9.2f %10.1f\n",
                        qPrintable(size >= (1 << 20) ? QStringLiteral("%1 MiB").arg(double(size) / (1 << 20))
                                                     : QStringLiteral("%1 KiB").arg(size >> 10)),
                        lines ? "lines" : "one", load, median(end), median(middle), rssBytes() / 1048576.0);
            std::fflush(stdout);
            if (load > loadStop)
                break;
        }
    }
}

void usage()
{
    std::fprintf(stderr,
                 "usage: notes_bench [--folder BASE] [--size KIB] [--runs N] [--only reload,keys,memory,capacity]\n"
                 "                   [--keys N] [--callgrind ours|bare] [--capacity-sizes KIB,KIB,...]\n"
                 "                   [--capacity-stop MS]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QString base = QDir::tempPath();
    qsizetype size = 8 << 20;
    int runs = 7;
    int keys = 8;
    QStringList only = {QStringLiteral("reload"), QStringLiteral("keys"), QStringLiteral("memory"),
                        QStringLiteral("capacity")};
    QList<qsizetype> capacitySizes = {256 << 10, 1 << 20, 4 << 20, 16 << 20, 32 << 20, 64 << 20};
    double capacityStop = 10000;
    QString rssWhich;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (i + 1 >= args.size())
            usage();
        const QString &arg = args[i];
        const QString value = args[++i];
        if (arg == QLatin1String("--folder"))
            base = value;
        else if (arg == QLatin1String("--size"))
            size = value.toLongLong() << 10;
        else if (arg == QLatin1String("--runs"))
            runs = value.toInt();
        else if (arg == QLatin1String("--keys"))
            keys = std::max(1, value.toInt());
        else if (arg == QLatin1String("--callgrind"))
            g_collect = value;
        else if (arg == QLatin1String("--only"))
            only = value.split(u',');
        else if (arg == QLatin1String("--rss"))
            rssWhich = value;
        else if (arg == QLatin1String("--capacity-sizes")) {
            capacitySizes.clear();
            for (const QString &kib : value.split(u','))
                capacitySizes.append(kib.toLongLong() << 10);
        } else if (arg == QLatin1String("--capacity-stop"))
            capacityStop = value.toDouble();
        else
            usage();
    }
    // The program's set-up, heap policy included (platform/memory.h); the bare editor's
    // memory child runs with the C library's defaults, as a bare Qt program does. The
    // floors that run in this process share the program's heap policy.
    if (rssWhich != QLatin1String("bare"))
        platform::setupApplication();
    if (!rssWhich.isEmpty())
        return rssChild(rssWhich, base, size);

    if (only.contains(QLatin1String("reload")))
        benchReload(base, size, runs);
    if (only.contains(QLatin1String("keys")))
        benchKeys(base, size, std::max(3, runs / 2), keys);
    if (only.contains(QLatin1String("memory")))
        benchMemory(base, size, 3);
    if (only.contains(QLatin1String("capacity")))
        benchCapacity(base, capacitySizes, capacityStop);
    return 0;
}
