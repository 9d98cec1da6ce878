/*
 * Decides, before Qt starts, whether the session bus named in DBUS_SESSION_BUS_ADDRESS should be
 * used. probeSessionBus walks the address list and calls ask for each unix socket. ask connects,
 * sends the first authentication line and polls until one deadline shared by every socket in the
 * list. settleSessionBus turns the outcome into an environment change and an optional message.
 */
#include "platform/session_bus.h"

#include <QDeadlineTimer>
#include <QList>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

enum class Answer { Yes, Silent, Failed };

// A value of a D-Bus address, with its %XX escapes undone.
QByteArray unescaped(const QByteArray &value) { return QByteArray::fromPercentEncoding(value); }

// Connects to one socket and sends the authentication's first line (a NUL byte, then
// "AUTH"); a bus answers it at once (with the mechanisms it accepts).
Answer ask(const QByteArray &name, bool abstract, const QDeadlineTimer &deadline)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a NUL byte in sun_path, so the name goes one byte further in.
    const qsizetype offset = abstract ? 1 : 0;
    if (name.isEmpty() || name.size() + offset >= qsizetype(sizeof address.sun_path))
        return Answer::Failed;
    std::memcpy(address.sun_path + offset, name.constData(), size_t(name.size()));
    // A file path such as "/tmp/b" adds 6 bytes plus 1 for its ending NUL; an abstract "b" adds 1
    // for the leading NUL plus 1 for the name, with no terminator.
    const socklen_t size =
        socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size() + offset) + (abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Answer::Failed;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // A local connect() is made or refused at once.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), size) != 0)
        return Answer::Failed;
    // sizeof minus 1 drops the literal's own ending NUL, so 7 bytes go out: NUL, "AUTH", CR, LF.
    static const char kAuth[] = "\0AUTH\r\n";
    if (::send(fd, kAuth, sizeof kAuth - 1, MSG_NOSIGNAL) != ssize_t(sizeof kAuth - 1))
        return Answer::Failed;
    for (;;) {
        pollfd waiting = {fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return Answer::Silent;
        // Bytes, or the end of the connection: either way the bus did not keep us waiting.
        return ready > 0 ? Answer::Yes : Answer::Failed;
    }
}

} // namespace

SessionBus probeSessionBus(const QByteArray &address, int timeoutMs)
{
    if (address.trimmed().isEmpty())
        return SessionBus::Absent;
    const QDeadlineTimer deadline(timeoutMs);
    bool silent = false;
    // Entries are separated by ';'. An entry without ':' is skipped, and any non-unix transport
    // gives Named at once, even after a silent entry: "unix:path=/a;tcp:host=x" is Named.
    for (const QByteArray &entry : address.split(';')) {
        const qsizetype colon = entry.indexOf(':');
        if (colon < 0)
            continue;
        if (entry.left(colon) != "unix")
            return SessionBus::Named;
        for (const QByteArray &pair : entry.mid(colon + 1).split(',')) {
            const qsizetype equals = pair.indexOf('=');
            const QByteArray key = pair.left(equals);
            // Other keys of a unix entry, such as guid, are ignored, so an entry with neither path
            // nor abstract asks nothing.
            if (equals < 0 || (key != "path" && key != "abstract"))
                continue;
            switch (ask(unescaped(pair.mid(equals + 1)), key == "abstract", deadline)) {
            case Answer::Yes:
                return SessionBus::Named;
            case Answer::Silent:
                silent = true;
                break;
            case Answer::Failed:
                break;
            }
        }
    }
    // No socket answered. The result is Silent only if one accepted and then said nothing; when
    // every socket failed at once, the bus stays as it is.
    return silent ? SessionBus::Silent : SessionBus::Named;
}

QString settleSessionBus(int timeoutMs)
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const SessionBus bus = probeSessionBus(address, timeoutMs);
    if (bus == SessionBus::Named)
        return {};
    // Both an absent and a silent bus get "disabled:", but only a silent one gives a line.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArrayLiteral("disabled:"));
    if (bus == SessionBus::Absent)
        return {};
    // One line in Russian and English, naming the original address, ending in a newline.
    return QStringLiteral("mirvak: сессионная шина D-Bus не отвечает, она не используется: %1"
                          " / the D-Bus session bus does not answer and is not used: %1\n")
        .arg(QString::fromLocal8Bit(address));
}

} // namespace platform
