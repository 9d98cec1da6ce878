// Start-up benchmark: for the program and for the floor window, alternating, the time
// from the process's start to its top-level window being mapped, and its peak memory.
//
// It runs its own Xvfb on a free display (-displayfd), watches the root window for
// MapNotify (SubstructureNotify), forks and execs the program in a fresh temporary
// folder, and takes the first map of a top-level window whose _NET_WM_PID is the child.
// The clock starts just before fork(), so exec, dynamic linking, Qt's set-up and the
// window's construction are all inside the figure. At the map the child is stopped
// (SIGSTOP) while VmHWM, its faults and its CPU are read from /proc, then let go; VmHWM is
// read again after a short settle (the first paint), then the child is killed. CPU to map
// is the time all the child's threads ran up to the map (/proc/<pid>/task/*/schedstat,
// nanoseconds), so a wait for the X server does not count and work in another thread does.
//
// --frame-floor adds a bare window showing what the program's first frame shows
// (floor_window.cpp); --alarms N adds the program started with N entries in ALARMS.mvk,
// judged against its own start without them, round by round.
//
// The second program is the floor, the bare editor window. Every round starts each program
// once; the ratios to the floor are taken round by round (the machine's load changes
// between rounds much more than within one) and their median is reported.

#include "bench/common/stats.h"
#include "bench/common/xvfb.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int runs = 15;
    int settleMs = 500;
    int timeoutMs = 30000;
    bool verbose = false;
    std::string xvfb = "Xvfb";
    std::string program;
    std::string floor;
    std::vector<std::string> extras; // more programs, shown beside the floor as well
    int alarms = 0;                  // with --alarms N, a row of the program with N alarm entries
    std::string frameFloor;          // a bare window showing the program's own first frame
};

// One row of the table: a program, and the alarm entries its folder holds at the start.
struct Contender {
    std::string program;
    std::string label;
    int alarms = 0;
};

struct Sample {
    double mapMs = 0;
    long hwmAtMapKiB = 0;
    long hwmSettledKiB = 0;
    long faultsAtMap = 0;
    double cpuAtMapMs = -1;
};

using bench::die;
using bench::median;
using bench::microsecondsPerFault;
using bench::startXvfb;
using bench::stopServer;

// Peak resident set of a live process in KiB, or -1 when /proc has no figure.
long peakRssKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Minor page faults of a live process so far (field 10 of /proc/<pid>/stat), or -1.
long minorFaults(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name may hold blanks; the fields after it are plain numbers.
    const size_t paren = line.rfind(')');
    if (paren == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(paren + 2));
    std::string field;
    for (int i = 3; i <= 10 && fields >> field; ++i) {
        if (i == 10)
            return std::strtol(field.c_str(), nullptr, 10);
    }
    return -1;
}

// CPU time of all threads of a live process so far, in ms, or -1 without scheduler stats.
double cpuMs(pid_t pid)
{
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    bool any = false;
    for (const auto &task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "schedstat");
        unsigned long long ns = 0;
        if (stat >> ns) {
            total += double(ns) / 1e6;
            any = true;
        }
    }
    return any ? total : -1;
}

// What one first touch of an anonymous page costs on this machine, in microseconds. On
// bare hardware it is a fraction of a microsecond; in some virtual machines it is tens,
// and then the memory a program touches before its window maps weighs on the time.
// A window may vanish between its MapNotify and our property request; that is no fault.
int ignoreXErrors(Display *, XErrorEvent *) { return 0; }

long windowPid(Display *display, Window window)
{
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data) {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = long(*reinterpret_cast<unsigned long *>(data));
        XFree(data);
    }
    return pid;
}

void drainEvents(Display *display)
{
    XEvent event;
    while (XPending(display))
        XNextEvent(display, &event);
}

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ALARMS.mvk with count entries in the form the alarms page writes under a Russian locale
// ("07:30:00/01.01.2004/Y/", CR LF after each), dates over the last years, half of them on.
// The times lie six to eighteen hours from now, so that none comes due while a start is
// measured.
void writeAlarms(const std::filesystem::path &folder, int count)
{
    if (count <= 0)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    const int nowSeconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    std::string text;
    text.reserve(size_t(count) * 24);
    char line[64];
    for (int i = 0; i < count; ++i) {
        const int at = (nowSeconds + 6 * 3600 + (i * 37) % (12 * 3600)) % 86400;
        std::snprintf(line, sizeof line, "%02d:%02d:%02d/%02d.%02d.%04d/%c/\r\n", at / 3600, at / 60 % 60, at % 60,
                      1 + i % 28, 1 + i / 28 % 12, 2004 + i / 336 % 20, i % 2 ? 'Y' : 'N');
        text += line;
    }
    std::ofstream out(folder / "ALARMS.mvk", std::ios::binary);
    out << text;
    if (!out.flush())
        die("cannot write %s", (folder / "ALARMS.mvk").c_str());
}

