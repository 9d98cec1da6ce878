/*
 * Starts a private Xvfb child that picks its own free display and reports it through a pipe. Its
 * pid is kept so that stopServer, and die before exiting, can terminate and reap it. Messages
 * start with the name set by setProgramName.
 */
#include "bench/common/xvfb.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// The running server's pid, or -1 for none; stopServer resets it, so a second call does nothing.
pid_t g_server = -1;
const char *g_programName = "bench";

} // namespace

void setProgramName(const char *name) { g_programName = name; }

void stopServer()
{
    if (g_server > 0) {
        ::kill(g_server, SIGTERM);
        ::waitpid(g_server, nullptr, 0);
        g_server = -1;
    }
}

[[noreturn]] void die(const char *format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::fputs(g_programName, stderr);
    std::fputs(": ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    stopServer();
    std::exit(1);
}

std::string startXvfb(const std::string &xvfb)
{
    int fds[2];
    if (::pipe(fds) != 0)
        die("pipe: %s", std::strerror(errno));
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid < 0)
        die("fork: %s", std::strerror(errno));
    if (pid == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        ::execlp(xvfb.c_str(), xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
                 "tcp", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    g_server = pid;
    ::close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // Reads until the reported number ends in a newline; every poll waits only for what is left of
    // one ten-second deadline.
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fds[0], POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, int(left)) <= 0)
            die("%s reported no display", xvfb.c_str());
        char buffer[32];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            die("%s exited before reporting a display (is it installed?)", xvfb.c_str());
        number.append(buffer, size_t(n));
    }
    ::close(fds[0]);
    // The trailing newline is dropped: a report of "99\n" becomes ":99".
    number.pop_back();
    return ":" + number;
}

} // namespace bench
