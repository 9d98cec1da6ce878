#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

const QByteArray kShow = QByteArrayLiteral("show\n");
const QByteArray kShown = QByteArrayLiteral("shown\n");

// A folder only this user may enter: $XDG_RUNTIME_DIR, else <temp>/mirvak-<uid>,
// created 0700 and refused when someone else owns it or may enter it.
QString privateFolder(bool runtimeFolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtimeFolder && !runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime;
    const QString folder = QDir::tempPath() + QStringLiteral("/mirvak-") + QString::number(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    ::mkdir(path.constData(), 0700);
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()
        || (info.st_mode & 077) != 0)
        return {};
    return folder;
}

QString socketPath(const QString &notesFolder)
{
    QString canonical = QFileInfo(notesFolder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QFileInfo(notesFolder).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256);
    const QString name =
        QStringLiteral("mirvak-") + QString::fromLatin1(hash.toHex().left(32)) + QStringLiteral(".sock");
    // A socket's path must fit sockaddr_un: a long runtime folder gives way to the temporary one.
    for (const bool runtimeFolder : {true, false}) {
        const QString folder = privateFolder(runtimeFolder);
        if (!folder.isEmpty()
            && QFile::encodeName(folder + u'/' + name).size() < qsizetype(sizeof(sockaddr_un::sun_path)))
            return folder + u'/' + name;
    }
    return {};
}

} // namespace

SingleInstance::SingleInstance(const QString &notesFolder, QObject *parent)
    : QObject(parent), m_serverName(socketPath(notesFolder))
{
    m_lockFd = ::open(QFile::encodeName(notesFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lockFd >= 0 && ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        m_first = errno != EWOULDBLOCK;
        ::close(m_lockFd);
        m_lockFd = -1;
    }
    if (m_first)
        listen();
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

void SingleInstance::listen()
{
    if (m_serverName.isEmpty())
        return;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours: a socket left there belongs to a copy that was killed.
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName))
        return;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
}

void SingleInstance::answer()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray request = socket->readLine();
            if (request == kShow) {
                socket->write(kShown);
                socket->flush();
                emit showRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstance::askToShow(int timeoutMs, QString *error) const
{
    QDeadlineTimer deadline(timeoutMs);
    QString reason = QStringLiteral("no place for the socket");
    while (!m_serverName.isEmpty()) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        // The running copy takes its lock a moment before it listens: try again until then.
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(kShow);
            socket.flush();
            while (socket.bytesAvailable() < kShown.size() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
            }
            if (socket.readAll() == kShown)
                return true;
        }
        reason = socket.errorString();
        if (deadline.hasExpired())
            break;
        QThread::msleep(20);
    }
    if (error)
        *error = reason;
    return false;
}

} // namespace platform