Sample runOnce(Display *display, const std::string &displayName, const Contender &contender, const Options &options)
{
    const std::string &program = contender.program;
    char folderTemplate[] = "/tmp/mirvak-startup-XXXXXX";
    if (!::mkdtemp(folderTemplate))
        die("mkdtemp: %s", std::strerror(errno));
    const std::filesystem::path folder = folderTemplate;
    const std::string log = (folder / "output.log").string();
    writeAlarms(folder, contender.alarms);
    const Window root = DefaultRootWindow(display);
    drainEvents(display);

    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        die("fork: %s", std::strerror(errno));
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::setenv("DISPLAY", displayName.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("MIRVAK_PROGRAM_FOLDER", folder.c_str(), 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }

    Sample sample;
    bool mapped = false;
    const auto deadline = start + std::chrono::milliseconds(options.timeoutMs);
    while (!mapped) {
        while (!mapped && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.event != root || event.xmap.override_redirect)
                continue;
            const auto now = Clock::now();
            // The child is stopped at once, before the look at the window's owner: what
            // it does after the map (its first paint, the work it leaves for after the first
            // frame) must not count as CPU to map while this process is slow to read it.
            ::kill(pid, SIGSTOP);
            if (windowPid(display, event.xmap.window) == pid) {
                sample.mapMs = std::chrono::duration<double, std::milli>(now - start).count();
                mapped = true;
            } else {
                ::kill(pid, SIGCONT);
            }
        }
        if (mapped)
            break;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            const std::string output = readFile(log);
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
            die("%s ended before mapping a window (status %d); its output:\n%s", program.c_str(), status,
                output.c_str());
        }
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
            die("%s mapped no window within %d ms", program.c_str(), options.timeoutMs);
        }
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        ::poll(&p, 1, 20);
    }
    // Stopped: the figures are those of the moment of the map.
    int stopped = 0;
    ::waitpid(pid, &stopped, WUNTRACED);
    sample.cpuAtMapMs = cpuMs(pid);
    sample.hwmAtMapKiB = peakRssKiB(pid);
    sample.faultsAtMap = minorFaults(pid);
    ::kill(pid, SIGCONT);
    ::usleep(useconds_t(options.settleMs) * 1000);
    sample.hwmSettledKiB = peakRssKiB(pid);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return sample;
}

struct Summary {
    double mapMs, minMs, maxMs, hwmAtMapMiB, hwmSettledMiB, faults, cpuMs;
};

Summary summarize(const std::vector<Sample> &samples)
{
    std::vector<double> map, atMap, settled, faults, cpu;
    for (const Sample &s : samples) {
        map.push_back(s.mapMs);
        cpu.push_back(s.cpuAtMapMs);
        atMap.push_back(s.hwmAtMapKiB / 1024.0);
        settled.push_back(s.hwmSettledKiB / 1024.0);
        faults.push_back(double(s.faultsAtMap));
    }
    return {median(map),
            *std::min_element(map.begin(), map.end()),
            *std::max_element(map.begin(), map.end()),
            median(atMap),
            median(settled),
            median(faults),
            median(cpu)};
}

// The median over the rounds of program's figure divided by the floor's in the same round.
double roundRatio(const std::vector<Sample> &program, const std::vector<Sample> &floor, double Sample::*figure)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < program.size() && i < floor.size(); ++i) {
        if (floor[i].*figure > 0 && program[i].*figure >= 0)
            ratios.push_back(program[i].*figure / floor[i].*figure);
    }
    return ratios.empty() ? -1 : median(ratios);
}

