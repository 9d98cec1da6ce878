/*
 * Runs handlers for any set of signals through a self-pipe owned by each SignalPipe. A
 * process-wide table, indexed by signal number, holds each pipe's write end plus one, so that zero
 * means none. onSignal finds its pipe there. readPipe drains the pipe on the object's thread and
 * emits raised once, with the last number read.
 */
#include "platform/signal_pipe.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// The pipe each signal is written to, by signal number: its write end + 1 (zero, as
// static storage starts, for none).
constexpr int kMaxSignal = 64;
std::atomic<int> g_writeEnd[kMaxSignal + 1];
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

extern "C" void onSignal(int signalNumber)
{
    // Only async-signal-safe calls here; a full pipe already holds a report.
    const int saved = errno;
    const int fd = g_writeEnd[signalNumber].load(std::memory_order_relaxed) - 1;
    const char byte = char(signalNumber);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

SignalPipe::SignalPipe(std::initializer_list<int> signalNumbers, QObject *parent) : QObject(parent)
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalPipe::readPipe);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : signalNumbers) {
        if (signalNumber <= 0 || signalNumber > kMaxSignal)
            continue;
        m_signals.push_back(signalNumber);
        // The table entry is set before sigaction, so a signal that comes at once already finds
        // its pipe.
        g_writeEnd[signalNumber].store(m_pipe[1] + 1);
        ::sigaction(signalNumber, &action, nullptr);
    }
}

SignalPipe::~SignalPipe()
{
    if (!m_notifier)
        return;
    for (const int signalNumber : m_signals) {
        ::signal(signalNumber, SIG_DFL);
        // Clearing the entry makes a late handler write nothing rather than write to a closed
        // descriptor.
        g_writeEnd[signalNumber].store(0);
    }
    delete m_notifier;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void SignalPipe::readPipe()
{
    char bytes[16];
    int last = 0;
    ssize_t count = 0;
    // The read end is non-blocking, so the loop ends when the pipe is empty, with read returning
    // -1.
    while ((count = ::read(m_pipe[0], bytes, sizeof bytes)) > 0)
        last = bytes[count - 1];
    // Numbers stored are 1 to 64, so last stays 0 only when nothing was read.
    if (last > 0)
        emit raised(last);
}

} // namespace platform
