// Idle benchmark: what a program costs while nobody uses it. For the program and for the
// floor (a bare Qt window whose label a one-second timer renews), alternating, it starts
// each in its own Xvfb display without a window manager, so the window never has the
// focus, lets it settle, and then, over a measuring window of a few seconds, reads from
// /proc the CPU time of all its threads (schedstat, in nanoseconds) and the times its
// threads went to sleep and woke again (voluntary context switches). The figures are given
// per idle minute and per second.
//
// With --unmapped the program's window is also measured unmapped (xdotool windowunmap), as
// a window manager does with a minimised window: the clock still ticks, nothing is drawn.
//
// Reading the wake-ups: a visible Qt window that repaints once a second wakes three times a
// second under Xvfb, the floor as well. Only one is its timer; after each paint the xcb
// platform's MIT-SHM image transfer waits for the server's reply, which wakes Qt's event
// queue thread and then the main thread. With QT_XCB_NO_MITSHM=1 (set before the
// application object exists) both wake once a second: the program sets it for itself, and
// its floor in bench/run.sh is idle_floor_noshm, the same clock with it set. idle_tick, a
// QtCore process that only wakes once a second, shows what a wake-up alone costs on the
// machine.

#include "bench/common/stats.h"
#include "bench/common/xvfb.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    double seconds = 20;
    int settleMs = 3000;
    int runs = 3;
    bool verbose = false;
    bool unmapped = false;
    std::string xvfb = "Xvfb";
    std::vector<std::string> programs; // the first is the program, the second the floor
};

// One thread's counters: CPU time in nanoseconds, voluntary switches (sleeps), and its name.
struct ThreadCount {
    std::string name;
    unsigned long long cpuNs = 0;
    unsigned long long sleeps = 0;
};
using ProcessCount = std::map<int, ThreadCount>;

struct Sample {
    double cpuMsPerMinute = 0;
    double wakeupsPerSecond = 0;
    std::map<std::string, double> wakeupsByThread;
};

using bench::die;
using bench::median;
using bench::startXvfb;
using bench::stopServer;

std::string firstLine(const std::string &path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// Every thread of a live process with its CPU time and its voluntary switches so far;
// empty when the process is gone.
ProcessCount countThreads(pid_t pid)
{
    ProcessCount count;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = ::opendir(tasks.c_str());
    if (!dir)
        return count;
    while (dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = tasks + "/" + entry->d_name;
        ThreadCount thread;
        thread.name = firstLine(task + "/comm");
        // schedstat: time on the CPU (ns), time waiting to run (ns), slices run.
        thread.cpuNs = std::strtoull(firstLine(task + "/schedstat").c_str(), nullptr, 10);
        std::ifstream status(task + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.compare(0, 24, "voluntary_ctxt_switches:") == 0)
                thread.sleeps = std::strtoull(line.c_str() + 24, nullptr, 10);
        }
        count[std::atoi(entry->d_name)] = thread;
    }
    ::closedir(dir);
    return count;
}

pid_t startProgram(const std::string &program, const std::string &display, const std::filesystem::path &folder)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        die("fork: %s", std::strerror(errno));
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("MIRVAK_PROGRAM_FOLDER", folder.c_str(), 1);
        ::setenv("NO_AT_BRIDGE", "1", 1);
        ::unsetenv("QT_QPA_PLATFORMTHEME");
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::unsetenv("WAYLAND_DISPLAY");
        ::execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Unmaps the program's window with xdotool, as a window manager does on minimising.
