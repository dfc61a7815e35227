#include "ui/DesktopNotification.h"

#include <QApplication>
#include <QIcon>
#include <QSystemTrayIcon>

namespace pelmorra {

// Windows shows a program's notifications from its icon in the notification area: the icon is
// put there for the first notification and stays while the program runs.
void DesktopNotification(const std::string& summary, const std::string& body)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    static QSystemTrayIcon* icon = nullptr;
    if (icon == nullptr) {
        icon = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
        icon->setToolTip(QStringLiteral("Pelmorra"));
        icon->show();
    }
    icon->showMessage(QString::fromStdString(summary), QString::fromStdString(body));
}

} // namespace pelmorra
