#pragma once
// The local-notification service: channels, notes scheduled for a delivery
// time, cancel all. Pending entries are kept in notifications.json in the save
// folder, so a later start of the game sees (and can clear) what an earlier
// one scheduled. A note falls due on the engine's clock and is handed to the
// delivery; without one (headless, no desktop service) it is kept silently.
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "packages/notifications/notification.h"
#include "packages/notifications/notification_delivery.h"

namespace cb {

class Engine;

class LocalNotifications : public EngineSystem {
public:
    // The service of the running engine (installed on first use, when it
    // reads the pending entries of earlier runs).
    static SystemEntry entry();
    // The service of the running engine (it must have one).
    static LocalNotifications& get();
    // As the engine builds it: pending notes in the save folder, desktop
    // delivery when a window run finds a notification service.
    explicit LocalNotifications(Engine& engine);
    explicit LocalNotifications(std::string filePath);
    ~LocalNotifications() override;

    void initialize(std::vector<NotificationChannel> channels);
    bool initialized() const { return initialized_; }
    const std::vector<NotificationChannel>& channels() const { return channels_; }
    const NotificationChannel* channel(const std::string& id) const;

    // An empty note to fill in; none until the service is initialised.
    std::optional<Notification> createNotification() const;
    // Null when the service is not initialised. The entry stays valid until
    // it is delivered or cancelled.
    PendingNotification* schedule(const Notification& n);
    void cancelAll();
    const std::list<PendingNotification>& pending() const { return pending_; }

    void setDelivery(std::unique_ptr<NotificationDelivery> d) { delivery_ = std::move(d); }
    NotificationDelivery* delivery() const { return delivery_.get(); }
    const std::string& filePath() const { return path_; }

    void afterLateUpdate() override;  // hands over the notes that are due
    void endOfFrame() override;       // writes the file when the entries changed

private:
    void load();
    void save();

    std::string path_;
    bool initialized_ = false;
    bool dirty_ = false;
    bool writeFailed_ = false;
    std::vector<NotificationChannel> channels_;
    std::list<PendingNotification> pending_;
    std::unique_ptr<NotificationDelivery> delivery_;
};

}  // namespace cb
