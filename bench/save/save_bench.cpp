// Save benchmark: what one keystroke in the notepad costs against the floor, an atomic
// save of the same bytes (temporary file in the same folder, write, fdatasync, rename).
//
// The real window runs on the offscreen platform with its program folder in a fresh
// temporary folder. For each note size the three measurements take turns inside one
// loop, so that disk and machine noise fall on all of them alike:
//   floor  the atomic save of the note's line-file bytes;
//   (a)    Tmainf::noteChange() after the text was changed (silently, untimed);
//   (b)    one whole keystroke into `note` (a typed letter, then a Backspace), which
//          reaches noteChange through the memo's change signal.
// A breakdown of (a) follows: the memo's text, its encoding, the file write; and the
// keystroke with no slot current (the edit alone) and the repaint after it.
//
// Beside them, two models of cheaper designs, measured on the same note (the program
// does not use them; they show what a change would buy):
//   (c)    the whole text each time, but encoded through a flat table into a buffer
//          sized once, straight from QTextDocument::toRawText();
//   (d)    a keystroke with an encoded copy of the note kept up to date from
//          QTextDocument::contentsChange, then the write of that copy.

#include "app/mainf.h"
#include "platform/desktop.h"
#include "platform/line_file.h"
#include "platform/memo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <array>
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

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// What one first touch of an anonymous page costs, in microseconds (median of five).
double microsecondsPerFault()
{
    constexpr size_t size = 32u << 20;
    std::vector<double> costs;
    for (int i = 0; i < 5; ++i) {
        void *memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return 0;
        const auto start = Clock::now();
        for (size_t offset = 0; offset < size; offset += 4096)
            static_cast<volatile char *>(memory)[offset] = 1;
        costs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / (size / 4096));
        ::munmap(memory, size);
    }
    return median(costs);
}

// Mixed Russian and Latin words in lines of 40 to 100 characters, whose line-file form
// (CR LF breaks, one byte a character) is exactly `bytes` long.
QString noteText(qsizetype bytes)
{
    static const char16_t *const words[] = {
        u"заметка", u"список", u"покупок", u"молоко", u"хлеб", u"встреча", u"в", u"и", u"на",
        u"понедельник", u"позвонить", u"Ивану", u"Петровичу", u"проект", u"отчёт", u"срок",
        u"note", u"meeting", u"at", u"10:30", u"call", u"Anna", u"re:", u"invoice", u"#42",
        u"https://example.org/path", u"TODO", u"release", u"v2.0", u"—", u"«важно»", u"(draft)", u"e-mail",
    };
    constexpr int wordCount = int(sizeof words / sizeof *words);
    quint32 seed = 12345;
    const auto next = [&seed](quint32 below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    QString text;
    text.reserve(bytes);
    qsizetype fileBytes = 0;
    qsizetype lineLength = 0;
    qsizetype lineTarget = 40 + next(61);
    while (fileBytes < bytes) {
        if (lineLength >= lineTarget && bytes - fileBytes >= 2) {
            text += u'\n';
            fileBytes += 2;
            lineLength = 0;
            lineTarget = 40 + next(61);
            continue;
        }
        QString word = QString::fromUtf16(words[next(wordCount)]);
        if (lineLength > 0)
            word.prepend(u' ');
        word.truncate(bytes - fileBytes);
        text += word;
        fileBytes += word.size();
        lineLength += word.size();
    }
    return text;
}

// The floor: the same bytes replaced atomically with the fewest system calls.
bool atomicSave(const QByteArray &target, const QByteArray &bytes)
{
    const QByteArray temporary = target + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    ok = ::fdatasync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(temporary.constData(), target.constData()) == 0;
}

QString fileSystemOf(const QString &folder)
{
    struct statfs fs;
    if (::statfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return QStringLiteral("?");
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53: return QStringLiteral("ext4");
    case 0x01021994: return QStringLiteral("tmpfs");
    case 0x58465342: return QStringLiteral("xfs");
    case 0x9123683E: return QStringLiteral("btrfs");
    case 0x794C7630: return QStringLiteral("overlayfs");
    default: return QStringLiteral("0x") + QString::number(static_cast<unsigned long>(fs.f_type), 16);
    }
}

QString deviceOf(const QString &folder)
{
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return QStringLiteral("?");
    return QStringLiteral("%1:%2").arg(major(st.st_dev)).arg(minor(st.st_dev));
}

// ---- Models of cheaper designs ------------------------------------------------------

// Byte of each UTF-16 code unit in code page 1251; 0 marks the units that need a look:
// U+0000 itself, line breaks and surrogates.
const std::array<unsigned char, 65536> &byteTable()
{
    static const std::array<unsigned char, 65536> table = [] {
        std::array<unsigned char, 65536> t;
        t.fill('?');
        for (int c = 0; c < 0x80; ++c)
            t[c] = static_cast<unsigned char>(c);
        for (int b = 0x80; b < 0x100; ++b) {
            const char byte = static_cast<char>(b);
            t[platform::decode1251(QByteArrayView(&byte, 1)).at(0).unicode()] = static_cast<unsigned char>(b);
        }
        for (const char16_t special : {u'\0', u'\n', u'\r', u'\u2028', u'\u2029'})
            t[special] = 0;
        for (int c = 0xD800; c < 0xE000; ++c)
            t[c] = 0;
        return t;
    }();
    return table;
}

// platform::lineFileBytes() through the table, into a buffer allocated once.
QByteArray tableLineFileBytes(QStringView text)
{
    const auto &table = byteTable();
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char *dst = out.data();
    const char16_t *src = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = src[i];
        const unsigned char b = table[c];
        if (b) {
            *dst++ = static_cast<char>(b);
        } else if (c == 0) {
            *dst++ = 0;
        } else if (c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029) {
            if (c == u'\r' && i + 1 < n && src[i + 1] == u'\n')
                ++i;
            *dst++ = '\r';
            *dst++ = '\n';
        } else {
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(src[i + 1]))
                ++i;
            *dst++ = '?';
        }
    }
    out.truncate(dst - out.constData());
    return out;
}

