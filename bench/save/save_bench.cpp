// Save benchmark: what one keystroke in the notepad costs against the floor, an atomic
// save of the same bytes (temporary file in the same folder, write, fdatasync, rename).
//
// The real window runs on the offscreen platform with its program folder in a fresh
// temporary folder. For each note size the measurements take turns inside one loop, so
// that disk and machine noise fall on all of them alike:
//   floor  the atomic save of the note's line-file bytes;
//   (a)    NoteSlots::noteChange() and flushSave() after the text was changed (silently,
//          untimed): the write of the memo's encoded copy, which the edit already brought
//          up to date;
//   (b)    one whole keystroke into `note` (a typed letter, then a Backspace) and the
//          event loop after it: the edit, the copy's update, the frame and the save that
//          noteChange queued behind the frame;
//   (c)    the save as the program made it before the memo kept an encoded copy: the
//          whole text taken from the document and encoded, then written;
//   (u)    (a) without the look at the file before the save: the same change, its copy
//          taken and written with platform::saveFile into a file of its own, so that the
//          slot's file stays the page's own. (a)/(u) is what the check costs (the file's
//          stamp, and the fingerprint of the bytes written, which the next check
//          compares when the stamp differs).
// A breakdown follows: taking the copy (encodedText), its write, the document's raw text
// and its encoding (the two parts of (c) before the write), the keystroke with no slot
// current (the edit and the copy's upkeep alone) and the repaint after it.

#include "app/mainf.h"
#include "pages/note_slots.h"
#include "platform/application.h"
#include "platform/desktop.h"
#include "platform/line_file.h"
#include "widgets/control_state.h"
#include "widgets/memo.h"

#include "bench/common/floor_save.h"
#include "bench/common/note_text.h"
#include "bench/common/stats.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Errors go to stderr: a modal box would stop the run on the offscreen platform.
class ConsoleDesktop : public platform::Desktop {
public:
    void showError(const QString &message) override { std::fprintf(stderr, "error box: %s\n", qPrintable(message)); }
    void shellOpen(const QString &) override {}
    void runProgram(const QString &) override {}
};

