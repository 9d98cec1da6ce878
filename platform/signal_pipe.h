#pragma once
// Signals handled on the GUI thread: the signal handler only writes the signal's number
// into a pipe (the self-pipe), and a QSocketNotifier reads it there and emits raised(),
// where the program may do anything. The program uses it for the requests to end
// (SIGTERM, SIGHUP, SIGINT) and the state probe for SIGUSR1.

#include <QObject>

#include <initializer_list>
#include <vector>

class QSocketNotifier;

namespace platform {

class SignalPipe : public QObject {
    Q_OBJECT
public:
    // Installs the handlers of the given signals, which no other SignalPipe handles.
    // Without a pipe (the process is out of descriptors) it installs nothing.
    explicit SignalPipe(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    // Puts the default actions back.
    ~SignalPipe() override;

signals:
    // Signals that come faster than the event loop reads them make one report, named by the
    // last of them.
    void raised(int signalNumber);

private:
    void readPipe();

    std::vector<int> m_signals;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
