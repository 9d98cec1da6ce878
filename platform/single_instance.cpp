#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

const QByteArray kShow = QByteArrayLiteral("show\n");
const QByteArray kShown = QByteArrayLiteral("shown\n");
// A request longer than this without its newline is not ours.
constexpr qsizetype kMaxRequest = 64;
// A peer that connected and then says nothing is dropped after this long.
constexpr int kIdleMs = 5000;
// After accept() failed for want of descriptors the listener rests this long, rather
// than being woken again at once by the connection still waiting.
constexpr int kAcceptRestMs = 500;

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

// The folder's own name for the sockets: the same whatever path led to it.
QString folderKey(const QString &notesFolder)
{
    QString canonical = QFileInfo(notesFolder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QFileInfo(notesFolder).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(32));
}

QString socketPath(const QString &notesFolder)
{
    const QString name = QStringLiteral("mirvak-") + folderKey(notesFolder) + QStringLiteral(".sock");
    // A socket's path must fit sockaddr_un: a long runtime folder gives way to the temporary one.
    for (const bool runtimeFolder : {true, false}) {
        const QString folder = privateFolder(runtimeFolder);
        if (!folder.isEmpty()
            && QFile::encodeName(folder + u'/' + name).size() < qsizetype(sizeof(sockaddr_un::sun_path)))
            return folder + u'/' + name;
    }
    return {};
}

// The abstract socket's name (Linux: no file, the same for every process of the machine's
// network, whatever its runtime folder or temporary folder): the user and the folder. Its
// leading NUL byte is part of it.
QByteArray abstractSocketName(const QString &notesFolder)
{
    return QByteArray(1, '\0') + "mirvak-" + QByteArray::number(::getuid()) + '-' + folderKey(notesFolder).toLatin1();
}

QString errnoText(const char *call, int error)
{
    return QString::fromLatin1(call) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// The address of a socket file's path or of an abstract name (starting with a NUL byte);
// its length, 0 when it does not fit.
socklen_t socketAddress(const QByteArray &path, sockaddr_un *address)
{
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address->sun_path))
        return 0;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    // A path ends at its NUL; an abstract name is exactly as long as it is.
    const bool abstract = path.startsWith('\0');
    return socklen_t(offsetof(sockaddr_un, sun_path) + size_t(path.size()) + (abstract ? 0 : 1));
}

// The peer runs under this user. The socket's folder admits only the user already; this
// holds also when the folder's rights are wrong or the peer is root, and for the abstract
// socket, which anyone may reach (or take first).
bool sameUser(int fd)
{
    ucred credentials = {};
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials
           && credentials.uid == ::getuid();
}

// One accepted connection in the running copy: it reads one line of at most kMaxRequest
// bytes, answers "show", and closes on anything else, on the peer's end, or when the peer
// stays silent for kIdleMs. It never blocks: the running copy's window must not wait for
// a peer.
class Request : public QObject {
public:
    Request(int fd, SingleInstance *owner)
        : QObject(owner), m_fd(fd), m_owner(owner), m_notifier(fd, QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, this, &Request::read);
        QTimer::singleShot(kIdleMs, this, &Request::finish);
    }
    ~Request() override
    {
        m_notifier.setEnabled(false);
        ::close(m_fd);
    }

