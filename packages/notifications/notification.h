#pragma once
// What the local-notification package schedules: channels the notes are filed
// under, the notes themselves and their pending entries.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cb {

enum class NotificationStyle { None, Popup };
enum class NotificationPrivacy { Secret, Private, Public };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationStyle style = NotificationStyle::Popup;
    bool showsBadge = true;
    bool lights = false;
    bool vibrates = true;
    bool highPriority = false;
    NotificationPrivacy privacy = NotificationPrivacy::Public;
    std::vector<int> vibrationPattern;  // milliseconds: wait, buzz, pause, buzz, …
};

struct Notification {
    std::string title;
    std::string body;
    std::string group;  // the channel it is filed under
    std::int64_t deliveryTime = 0;  // UTC seconds since 1970
    std::string smallIcon;
    std::string largeIcon;
    int id = 0;
    std::optional<long> badgeNumber;
};

struct PendingNotification {
    Notification notification;
    bool reschedule = false;  // scheduled again after the device restarts
};

}  // namespace cb
