#pragma once
// Desktop notifications through the freedesktop.org notification service
// (org.freedesktop.Notifications on the session bus).

#include <QImage>
#include <QString>

namespace platform {

// Sends a notification from "Mirvak" with the icon named "mirvak" and, for desktops
// without that icon installed, `icon` itself. Never blocks and never reports: without a
// session bus or a notification service the message goes nowhere.
void sendNotification(const QString &summary, const QString &body, const QImage &icon);

} // namespace platform