private:
    void read()
    {
        char bytes[kMaxRequest];
        for (;;) {
            const ssize_t count = ::recv(m_fd, bytes, size_t(kMaxRequest - m_line.size()), 0);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (count <= 0)
                return finish();
            m_line.append(bytes, count);
            const qsizetype end = m_line.indexOf('\n');
            if (end >= 0) {
                if (m_line.left(end + 1) == kShow) {
                    // A peer that has gone already gets no answer, and no SIGPIPE reaches us.
                    ::send(m_fd, kShown.constData(), size_t(kShown.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
                    emit m_owner->showRequested();
                }
                return finish();
            }
            if (m_line.size() >= kMaxRequest)
                return finish();
        }
    }

    void finish()
    {
        m_notifier.setEnabled(false);
        deleteLater();
    }

    int m_fd;
    SingleInstance *m_owner;
    QSocketNotifier m_notifier;
    QByteArray m_line;
};

// One try at the running copy: connect, send the request, wait for the answer until the
// deadline. An empty string when it was answered, else the reason.
QString askOnce(const QByteArray &path, const QDeadlineTimer &deadline)
{
    sockaddr_un address;
    const socklen_t size = socketAddress(path, &address);
    if (size == 0)
        return QStringLiteral("no place for the socket");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return errnoText("socket", errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // A local connect() does not wait: it is made, or refused (nobody listens yet, or the
    // queue is full), at once.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), size) != 0)
        return errnoText("connect", errno);
    // Only a copy of this user's is asked (someone else may have taken the abstract name).
    if (!sameUser(fd))
        return QStringLiteral("the socket belongs to another user");
    if (::send(fd, kShow.constData(), size_t(kShow.size()), MSG_NOSIGNAL) != kShow.size())
        return errnoText("send", errno);
    QByteArray answer;
    for (;;) {
        pollfd waiting = {fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return errnoText("poll", errno);
        if (ready == 0)
            return QStringLiteral("no answer in time");
        char bytes[16];
        const ssize_t count = ::recv(fd, bytes, sizeof bytes, 0);
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (count < 0)
            return errnoText("recv", errno);
        if (count == 0)
            return answer == kShown ? QString() : QStringLiteral("the connection was closed without an answer");
        answer.append(bytes, count);
        if (answer.size() >= kShown.size())
            return answer == kShown ? QString() : QStringLiteral("an unexpected answer");
    }
}

} // namespace

SingleInstance::SingleInstance(const QString &notesFolder, QObject *parent)
    : QObject(parent), m_serverName(socketPath(notesFolder)), m_abstractName(abstractSocketName(notesFolder))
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
    for (Listener &listener : m_listeners) {
        delete listener.notifier;
        ::close(listener.fd);
    }
    // Still under the lock: the socket file is ours to remove.
    if (m_pathListening)
        ::unlink(QFile::encodeName(m_serverName).constData());
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

void SingleInstance::listen()
{
    // The socket file in the runtime folder, and the abstract socket for a later start that
    // sees another runtime folder or none (su, ssh, cron): either one finds this copy.
    const QByteArray path = QFile::encodeName(m_serverName);
    // With the lock ours, a socket left there belongs to a copy that was killed. Without
    // it (a folder that could not be locked) a socket there may be a live copy's: it stays.
    if (m_lockFd >= 0 && !path.isEmpty())
        ::unlink(path.constData());
    m_pathListening = listenOn(path);
    listenOn(m_abstractName);
}

bool SingleInstance::listenOn(const QByteArray &name)
{
    sockaddr_un address;
    const socklen_t size = socketAddress(name, &address);
    if (size == 0)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // An abstract name another process holds already (a copy for the same folder that
    // could not be locked, or someone else's squatting) is left to it.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), size) != 0) {
        ::close(fd);
        return false;
    }
    // The folder is the user's own already; the socket file's rights say the same once more.
    const bool file = !name.startsWith('\0');
    if ((file && ::chmod(name.constData(), 0600) != 0) || ::listen(fd, 8) != 0) {
        ::close(fd);
        if (file)
            ::unlink(name.constData());
        return false;
    }
    auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, fd, notifier] { acceptPending(fd, notifier); });
    m_listeners.push_back({fd, notifier});
    return true;
}

void SingleInstance::acceptPending(int listenFd, QSocketNotifier *listener)
{
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            if (sameUser(fd))
                new Request(fd, this);
            else
                ::close(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            listener->setEnabled(false);
            QTimer::singleShot(kAcceptRestMs, listener, [listener] { listener->setEnabled(true); });
        }
        return;
    }
}

bool SingleInstance::askToShow(int timeoutMs, QString *error) const
{
    QDeadlineTimer deadline(timeoutMs);
    // The socket file first (the usual case, and the one a sandbox without the machine's
    // network still shares), then the abstract socket.
    QList<QByteArray> names;
    if (!m_serverName.isEmpty())
        names.append(QFile::encodeName(m_serverName));
    names.append(m_abstractName);
    QString reason;
    for (;;) {
        // The running copy takes its lock a moment before it listens: try again until then.
        QStringList reasons;
        for (const QByteArray &name : names) {
            const QString failed = askOnce(name, deadline);
            if (failed.isEmpty())
                return true;
            reasons.append(failed);
        }
        reason = reasons.join(QStringLiteral("; "));
        if (deadline.hasExpired())
            break;
        ::poll(nullptr, 0, deadline.isForever() ? 20 : int(qMin<qint64>(20, deadline.remainingTime())));
    }
    if (error)
        *error = reason;
    return false;
}

} // namespace platform
