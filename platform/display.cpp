/*
 * Checks, for each platform named in QT_QPA_PLATFORM, whether its display answers. X11 is checked
 * by opening and closing an xcb connection to DISPLAY, and Wayland by connecting a Unix socket to
 * the compositor's path. A platform that reaches its display, or whose reach is unknown, ends the
 * search with an empty answer. Only when every platform fails is the variable of the first one
 * returned.
 */
#include "platform/display.h"

#include <QFile>
#include <QList>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifdef MIRVAK_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace platform {
namespace {

enum class Reach { Yes, No, Unknown };

Reach x11Reach()
{
#ifdef MIRVAK_HAVE_XCB
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return Reach::No;
    // xcb_connect returns a connection object even when it fails, so the error is read from that
    // object, which is then always disconnected.
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    return failed ? Reach::No : Reach::Yes;
#else
    return Reach::Unknown;
#endif
}

// The compositor's socket, found as the Wayland client library finds it.
Reach waylandReach()
{
    // A socket already handed over through WAYLAND_SOCKET cannot be probed by path, so its reach
    // is unknown.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return Reach::Unknown;
    QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        name = QByteArrayLiteral("wayland-0");
    QByteArray path = name;
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return Reach::No;
        path = runtime + '/' + name;
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // A path that does not fit sun_path together with its terminating zero cannot be connected to.
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return Reach::No;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Reach::Unknown;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected ? Reach::Yes : Reach::No;
}

} // namespace

QByteArray unreachableDisplay(const QByteArray &qtPlatform)
{
    // Qt's own choice, with no platform named, is X11.
    const QList<QByteArray> platforms =
        qtPlatform.trimmed().isEmpty() ? QList<QByteArray>{QByteArrayLiteral("xcb")} : qtPlatform.split(';');
    QByteArray first;
    for (const QByteArray &entry : platforms) {
        // A platform's options follow its name after a colon.
        const QByteArray platform = entry.split(':').constFirst().trimmed();
        const bool x11 = platform == "xcb";
        const bool wayland = platform.startsWith("wayland");
        const Reach reach = x11 ? x11Reach() : wayland ? waylandReach() : Reach::Unknown;
        // For "wayland;xcb" with no compositor but a live X server, wayland gives No and xcb gives
        // Yes, so the result is empty.
        if (reach != Reach::No)
            return {};
        if (first.isEmpty())
            first = x11 ? QByteArrayLiteral("DISPLAY") : QByteArrayLiteral("WAYLAND_DISPLAY");
    }
    return first;
}

} // namespace platform
