// Paint transport: what setting QT_XCB_NO_MITSHM=1 costs the frames the program draws.
// Without shared memory the window wakes once a second when idle instead of three times
// (bench/idle); this benchmark checks that the frames do not get slower for it.
//
// It runs its own Xvfb and, taking turns, child processes of itself with and without the
// variable. Each child opens the real window `Tmainf` on xcb in a fresh folder, with a
// note of --size KiB in slot 1, and measures
//   full repaint  the whole window repainted and flushed, up to the X server's reply to a
//                 request sent after it (the image is on the server then);
//   key to frame  a key typed in the middle of the note (a letter, then Backspace) up to
//                 the same reply after its frame; the save the key posts is not run inside
//                 the figure.
// The parent prints the medians and the per-round ratio with / without.

#include "app/mainf.h"
#include "platform/line_file.h"

#include "bench/common/note_text.h"
#include "bench/common/stats.h"
#include "bench/common/xvfb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <xcb/xcb.h>

#include <cstdio>
#include <vector>

namespace {

using bench::median;

// One round trip to the X server: every request sent before is done when it returns.
void roundTrip()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        qFatal("not on xcb");
    xcb_connection_t *connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

int child(qsizetype size, int repeats)
{
    QTemporaryDir dir;
    qputenv("MIRVAK_PROGRAM_FOLDER", QFile::encodeName(dir.path()));
    QDir::setCurrent(dir.path());
    {
        QFile note(dir.filePath(QStringLiteral("note1.mvk")));
        if (!note.open(QIODevice::WriteOnly) || note.write(text::lineFileBytes(bench::noteText(size))) < 0)
            return 1;
    }
    Tmainf window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    settle(500);
    auto *note = window.findChild<QPlainTextEdit *>(QStringLiteral("note"));
    if (!note)
        return 1;
    note->setFocus();
    QTextCursor cursor = note->textCursor();
    cursor.setPosition(note->document()->characterCount() / 2);
    note->setTextCursor(cursor);
    settle(200);

    std::vector<double> repaint, key;
    QElapsedTimer timer;
    for (int i = 0; i < repeats; ++i) {
        timer.start();
        window.repaint();
        roundTrip();
        repaint.push_back(double(timer.nsecsElapsed()) / 1e6);
        settle(20);
    }
    for (int i = 0; i < repeats; ++i) {
        for (Qt::Key k : {Qt::Key_A, Qt::Key_Backspace}) {
            timer.start();
            QTest::keyClick(note, k);
            QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
            roundTrip();
            key.push_back(double(timer.nsecsElapsed()) / 1e6);
            settle(30);
        }
    }
    std::printf("%.4f %.4f\n", median(repaint), median(key));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    bench::setProgramName("paint_bench");
    qsizetype size = 8 << 20;
    int rounds = 9;
    int repeats = 15;
    bool isChild = false;
    std::string xvfb = "Xvfb";
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--child")
            isChild = true;
        else if (i + 1 < argc && arg == "--size")
            size = qsizetype(std::atoll(argv[++i])) << 10;
        else if (i + 1 < argc && arg == "--rounds")
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (i + 1 < argc && arg == "--repeats")
            repeats = std::max(1, std::atoi(argv[++i]));
        else if (i + 1 < argc && arg == "--xvfb")
            xvfb = argv[++i];
        else {
            std::fprintf(stderr, "usage: paint_bench [--size KIB] [--rounds N] [--repeats N] [--xvfb PATH]\n");
            return 2;
        }
    }
    if (isChild) {
        QApplication application(argc, argv);
        return child(size, repeats);
    }

    const std::string display = bench::startXvfb(xvfb);
    QCoreApplication application(argc, argv);
    std::vector<double> repaint[2], key[2], repaintRatio, keyRatio;
    for (int round = 0; round < rounds; ++round) {
        double r[2] = {0, 0}, k[2] = {0, 0};
        for (int turn = 0; turn < 2; ++turn) {
            const int noShm = (round + turn) % 2;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.remove(QStringLiteral("QT_XCB_NO_MITSHM"));
            if (noShm)
                env.insert(QStringLiteral("QT_XCB_NO_MITSHM"), QStringLiteral("1"));
            QProcess process;
            process.setProcessEnvironment(env);
            process.start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--child"), QStringLiteral("--size"), QString::number(size >> 10),
                           QStringLiteral("--repeats"), QString::number(repeats)});
            if (!process.waitForFinished(300000) || process.exitCode() != 0)
                bench::die("the child failed: %s", process.readAllStandardError().constData());
            const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
            if (fields.size() != 2)
                bench::die("the child printed no figures");
            r[noShm] = fields[0].toDouble();
            k[noShm] = fields[1].toDouble();
            repaint[noShm].push_back(r[noShm]);
            key[noShm].push_back(k[noShm]);
        }
        repaintRatio.push_back(r[1] / r[0]);
        keyRatio.push_back(k[1] / k[0]);
    }
    bench::stopServer();
    std::printf("Paint transport under Xvfb, %lld KiB note, %d rounds taking turns, medians in ms\n",
                qlonglong(size >> 10), rounds);
    std::printf("  %-26s %12s %14s %8s\n", "", "MIT-SHM", "QT_XCB_NO_MITSHM", "ratio");
    std::printf("  %-26s %12.3f %14.3f %8.2f\n", "full-window repaint", median(repaint[0]), median(repaint[1]),
                median(repaintRatio));
    std::printf("  %-26s %12.3f %14.3f %8.2f\n", "key to frame", median(key[0]), median(key[1]), median(keyRatio));
    std::printf("  (ratio: per-round median of without / with shared memory; the variable is worth setting\n"
                "   only if neither gets more than 10 %% worse, ratio <= 1.10)\n");
    return 0;
}
