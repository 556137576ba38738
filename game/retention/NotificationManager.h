#pragma once
// Local reminder notifications: registers the game's three channels, clears
// what earlier runs left pending, and schedules single notes.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "packages/notifications/local_notifications_manager.h"

namespace cb {

class NotificationManager : public Behaviour {
public:
    static inline Ref<NotificationManager> instance;
    static NotificationManager* Instance() { return instance.get(); }

    static constexpr const char* ChannelId = "game_channel0";
    static constexpr const char* ReminderChannelId = "reminder_channel1";
    static constexpr const char* NewsChannelId = "news_channel2";

    static inline std::string smallIconName = "icon_0";
    static inline std::string largeIconName = "icon_1";

    Ref<LocalNotificationsManager> manager;  // found on the same object when not set
    int attempCount = 0;
    double shortDelay = 10;
    double longDelay = 60;
    std::string retentionIconName = "icon_0";
    std::string retentionLargeIconName = "icon_1";
    std::string eventIconName = "alarm";
    std::string eventLargeIconName = "icon_1";

    // `deliveryTime` in UTC seconds on the engine's clock.
    void SendNotification(const std::string& title, const std::string& body, std::int64_t deliveryTime,
                          int uniqueId, std::optional<long> badgeNumber = std::nullopt, bool reschedule = false,
                          const std::string& channelId = "", const std::string& smallIcon = "",
                          const std::string& largeIcon = "");
    void ShortNote(int uniqueId);
    void LongNote(int uniqueId);
    void RetentionReminderTest(int seconds, const std::string& title, const std::string& body, int uniqueId);
    void EventAlarmTest(int minutesOnTheHour, int uniqueId);
    // Today, the current local hour, `minutesOnTheHour` past it (UTC seconds).
    std::int64_t GetNextEvent(int minutesOnTheHour) const;

    // The package is set up (and earlier runs' notes cleared).
    bool PackageReady() const;

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine DeferredCancel();
};

}  // namespace cb