bool unmapWindow(pid_t pid, const std::string &display)
{
    const std::string command = "DISPLAY=" + display + " xdotool search --sync --onlyvisible --pid "
                                + std::to_string(pid) + " --name '^Mirvak$' windowunmap --sync >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

Sample measure(const Options &options, const std::string &program, const std::string &display, bool unmap)
{
    char pattern[] = "/tmp/idle-bench-XXXXXX";
    if (!::mkdtemp(pattern))
        die("mkdtemp: %s", std::strerror(errno));
    const std::filesystem::path folder(pattern);
    const pid_t pid = startProgram(program, display, folder);
    std::this_thread::sleep_for(std::chrono::milliseconds(options.settleMs));
    if (unmap) {
        if (!unmapWindow(pid, display))
            die("could not unmap the window of %s (is xdotool installed?)", program.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    const ProcessCount before = countThreads(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds));
    const ProcessCount after = countThreads(pid);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (before.empty() || after.empty())
        die("%s ended while it was measured", program.c_str());

    Sample sample;
    unsigned long long cpuNs = 0, sleeps = 0;
    for (const auto &[tid, thread] : after) {
        const auto was = before.find(tid);
        const ThreadCount first = was == before.end() ? ThreadCount{} : was->second;
        cpuNs += thread.cpuNs - first.cpuNs;
        sleeps += thread.sleeps - first.sleeps;
        sample.wakeupsByThread[thread.name] += double(thread.sleeps - first.sleeps) / seconds;
    }
    sample.cpuMsPerMinute = double(cpuNs) / 1e6 * 60.0 / seconds;
    sample.wakeupsPerSecond = double(sleeps) / seconds;

    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(folder);
    return sample;
}

void usage()
{
    std::fputs("usage: idle_bench [--seconds S] [--settle-ms MS] [--runs N] [--unmapped] [--verbose]\n"
               "                  [--xvfb PATH] PROGRAM FLOOR [MORE...]\n",
               stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    bench::setProgramName("idle_bench");
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage();
            return argv[++i];
        };
        if (arg == "--seconds")
            options.seconds = std::atof(value().c_str());
        else if (arg == "--settle-ms")
            options.settleMs = std::atoi(value().c_str());
        else if (arg == "--runs")
            options.runs = std::atoi(value().c_str());
        else if (arg == "--xvfb")
            options.xvfb = value();
        else if (arg == "--unmapped")
            options.unmapped = true;
        else if (arg == "--verbose")
            options.verbose = true;
        else if (!arg.empty() && arg[0] == '-')
            usage();
        else
            options.programs.push_back(std::filesystem::absolute(arg).string());
    }
    if (options.programs.size() < 2 || options.seconds <= 0 || options.runs < 1)
        usage();

    // Each row: a program, and whether its window is unmapped while measured.
    std::vector<std::pair<std::string, bool>> rows;
    for (const std::string &program : options.programs)
        rows.emplace_back(program, false);
    if (options.unmapped)
        rows.emplace_back(options.programs.front(), true);

    const std::string display = startXvfb(options.xvfb);
    std::vector<std::vector<Sample>> samples(rows.size());
    for (int run = 0; run < options.runs; ++run) {
        // Each round starts with another row, so that drift in the machine's load lies on all.
        for (size_t k = 0; k < rows.size(); ++k) {
            const size_t row = (k + size_t(run)) % rows.size();
            const Sample sample = measure(options, rows[row].first, display, rows[row].second);
            samples[row].push_back(sample);
            if (options.verbose) {
                std::fprintf(stderr, "run %d %s%s: %.1f ms CPU/min, %.2f wake-ups/s (", run + 1,
                             std::filesystem::path(rows[row].first).filename().c_str(),
                             rows[row].second ? " (unmapped)" : "", sample.cpuMsPerMinute, sample.wakeupsPerSecond);
                for (const auto &[name, rate] : sample.wakeupsByThread)
                    std::fprintf(stderr, " %s %.2f", name.c_str(), rate);
                std::fputs(" )\n", stderr);
            }
        }
    }
    stopServer();

    auto cpu = [&](size_t row) {
        std::vector<double> v;
        for (const Sample &s : samples[row])
            v.push_back(s.cpuMsPerMinute);
        return median(v);
    };
    auto wakeups = [&](size_t row) {
        std::vector<double> v;
        for (const Sample &s : samples[row])
            v.push_back(s.wakeupsPerSecond);
        return median(v);
    };
    std::printf("idle, unfocused, %.0f s measured after %d ms, %d runs, medians\n", options.seconds, options.settleMs,
                options.runs);
    std::printf("%-28s %14s %14s %12s\n", "program", "CPU ms/min", "wake-ups/s", "CPU to floor");
    const double floorCpu = cpu(1);
    for (size_t row = 0; row < rows.size(); ++row) {
        std::string name = std::filesystem::path(rows[row].first).filename().string();
        if (rows[row].second)
            name += " (unmapped)";
        const double c = cpu(row);
        std::printf("%-28s %14.1f %14.2f %12.2f\n", name.c_str(), c, wakeups(row), floorCpu > 0 ? c / floorCpu : 0.0);
    }
    if (floorCpu > 0) {
        const double ratio = cpu(0) / floorCpu;
        std::printf("%s against %s: CPU %.2f (target 1.10: %s), %.2f wake-ups a second (target 1: %s)\n",
                    std::filesystem::path(rows[0].first).filename().c_str(),
                    std::filesystem::path(rows[1].first).filename().c_str(), ratio, ratio <= 1.10 ? "met" : "missed",
                    wakeups(0), wakeups(0) < 1.05 ? "met" : "missed");
    }
    return 0;
}
