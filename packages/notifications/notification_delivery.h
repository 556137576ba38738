#pragma once
// How a due notification reaches the player. The desktop delivery runs the
// desktop's notify-send on the session bus; tests use a recording one.
#include <string>
#include <sys/types.h>
#include <vector>

#include "packages/notifications/notification.h"

namespace cb {

class NotificationDelivery {
public:
    virtual ~NotificationDelivery() = default;
    // False when the note could not be handed over.
    virtual bool deliver(const Notification& n, const NotificationChannel* channel) = 0;
};

// Keeps what would have been shown.
class RecordingDelivery : public NotificationDelivery {
public:
    std::vector<Notification> delivered;
    bool deliver(const Notification& n, const NotificationChannel*) override {
        delivered.push_back(n);
        return true;
    }
};

class DesktopNotificationDelivery : public NotificationDelivery {
public:
    // `pathVariable`: the search path (PATH); `appName` names the sender.
    DesktopNotificationDelivery(const std::string& pathVariable, std::string appName);
    ~DesktopNotificationDelivery() override;

    // The desktop can show notes: notify-send was found and a session bus is there.
    static bool sessionBusPresent();
    // The first executable `name` in the ':'-separated `pathVariable`; empty if none.
    static std::string findOnPath(const std::string& name, const std::string& pathVariable);
    // The argument vector of one note (program name first). The note's texts
    // come after "--" so that a title starting with '-' stays a title.
    static std::vector<std::string> arguments(const std::string& program, const std::string& appName,
                                              const Notification& n, const NotificationChannel* channel);

    const std::string& program() const { return program_; }
    bool deliver(const Notification& n, const NotificationChannel* channel) override;

private:
    void reap();
    std::string program_;
    std::string appName_;
    std::vector<pid_t> children_;
};

}  // namespace cb
