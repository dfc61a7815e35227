#include "ui/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace pelmorra {

void DesktopNotification(const std::string& summary, const std::string& body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Application name, id to replace, icon, summary, body, actions, hints, timeout (the server's).
    message << QStringLiteral("Pelmorra") << 0u << QString() << QString::fromStdString(summary)
            << QString::fromStdString(body) << QStringList() << QVariantMap() << -1;
    // Only sent: the answer (or the error of a desktop without the service) is not waited for.
    bus.send(message);
}

} // namespace pelmorra
