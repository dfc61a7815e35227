#pragma once

#include <string>

namespace pelmorra {

// Shows a notification through the desktop's notification service (org.freedesktop.Notifications
// on the session bus). Sends and does not wait for an answer; without a session bus or such a
// service nothing happens.
void DesktopNotification(const std::string& summary, const std::string& body);

} // namespace pelmorra
