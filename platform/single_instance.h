#pragma once
// One running copy of the program per notes folder.
//
// The first copy for a folder holds an flock() on the folder itself: the kernel drops it
// with the process, so a copy that was killed never blocks the next start, and no lock
// file is left behind. It also listens on two AF_UNIX sockets named after the folder: a
// socket file (in $XDG_RUNTIME_DIR, or a private folder of the user's under the temporary
// folder) and an abstract socket named after the user and the folder, which a later start
// finds whatever its runtime folder is (after su, over ssh, from cron). A later start
// finds the lock taken, asks the running copy through a socket to show its window, and
// ends without touching any file. Both ends talk only to a peer of the same user
// (SO_PEERCRED). Copies for different folders do not meet.
//
// Plain POSIX sockets rather than Qt's local sockets: the program needs nothing else of
// Qt's network library, and loading it (with what it pulls in) is a measurable part of
// the start-up.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <vector>

class QSocketNotifier;

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Takes the lock on the notes folder when no other copy holds it.
    explicit SingleInstance(const QString &notesFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this copy runs the window: it holds the lock, or the lock could not be
    // taken at all (a folder that cannot be opened or locked runs unguarded rather than
    // not at all).
    bool isFirst() const { return m_first; }
    // In a later copy: asks the running one to show its window. False, with the reason,
    // when it did not answer within timeoutMs.
    bool askToShow(int timeoutMs, QString *error) const;
    // The socket file's full path.
    const QString &serverName() const { return m_serverName; }
    // The abstract socket's name, its leading NUL byte included.
    const QByteArray &abstractName() const { return m_abstractName; }

signals:
    // A later copy asked this one to show its window.
    void showRequested();

private:
    struct Listener {
        int fd;
        QSocketNotifier *notifier;
    };

    void listen();
    bool listenOn(const QByteArray &name);
    void acceptPending(int listenFd, QSocketNotifier *listener);

    QString m_serverName;
    QByteArray m_abstractName;
    int m_lockFd = -1;
    bool m_first = true;
    bool m_pathListening = false;
    std::vector<Listener> m_listeners;
};

} // namespace platform