// The line-file bytes of a document, kept up to date from its change notifications: a
// keystroke costs the encoding of the change and one move of the bytes after it. With
// no line separator (U+2028) in the document, a position's byte offset is the position
// plus its block number (each block break is CR LF, every other character one byte);
// anything else (a line separator, a change reaching the end, as whole replacements
// report) encodes the whole text again.
class EncodedCopy : public QObject {
public:
    explicit EncodedCopy(QTextDocument *document) : m_document(document) {}

    void start()
    {
        reset();
        m_connection = connect(m_document, &QTextDocument::contentsChange, this, &EncodedCopy::update);
    }
    void stop() { disconnect(m_connection); }
    const QByteArray &bytes() const { return m_bytes; }
    int resets() const { return m_resets; }

private:
    void reset()
    {
        const QString raw = m_document->toRawText();
        m_lineSeparators = raw.contains(QChar::LineSeparator);
        m_bytes = tableLineFileBytes(raw);
        m_blocks = m_document->blockCount();
        ++m_resets;
    }

    void update(int position, int removed, int added)
    {
        const int blocks = m_document->blockCount();
        if (m_lineSeparators || position + added >= m_document->characterCount()) {
            reset();
            return;
        }
        QTextCursor cursor(m_document);
        cursor.setPosition(position);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        const QString piece = cursor.selectedText();
        if (piece.contains(QChar::LineSeparator)) {
            reset();
            return;
        }
        const int removedBreaks = int(piece.count(QChar::ParagraphSeparator)) - (blocks - m_blocks);
        const qsizetype at = position + m_document->findBlock(position).blockNumber();
        m_bytes.replace(at, removed + removedBreaks, tableLineFileBytes(piece));
        m_blocks = blocks;
    }

    QTextDocument *m_document;
    QMetaObject::Connection m_connection;
    QByteArray m_bytes;
    int m_blocks = 0;
    int m_resets = 0;
    bool m_lineSeparators = false;
};

// ---- Measurement ----------------------------------------------------------------------

struct Row {
    QString size;
    int runs = 0;
    double floor = 0, change = 0, keystroke = 0;
    double floorCpu = 0, changeCpu = 0, keystrokeCpu = 0;
    double changeFaults = 0, copyFaults = 0, memoTextFaults = 0, encodeFaults = 0;
    double rawText = 0, memoText = 0, encode = 0, write = 0, editOnly = 0, paint = 0;
    double tableEncode = 0, tableWhole = 0, copyKeystroke = 0;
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

Row measure(Tmainf &window, platform::Memo *note, QWidget *slotBar, const QString &folder, qsizetype size,
            int runs)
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

    const QByteArray bytes = platform::lineFileBytes(note->text());
    if (bytes.size() != size)
        qFatal("note text gives %lld bytes, not %lld", qlonglong(bytes.size()), qlonglong(size));

