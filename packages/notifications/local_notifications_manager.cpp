/*
 * Forwards each call to the engine's LocalNotifications and holds no state itself. Several
 * managers therefore share one channel list and one set of pending notes, and destroying a manager
 * cancels nothing. The engine must have the service when these are called.
 */
#include "packages/notifications/local_notifications_manager.h"

#include "packages/notifications/local_notifications.h"

namespace cb {

void LocalNotificationsManager::initialize(std::vector<NotificationChannel> channels) {
    LocalNotifications::get().initialize(std::move(channels));
}

bool LocalNotificationsManager::initialized() const { return LocalNotifications::get().initialized(); }

std::optional<Notification> LocalNotificationsManager::createNotification() const {
    return LocalNotifications::get().createNotification();
}

PendingNotification* LocalNotificationsManager::scheduleNotification(const Notification& n) {
    return LocalNotifications::get().schedule(n);
}

void LocalNotificationsManager::cancelAllNotifications() { LocalNotifications::get().cancelAll(); }

}  // namespace cb
