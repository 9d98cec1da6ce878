#pragma once
// The requests to end that come as signals: SIGTERM (log-out, kill, shutdown), SIGHUP
// (the terminal went away) and SIGINT (Ctrl+C). The signal handler only writes the
// signal's number into a pipe; a QSocketNotifier reads it on the GUI thread and emits
// quitRequested there, where the program can save and close as usual.

#include <QObject>

class QSocketNotifier;

namespace platform {

class QuitSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object per program.
    explicit QuitSignals(QObject *parent = nullptr);
    // Puts the default actions back.
    ~QuitSignals() override;

signals:
    void quitRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