    std::vector<double> floor, change, keystroke, rawText, memoText, encode, write, editOnly, paint;
    std::vector<double> tableEncode, tableWhole, copyKeystroke;
    std::vector<double> floorCpu, changeCpu, keystrokeCpu, changeFaults, copyFaults, memoTextFaults, encodeFaults;
    EncodedCopy copy(note->document());
    const auto save = [&](const QByteArray &content) {
        QString error;
        if (!platform::saveFile(slotFile, content, &error))
            qFatal("%s", qPrintable(error));
    };
    bool typed = false; // whether the keystrokes have left one extra letter in the note
    const auto typeKey = [&] {
        if (typed)
            QTest::keyClick(note, Qt::Key_Backspace);
        else
            QTest::sendKeyEvent(QTest::Click, note, Qt::Key_unknown, QStringLiteral("ж"), Qt::NoModifier);
        typed = !typed;
    };
    // Both keys must really edit the note: one letter more, then as before.
    const qsizetype before = note->document()->characterCount();
    typeKey();
    const qsizetype typedOne = note->document()->characterCount();
    typeKey();
    if (typedOne != before + 1 || note->document()->characterCount() != before)
        qFatal("the keystrokes do not edit the note");
    for (int run = 0; run < runs; ++run) {
        const std::function<void()> steps[5] = {
            [&] {
                floor.push_back(msOf([&] {
                    if (!atomicSave(floorFile, bytes))
                        qFatal("floor save failed");
                }, &floorCpu));
            },
            [&] {
                {
                    // The change itself, outside the timing and without a change signal.
                    const QSignalBlocker silent(note);
                    QTextCursor edit = note->textCursor();
                    if (run % 2 == 0) {
                        edit.insertText(QStringLiteral("ы"));
                    } else {
                        edit.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
                        edit.removeSelectedText();
                    }
                }
                change.push_back(msOf([&] { window.noteChange(); }, &changeCpu, &changeFaults));
            },
            [&] {
                keystroke.push_back(msOf(typeKey, &keystrokeCpu));
                paint.push_back(msOf([] { QCoreApplication::processEvents(); }));
            },
            [&] {
                tableWhole.push_back(msOf([&] {
                    save(tableLineFileBytes(note->document()->toRawText()));
                }));
            },
            [&] {
                copy.start(); // encodes the whole note, untimed
                setTag(slotBar, 0);
                std::vector<double> unusedCpu;
                copyKeystroke.push_back(msOf([&] {
                    typeKey();
                    save(copy.bytes());
                }, &unusedCpu, &copyFaults));
                setTag(slotBar, slot);
                copy.stop();
                QCoreApplication::processEvents();
            },
        };
        for (int k = 0; k < 5; ++k)
            steps[(run + k) % 5]();

        // Where (a) goes, step by step, on the same text. Each step builds its result
        // with no other big buffer of ours alive, as (a) does, so that the allocator
        // hands out the same kind of memory (recycled or fresh) as it does there.
        std::vector<double> unusedCpu;
        {
            QString raw;
            rawText.push_back(msOf([&] { raw = note->document()->toRawText(); }));
        }
        QString text;
        memoText.push_back(msOf([&] { text = note->text(); }, &unusedCpu, &memoTextFaults));
        QByteArray encoded;
        encode.push_back(msOf([&] { encoded = platform::lineFileBytes(text); }, &unusedCpu, &encodeFaults));
        write.push_back(msOf([&] { save(encoded); }));
        QByteArray tableEncoded;
        tableEncode.push_back(msOf([&] { tableEncoded = tableLineFileBytes(text); }));
        if (tableEncoded != encoded)
            qFatal("the table encoder differs from platform::lineFileBytes");
        // The keystroke with no slot current: noteChange returns at once.
        setTag(slotBar, 0);
        editOnly.push_back(msOf(typeKey));
        setTag(slotBar, slot);
        QCoreApplication::processEvents();
    }
    // The models must give the program's bytes, or their figures mean nothing.
    copy.start();
    const int resetsBefore = copy.resets();
    for (int k = 0; k < 4; ++k)
        typeKey();
    QTest::keyClick(note, Qt::Key_Return);
    QTest::keyClick(note, Qt::Key_Backspace);
    if (copy.bytes() != platform::lineFileBytes(note->text()) || copy.resets() != resetsBefore)
        qFatal("the encoded copy went wrong");
    copy.stop();
    // A keystroke must leave in the file what the screen shows, or (b) measured the wrong thing.
    typeKey();
    QFile check(slotFile);
    if (!check.open(QIODevice::ReadOnly) || check.readAll() != platform::lineFileBytes(note->text()))
        qFatal("%s does not hold the note's text", qPrintable(slotFile));