double roundRatio(const std::vector<Sample> &program, const std::vector<Sample> &floor, long Sample::*figure)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < program.size() && i < floor.size(); ++i) {
        if (floor[i].*figure > 0)
            ratios.push_back(double(program[i].*figure) / double(floor[i].*figure));
    }
    return ratios.empty() ? -1 : median(ratios);
}

void usage()
{
    std::fprintf(stderr,
                 "usage: startup_bench [--runs N] [--settle-ms MS] [--xvfb PATH] [--verbose] [--frame-floor FLOOR2]\n"
                 "                     [--alarms N] PROGRAM FLOOR [MORE...]\n"
                 "  Starts each program N times, taking turns, under a private Xvfb and prints the\n"
                 "  medians of start-to-map time, CPU to map and peak RSS, and their ratios to FLOOR\n"
                 "  (the bare editor window), round by round. FLOOR2 is a bare window showing the\n"
                 "  program's own first frame; --alarms N adds PROGRAM started with N alarm entries.\n");
    std::exit(2);
}

Options parseOptions(int argc, char **argv)
{
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&] {
            if (i + 1 >= argc)
                usage();
            return std::string(argv[++i]);
        };
        if (arg == "--runs")
            options.runs = std::max(1, std::atoi(value().c_str()));
        else if (arg == "--settle-ms")
            options.settleMs = std::max(0, std::atoi(value().c_str()));
        else if (arg == "--xvfb")
            options.xvfb = value();
        else if (arg == "--verbose")
            options.verbose = true;
        else if (arg == "--alarms")
            options.alarms = std::max(0, std::atoi(value().c_str()));
        else if (arg == "--frame-floor")
            options.frameFloor = std::filesystem::absolute(value()).string();
        else if (!arg.empty() && arg[0] == '-')
            usage();
        else
            positional.push_back(arg);
    }
    if (positional.size() < 2)
        usage();
    // The children start in their own folders, so a relative name would miss.
    options.program = std::filesystem::absolute(positional[0]).string();
    options.floor = std::filesystem::absolute(positional[1]).string();
    for (size_t i = 2; i < positional.size(); ++i)
        options.extras.push_back(std::filesystem::absolute(positional[i]).string());
    return options;
}

} // namespace