double threadCpuMs()
{
    timespec t;
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long threadMinorFaults()
{
    rusage usage;
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Wall time of a step; with `cpu`, the thread's CPU time and its minor page faults are
// recorded as well. Wall and CPU time differ by the waits (fdatasync) and, on a busy
// machine, by the time the thread was kept off the processor. Faults count the fresh
// memory a step touches, which some virtual machines make dear.
double msOf(const std::function<void()> &step, std::vector<double> *cpu = nullptr,
            std::vector<double> *faults = nullptr)
{
    const double cpuStart = cpu ? threadCpuMs() : 0;
    const long faultsStart = faults ? threadMinorFaults() : 0;
    const auto start = Clock::now();
    step();
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (cpu)
        cpu->push_back(threadCpuMs() - cpuStart);
    if (faults)
        faults->push_back(double(threadMinorFaults() - faultsStart));
    return wall;
}

using bench::atomicSave;
using bench::median;
using bench::microsecondsPerFault;
using bench::noteText;

QString fileSystemOf(const QString &folder)
{
    struct statfs fs;
    if (::statfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return QStringLiteral("?");
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:
        return QStringLiteral("ext4");
    case 0x01021994:
        return QStringLiteral("tmpfs");
    case 0x58465342:
        return QStringLiteral("xfs");
    case 0x9123683E:
        return QStringLiteral("btrfs");
    case 0x794C7630:
        return QStringLiteral("overlayfs");
    default:
        return QStringLiteral("0x") + QString::number(static_cast<unsigned long>(fs.f_type), 16);
    }
}

QString deviceOf(const QString &folder)
{
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return QStringLiteral("?");
    return QStringLiteral("%1:%2").arg(major(st.st_dev)).arg(minor(st.st_dev));
}

// ---- Measurement ----------------------------------------------------------------------

struct Row {
    QString size;
    int runs = 0;
    double floor = 0, change = 0, keystroke = 0, whole = 0;
    double floorCpu = 0, changeCpu = 0, keystrokeCpu = 0;
    double changeFaults = 0, keystrokeFaults = 0, wholeFaults = 0;
    double encoded = 0, write = 0, rawText = 0, encode = 0, editOnly = 0, paint = 0;
    double unchecked = 0;
    int rebuilds = 0; // whole encodings of the copy during the runs
};

struct Options {
    QString base = QDir::tempPath();
    double scale = 1.0; // how many runs, relative to the defaults
    QList<qsizetype> sizes = {1 << 10, 64 << 10, 1 << 20, 8 << 20};
};

QString sizeName(qsizetype bytes)
{
    return bytes >= (1 << 20) ? QStringLiteral("%1 MiB").arg(bytes >> 20) : QStringLiteral("%1 KiB").arg(bytes >> 10);
}

int runsFor(qsizetype bytes, double scale)
{
    const int runs = bytes <= (1 << 10) ? 201 : bytes <= (64 << 10) ? 101 : bytes <= (1 << 20) ? 41 : 15;
    return std::max(3, int(runs * scale)) | 1;
}

Row measure(Tmainf &window, widgets::Memo *note, QWidget *slotBar, const QString &folder, qsizetype size, int runs)
{
    Row row;
    row.size = sizeName(size);
    row.runs = runs;
    note->loadText(noteText(size));
    QCoreApplication::processEvents();
    const int slot = tagOf(slotBar);
    const QString slotFile = folder + QStringLiteral("/note") + QString::number(slot) + QStringLiteral(".mvk");
    const QByteArray floorFile = QFile::encodeName(folder + QStringLiteral("/floor.bin"));

    // Type in the middle of the note, where a keystroke is neither the cheapest nor the dearest.
    QTextCursor cursor = note->textCursor();
    cursor.setPosition(note->document()->characterCount() / 2);
    note->setTextCursor(cursor);
    note->setFocus();

    const QByteArray bytes = text::lineFileBytes(note->text());
    if (bytes.size() != size)
        qFatal("note text gives %lld bytes, not %lld", qlonglong(bytes.size()), qlonglong(size));

    std::vector<double> floor, change, keystroke, whole, encoded, write, rawText, encode, editOnly, paint;
    std::vector<double> floorCpu, changeCpu, keystrokeCpu, changeFaults, keystrokeFaults, wholeFaults;
    std::vector<double> unchecked;
    const QString uncheckedFile = folder + QStringLiteral("/unchecked.mvk");
    const auto editSilently = [&](int run) {
        // The change itself, outside the timing and without a change signal.
        const QSignalBlocker silent(note);
        QTextCursor edit = note->textCursor();
        if (run % 2 == 0) {
            edit.insertText(QStringLiteral("ы"));
        } else {
            edit.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        }
    };
    // Writes beside the slot's file, not over it: the page would take a write of its file
    // for someone else's and keep a conflict copy at its next save.
    const QString plainFile = folder + QStringLiteral("/plain.mvk");
    const auto save = [&](const QByteArray &content) {
        if (const platform::SaveResult saved = platform::saveFile(plainFile, content); !saved)
            qFatal("%s", qPrintable(saved.reason));
    };
    bool typed = false; // whether the keystrokes have left one extra letter in the note
    const auto typeKey = [&] {
        if (typed)
            QTest::keyClick(note, Qt::Key_Backspace);
        else
            QTest::sendKeyEvent(QTest::Click, note, Qt::Key_unknown, QStringLiteral("ж"), Qt::NoModifier);
        typed = !typed;
    };
    // Both keys must really edit the note: one letter more, then as before. They also
    // save, which encodes the loaded text once; from here on the copy follows the edits.
    const qsizetype before = note->document()->characterCount();
    typeKey();
    const qsizetype typedOne = note->document()->characterCount();
    typeKey();
    if (typedOne != before + 1 || note->document()->characterCount() != before)
        qFatal("the keystrokes do not edit the note");
    const int rebuildsBefore = note->encodedRebuilds();
    for (int run = 0; run < runs; ++run) {
        const std::function<void()> steps[5] = {
            [&] {
                floor.push_back(msOf(
                    [&] {
                        if (!atomicSave(floorFile, bytes))
                            qFatal("floor save failed");
                    },
                    &floorCpu));
            },
            [&] {
                editSilently(run);
                // noteChange queues the save behind the frame; flushSave makes it now.
                change.push_back(msOf(
                    [&] {
                        window.noteSlots().noteChange();
                        window.noteSlots().flushSave();
                    },
                    &changeCpu, &changeFaults));
            },
            [&] {
                // The key and the event loop after it: its frame, then its save.
                keystroke.push_back(msOf(
                    [&] {
                        typeKey();
                        QCoreApplication::sendPostedEvents();
                    },
                    &keystrokeCpu, &keystrokeFaults));
                paint.push_back(msOf([] { QCoreApplication::processEvents(); }));
            },
            [&] {
                std::vector<double> unusedCpu;
                whole.push_back(msOf([&] { save(text::lineFileBytes(note->rawText())); }, &unusedCpu, &wholeFaults));
            },
            [&] {
                // An edit of its own, undone by the next run's, as (a) does.
                editSilently(run + 1);
                unchecked.push_back(msOf([&] {
                    if (const platform::SaveResult saved = platform::saveFile(uncheckedFile, note->encodedText());
                        !saved)
                        qFatal("%s", qPrintable(saved.reason));
                }));
            },
        };
        for (int k = 0; k < 5; ++k)
            steps[(run + k) % 5]();

        // Where the time goes, step by step, on the same text. Each step builds its
        // result with no other big buffer of ours alive, as the saves do, so that the
        // allocator hands out the same kind of memory (recycled or fresh) as it does there.
        {
            QByteArray copy;
            encoded.push_back(msOf([&] { copy = note->encodedText(); }));
            write.push_back(msOf([&] { save(copy); }));
        }
        {
            QString raw;
            rawText.push_back(msOf([&] { raw = note->rawText(); }));
            QByteArray wholeBytes;
            encode.push_back(msOf([&] { wholeBytes = text::lineFileBytes(raw); }));
        }
        // The keystroke with no slot current: noteChange returns at once.
        setTag(slotBar, 0);
        editOnly.push_back(msOf(typeKey));
        setTag(slotBar, slot);
        QCoreApplication::processEvents();
    }
    row.rebuilds = note->encodedRebuilds() - rebuildsBefore;
    // The copy must be the program's bytes, and a keystroke must leave in the file what
    // the screen shows, or (a) and (b) measured the wrong thing.
    QTest::keyClick(note, Qt::Key_Return);
    QTest::keyClick(note, Qt::Key_Backspace);
    typeKey();
    QCoreApplication::sendPostedEvents();
    if (note->encodedText() != text::lineFileBytes(note->rawText()))
        qFatal("the memo's encoded copy differs from the text");
    QFile check(slotFile);
    if (!check.open(QIODevice::ReadOnly) || check.readAll() != text::lineFileBytes(note->text()))
        qFatal("%s does not hold the note's text", qPrintable(slotFile));
    if (!QDir(folder).entryList({QStringLiteral("*.conflict-*")}, QDir::Files).isEmpty())
        qFatal("a save took the slot's file for someone else's: (a) and (b) measured a conflict copy");

    row.floor = median(floor);
    row.change = median(change);
    row.keystroke = median(keystroke);
    row.whole = median(whole);
    row.unchecked = median(unchecked);
    row.floorCpu = median(floorCpu);
    row.changeCpu = median(changeCpu);
    row.keystrokeCpu = median(keystrokeCpu);
    row.changeFaults = median(changeFaults);
    row.keystrokeFaults = median(keystrokeFaults);
    row.wholeFaults = median(wholeFaults);
    row.encoded = median(encoded);
    row.write = median(write);
    row.rawText = median(rawText);
    row.encode = median(encode);
    row.editOnly = median(editOnly);
    row.paint = median(paint);
    return row;
}

void usage()
{
    std::fprintf(stderr, "usage: save_bench [--folder BASE] [--scale X] [--sizes KIB,KIB,...]\n"
                         "  BASE: where the temporary program folder goes (default: the system's temp folder)\n"
                         "  X: runs per size relative to the defaults (201, 101, 41, 15)\n");
    std::exit(2);
}

Options parseOptions(const QStringList &args)
{
    Options options;
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (i + 1 >= args.size())
            usage();
        if (arg == QLatin1String("--folder")) {
            options.base = args[++i];
        } else if (arg == QLatin1String("--scale")) {
            options.scale = args[++i].toDouble();
        } else if (arg == QLatin1String("--sizes")) {
            options.sizes.clear();
            for (const QString &kib : args[++i].split(u','))
                options.sizes.append(kib.toLongLong() << 10);
        } else {
            usage();
        }
    }
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const Options options = parseOptions(QCoreApplication::arguments());

    QTemporaryDir dir(options.base + QStringLiteral("/mirvak-save-XXXXXX"));
    if (!dir.isValid())
        qFatal("cannot create a folder in %s", qPrintable(options.base));
    const QString folder = dir.path();
    qputenv("MIRVAK_PROGRAM_FOLDER", QFile::encodeName(folder));
    QDir::setCurrent(folder);
    platform::setupApplication();
    ConsoleDesktop console;
    platform::setDesktop(&console);

    Tmainf window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !window.visibleFlag())
        qFatal("the window did not show");
    window.command(QStringLiteral("Action1_1"))->trigger(); // the notepad page, as the user types into it
    auto *note = window.findChild<widgets::Memo *>(QStringLiteral("note"));
    auto *slotBar = window.findChild<QWidget *>(QStringLiteral("ps"));
    if (!note || !slotBar || tagOf(slotBar) == 0)
        qFatal("no note, no slot bar or no current slot");

    std::printf("Keystroke save in %s (%s, device %s); medians in ms\n", qPrintable(folder),
                qPrintable(fileSystemOf(folder)), qPrintable(deviceOf(folder)));
    std::printf("%-7s %4s %8s %9s %9s %9s %7s %7s %7s\n", "size", "runs", "floor", "(a)change", "(b)key", "(c)whole",
                "(a)/fl", "(b)/fl", "(c)/fl");
    std::fflush(stdout);
    std::vector<Row> rows;
    for (const qsizetype size : options.sizes) {
        const Row row = measure(window, note, slotBar, folder, size, runsFor(size, options.scale));
        std::printf("%-7s %4d %8.3f %9.3f %9.3f %9.3f %7.2f %7.2f %7.2f\n", qPrintable(row.size), row.runs, row.floor,
                    row.change, row.keystroke, row.whole, row.change / row.floor, row.keystroke / row.floor,
                    row.whole / row.floor);
        std::fflush(stdout);
        rows.push_back(row);
    }
    std::printf("\nWhere the time goes (medians in ms): (a) = take the copy + write; (c) = raw text +\n"
                "encode + write; edit only = keystroke with no slot current (edit and the copy's upkeep);\n"
                "CPU = the thread's processor time of floor, (a), (b); rebuilds = whole encodings of the\n"
                "copy during all runs (0: every keystroke updated it in place)\n");
    std::printf("%-7s %6s %7s %8s %8s %9s %7s %9s %7s %7s %15s %8s\n", "size", "copy", "write", "raw text", "encode",
                "edit only", "repaint", "floor CPU", "(a)CPU", "(b)CPU", "faults a/b/c", "rebuilds");
    for (const Row &row : rows) {
        char faults[48];
        std::snprintf(faults, sizeof faults, "%.0f/%.0f/%.0f", row.changeFaults, row.keystrokeFaults, row.wholeFaults);
        std::printf("%-7s %6.3f %7.3f %8.3f %8.3f %9.3f %7.3f %9.3f %7.3f %7.3f %15s %8d\n", qPrintable(row.size),
                    row.encoded, row.write, row.rawText, row.encode, row.editOnly, row.paint, row.floorCpu,
                    row.changeCpu, row.keystrokeCpu, faults, row.rebuilds);
    }
    std::printf("(faults: minor page faults of one (a), (b) and (c); a first touch of a page costs %.1f us\n"
                " on this machine)\n",
                microsecondsPerFault());
    std::printf("\ntarget (a)/floor and (b)/floor <= 3 at 1 MiB and above:");
    bool met = true;
    bool any = false;
    for (const Row &row : rows) {
        if (row.size.endsWith(QLatin1String("MiB"))) {
            any = true;
            met = met && row.change / row.floor <= 3 && row.keystroke / row.floor <= 3;
        }
    }
    std::printf(" %s\n", !any ? "no such size measured" : met ? "met" : "missed");

    std::printf("\nThe look at the file before each save: (a) against (u), the same save unchecked\n");
    std::printf("%-7s %9s %9s %7s\n", "size", "(a)change", "(u)plain", "(a)/(u)");
    bool checkMet = true;
    for (const Row &row : rows) {
        std::printf("%-7s %9.3f %9.3f %7.3f\n", qPrintable(row.size), row.change, row.unchecked,
                    row.change / row.unchecked);
        if (row.size == QLatin1String("1 KiB") || row.size == QLatin1String("8 MiB"))
            checkMet = checkMet && row.change / row.unchecked <= 1.05;
    }
    std::printf("target (a)/(u) <= 1.05 at 1 KiB and 8 MiB: %s\n", checkMet ? "met" : "missed");
    return 0;
}
