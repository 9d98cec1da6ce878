#pragma once
// One running copy of the program per notes folder.
//
// The first copy for a folder holds an flock() on the folder itself: the kernel drops it
// with the process, so a copy that was killed never blocks the next start, and no lock
// file is left behind. It also listens on an AF_UNIX socket named after the folder (in
// $XDG_RUNTIME_DIR, or a private folder of the user's under the temporary folder). A
// later start finds the lock taken, asks the running copy through the socket to show its
// window, and ends without touching any file. Copies for different folders do not meet.
//
// Plain POSIX sockets rather than Qt's local sockets: the program needs nothing else of
// Qt's network library, and loading it (with what it pulls in) is a measurable part of
// the start-up.

#include <QObject>
#include <QString>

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
    // The socket's full path.
    const QString &serverName() const { return m_serverName; }

signals:
    // A later copy asked this one to show its window.
    void showRequested();

private:
    void listen();
    void acceptPending();

    QString m_serverName;
    int m_lockFd = -1;
    int m_listenFd = -1;
    bool m_first = true;
    QSocketNotifier *m_listener = nullptr;
};

} // namespace platform