int main(int argc, char **argv)
{
    bench::setProgramName("startup_bench");
    const Options options = parseOptions(argc, argv);
    const std::string displayName = startXvfb(options.xvfb);
    Display *display = nullptr;
    for (int attempt = 0; !display && attempt < 50; ++attempt) {
        display = XOpenDisplay(displayName.c_str());
        if (!display)
            ::usleep(100 * 1000);
    }
    if (!display)
        die("cannot open display %s", displayName.c_str());
    XSetErrorHandler(ignoreXErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto named = [](const std::string &program) {
        return Contender{program, std::filesystem::path(program).filename().string()};
    };
    std::vector<Contender> programs = {named(options.program), named(options.floor)};
    for (const std::string &extra : options.extras)
        programs.push_back(named(extra));
    const size_t frameFloorRow = programs.size();
    if (!options.frameFloor.empty())
        programs.push_back(named(options.frameFloor));
    const size_t alarmsRow = programs.size();
    if (options.alarms > 0)
        programs.push_back(
            {options.program, programs[0].label + " +" + std::to_string(options.alarms) + " alarms", options.alarms});
    const size_t count = programs.size();
    std::vector<std::vector<Sample>> samples(count);
    // One unmeasured start of each fills the page cache and the font caches.
    for (const Contender &program : programs)
        runOnce(display, displayName, program, options);
    for (int run = 0; run < options.runs; ++run) {
        // Each round starts with another program, so that none always runs first. Within a
        // round the order stays, so a program mostly follows the same neighbour; over 30
        // rounds of four programs that made no difference to any program's median.
        for (size_t k = 0; k < count; ++k) {
            const size_t which = (size_t(run) + k) % count;
            const Sample s = runOnce(display, displayName, programs[which], options);
            samples[which].push_back(s);
            if (options.verbose)
                std::printf("run %2d %-20s map %7.1f ms  CPU %6.1f ms  VmHWM %6.1f MiB at map, %6.1f MiB settled\n",
                            run + 1, programs[which].label.c_str(), s.mapMs, s.cpuAtMapMs, s.hwmAtMapKiB / 1024.0,
                            s.hwmSettledKiB / 1024.0);
        }
    }
    XCloseDisplay(display);
    stopServer();

    std::vector<Summary> summaries;
    for (const auto &programSamples : samples)
        summaries.push_back(summarize(programSamples));
    const Summary &floor = summaries[1];
    std::printf("Start-up under Xvfb %s, %d runs each, taking turns; medians (time min..max)\n", displayName.c_str(),
                options.runs);
    std::printf("%-20s %9s %15s %8s %10s %12s %7s %7s %7s %7s %8s\n", "", "map (ms)", "range (ms)", "CPU (ms)",
                "VmHWM@map", "VmHWM+settle", "time/fl", "cpu/fl", "mem/fl", "mem+/fl", "faults");
    for (size_t k = 0; k < count; ++k) {
        const Summary &s = summaries[k];
        char range[32];
        std::snprintf(range, sizeof range, "%.1f..%.1f", s.minMs, s.maxMs);
        std::printf("%-20s %9.1f %15s %8.1f %6.1f MiB %8.1f MiB %7.2f %7.2f %7.2f %7.2f %8.0f\n",
                    programs[k].label.c_str(), s.mapMs, range, s.cpuMs, s.hwmAtMapMiB, s.hwmSettledMiB,
                    roundRatio(samples[k], samples[1], &Sample::mapMs),
                    roundRatio(samples[k], samples[1], &Sample::cpuAtMapMs),
                    roundRatio(samples[k], samples[1], &Sample::hwmAtMapKiB),
                    roundRatio(samples[k], samples[1], &Sample::hwmSettledKiB), s.faults);
    }
    std::printf("(x/fl: the median of the per-round ratios to %s; CPU: all threads up to the map)\n",
                programs[1].label.c_str());
    const double faultUs = microsecondsPerFault();
    const double extraFaultsMs = (summaries[0].faults - floor.faults) * faultUs / 1000;
    std::printf("(faults: minor page faults up to the map. One costs %.1f us here, so the %.0f more of %s\n"
                " account for about %.0f ms of its %.0f ms lead over the floor)\n",
                faultUs, summaries[0].faults - floor.faults, programs[0].label.c_str(), extraFaultsMs,
                summaries[0].mapMs - floor.mapMs);
    std::printf("(VmHWM+settle: peak RSS %d ms after the map, the first paint included)\n", options.settleMs);
    const double timeRatio = roundRatio(samples[0], samples[1], &Sample::mapMs);
    const double cpuRatio = roundRatio(samples[0], samples[1], &Sample::cpuAtMapMs);
    const double memRatio = roundRatio(samples[0], samples[1], &Sample::hwmAtMapKiB);
    const auto verdict = [](double ratio, double target) {
        return ratio < 0 ? "not measured" : ratio <= target ? "met" : "missed";
    };
    const std::string name = programs[0].label;
    // Three decimals: a ratio just above its target must not print as the target itself.
    std::printf("%s against the bare editor window, per-round medians:\n", name.c_str());
    std::printf("  start to map %.3f (target 1.10: %s)\n", timeRatio, verdict(timeRatio, 1.10));
    std::printf("  CPU to map   %.3f (target 1.10: %s)\n", cpuRatio, verdict(cpuRatio, 1.10));
    std::printf("  peak RSS at map %.3f (target 1.10: %s)\n", memRatio, verdict(memRatio, 1.10));
    if (frameFloorRow < count && programs[frameFloorRow].alarms == 0 && !options.frameFloor.empty()) {
        const double ratio = roundRatio(samples[0], samples[frameFloorRow], &Sample::cpuAtMapMs);
        std::printf("%s against %s (a bare window showing its first frame), per-round median:\n", name.c_str(),
                    programs[frameFloorRow].label.c_str());
        std::printf("  CPU to map   %.3f (target 1.00: %s)\n", ratio, verdict(ratio, 1.00));
    }
    if (options.alarms > 0) {
        const double cpu = roundRatio(samples[alarmsRow], samples[0], &Sample::cpuAtMapMs);
        const double time = roundRatio(samples[alarmsRow], samples[0], &Sample::mapMs);
        std::printf("%s with %d alarm entries against none, per-round medians:\n", name.c_str(), options.alarms);
        std::printf("  CPU to map   %.3f (target 1.10: %s)\n", cpu, verdict(cpu, 1.10));
        std::printf("  start to map %.3f\n", time);
    }
    return 0;
}
