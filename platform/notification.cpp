#include "platform/notification.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QVariantMap>

namespace {

// The "image-data" hint: raw RGBA rows, as the notification protocol describes them.
struct NotificationImage {
    int width = 0;
    int height = 0;
    int rowStride = 0;
    bool hasAlpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray data;
};

QDBusArgument &operator<<(QDBusArgument &argument, const NotificationImage &image)
{
    argument.beginStructure();
    argument << image.width << image.height << image.rowStride << image.hasAlpha << image.bitsPerSample
             << image.channels << image.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, NotificationImage &image)
{
    argument.beginStructure();
    argument >> image.width >> image.height >> image.rowStride >> image.hasAlpha >> image.bitsPerSample
        >> image.channels >> image.data;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(NotificationImage)

namespace platform {

void sendNotification(const QString &summary, const QString &body, const QImage &icon)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QVariantMap hints;
    if (!icon.isNull()) {
        static const QMetaType registered = qDBusRegisterMetaType<NotificationImage>();
        (void)registered;
        const QImage rgba = icon.convertToFormat(QImage::Format_RGBA8888);
        NotificationImage image;
        image.width = rgba.width();
        image.height = rgba.height();
        image.rowStride = int(rgba.bytesPerLine());
        image.data = QByteArray(reinterpret_cast<const char *>(rgba.constBits()), rgba.sizeInBytes());
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(image));
    }
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2))); // critical: an alarm stays until seen
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QStringLiteral("Mirvak") << uint(0) << QStringLiteral("mirvak") << summary << body << QStringList() << hints
         << int(-1);
    // Sent without waiting for the reply: a missing service answers with an error that
    // nobody needs to read, and a slow one never holds up the window. (The bus may start
    // a service that is installed but not running.)
    bus.send(call);
}

} // namespace platform
