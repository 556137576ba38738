#pragma once
// The package's entry point on a scene object: what the game calls to set up
// channels, schedule notes and cancel them. It forwards to the engine's
// LocalNotifications service, which outlives scenes.
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "packages/notifications/notification.h"

namespace cb {

class LocalNotificationsManager : public Behaviour {
public:
    void initialize(std::vector<NotificationChannel> channels);
    bool initialized() const;
    std::optional<Notification> createNotification() const;
    // Null when the service is not initialised.
    PendingNotification* scheduleNotification(const Notification& n);
    void cancelAllNotifications();
};

}  // namespace cb