    row.floor = median(floor);
    row.change = median(change);
    row.keystroke = median(keystroke);
    row.rawText = median(rawText);
    row.memoText = median(memoText);
    row.encode = median(encode);
    row.write = median(write);
    row.editOnly = median(editOnly);
    row.paint = median(paint);
    row.floorCpu = median(floorCpu);
    row.changeCpu = median(changeCpu);
    row.keystrokeCpu = median(keystrokeCpu);
    row.changeFaults = median(changeFaults);
    row.copyFaults = median(copyFaults);
    row.memoTextFaults = median(memoTextFaults);
    row.encodeFaults = median(encodeFaults);
    row.tableEncode = median(tableEncode);
    row.tableWhole = median(tableWhole);
    row.copyKeystroke = median(copyKeystroke);
    return row;
}

void usage()
{
    std::fprintf(stderr,
                 "usage: save_bench [--folder BASE] [--scale X] [--sizes KIB,KIB,...]\n"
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
    window.Action1_1Execute(); // the notepad page, as the user types into it
    auto *note = window.findChild<platform::Memo *>(QStringLiteral("note"));
    auto *slotBar = window.findChild<QWidget *>(QStringLiteral("ps"));
    if (!note || !slotBar || tagOf(slotBar) == 0)
        qFatal("no note, no slot bar or no current slot");

    std::printf("Keystroke save in %s (%s, device %s); medians in ms\n", qPrintable(folder),
                qPrintable(fileSystemOf(folder)), qPrintable(deviceOf(folder)));
    std::printf("%-7s %4s %8s %9s %9s %7s %7s\n", "size", "runs", "floor", "(a)change", "(b)key", "(a)/fl",
                "(b)/fl");
    std::fflush(stdout);
    std::vector<Row> rows;
    for (const qsizetype size : options.sizes) {
        const Row row = measure(window, note, slotBar, folder, size, runsFor(size, options.scale));
        std::printf("%-7s %4d %8.3f %9.3f %9.3f %7.2f %7.2f\n", qPrintable(row.size), row.runs, row.floor,
                    row.change, row.keystroke, row.change / row.floor, row.keystroke / row.floor);
        std::fflush(stdout);
        rows.push_back(row);
    }
    std::printf("\nWhere the time goes (medians in ms): (a) = memo text + encode + write; memo text =\n"
                "toRawText + separators to '\\n'; CPU = the thread's processor time of floor, (a), (b)\n");
    std::printf("%-7s %9s %9s %8s %7s %9s %7s %9s %7s %7s %15s\n", "size", "toRawText", "memo text", "encode",
                "write", "edit only", "repaint", "floor CPU", "(a)CPU", "(b)CPU", "faults t/e/(a)");
    for (const Row &row : rows) {
        char faults[48];
        std::snprintf(faults, sizeof faults, "%.0f/%.0f/%.0f", row.memoTextFaults, row.encodeFaults,
                      row.changeFaults);
        std::printf("%-7s %9.3f %9.3f %8.3f %7.3f %9.3f %7.3f %9.3f %7.3f %7.3f %15s\n", qPrintable(row.size),
                    row.rawText, row.memoText, row.encode, row.write, row.editOnly, row.paint, row.floorCpu,
                    row.changeCpu, row.keystrokeCpu, faults);
    }
    std::printf("(faults: minor page faults of memo text, encode and one (a); a first touch of a page\n"
                " costs %.1f us on this machine)\n",
                microsecondsPerFault());
    std::printf("\nModels (medians in ms): (c) toRawText + table encoder + write; (d) keystroke with an\n"
                "encoded copy kept up to date from contentsChange + write of the copy\n");
    std::printf("%-7s %12s %8s %7s %8s %7s %8s\n", "size", "table encode", "(c)", "(c)/fl", "(d)", "(d)/fl",
                "(d)flts");
    for (const Row &row : rows)
        std::printf("%-7s %12.3f %8.3f %7.2f %8.3f %7.2f %8.0f\n", qPrintable(row.size), row.tableEncode,
                    row.tableWhole, row.tableWhole / row.floor, row.copyKeystroke, row.copyKeystroke / row.floor,
                    row.copyFaults);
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
    return 0;
}
