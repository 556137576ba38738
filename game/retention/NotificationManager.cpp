/*
 * Wraps the local notifications package behind one object that survives scene loads. Start
 * registers the channels and clears pending notes, at once or through a retry routine when the
 * package is slow to come up. The public note methods differ in texts, delay, channel and icons;
 * they all turn their time into UTC seconds and end in SendNotification. Callers who need
 * certainty that a note can be scheduled ask PackageReady first.
 */
#include "game/retention/NotificationManager.h"

#include <cmath>

#include "engine/core/log.h"

namespace cb {

void NotificationManager::fields(FieldVisitor& f) {
    f("manager", manager);
    f("attempCount", attempCount);
    f("shortDelay", shortDelay);
    f("longDelay", longDelay);
    f("retentionIconName", retentionIconName);
    f("retentionLargeIconName", retentionLargeIconName);
    f("eventIconName", eventIconName);
    f("eventLargeIconName", eventLargeIconName);
}

void NotificationManager::methods(MethodTable& m) {
    m.add("ShortNote", &NotificationManager::ShortNote);
    m.add("LongNote", &NotificationManager::LongNote);
}

void NotificationManager::Awake() {
    // Looked up before the singleton check, so Start and PackageReady can rely on it from then on;
    // a manager that was set beforehand is kept.
    if (!manager) manager = gameObject()->getComponent<LocalNotificationsManager>();
    if (!instance) {
        instance = this;
        dontDestroyOnLoad(gameObject());
    } else if (instance.get() != this) {
        destroy(gameObject());
    }
}

void NotificationManager::OnDestroy() {
    // A duplicate destroyed by Awake also passes through here and must leave the registered
    // instance alone.
    if (instance.get() == this) instance = nullptr;
}

void NotificationManager::Start() {
    // Without this a duplicate on its way out would initialize the channels again and cancel
    // notes.
    if (instance.get() != this || !manager) return;
    const std::vector<int> vibration{0, 400, 200, 400};  // wait, buzz, pause, buzz
    auto channel = [&](const char* id, const char* name, const char* description) {
        NotificationChannel c;
        c.id = id;
        c.name = name;
        c.description = description;
        c.style = NotificationStyle::Popup;
        c.showsBadge = true;
        c.lights = false;
        c.vibrates = true;
        c.highPriority = false;
        c.privacy = NotificationPrivacy::Public;
        c.vibrationPattern = vibration;
        return c;
    };
    manager->initialize({channel(ChannelId, "Game Alerts", "Game notifications"),
                         channel(NewsChannelId, "News", "News and Events"),
                         channel(ReminderChannelId, "Reminders", "Reminder notifications")});
    // The cancel needs an initialized package, and it removes every pending note, so it has to
    // come before new ones are scheduled.
    if (manager->initialized()) manager->cancelAllNotifications();
    else startCoroutine(DeferredCancel());  // the package may come up a little later
}

// Retries the cancel once a second, at most five more times after the first try.
Routine NotificationManager::DeferredCancel() {
    for (;;) {
        co_await WaitForSeconds{1.0f};
        if (manager && manager->initialized()) {
            manager->cancelAllNotifications();
            co_return;
        }
        // With attempCount starting at 0, the checks come after 1, 2, 3, 4, 5 and 6 seconds; the
        // sixth finds the count at 5 and gives up. The count is a field and is not reset here, so
        // a higher starting value means fewer checks.
        if (attempCount > 4) co_return;
        ++attempCount;
    }
}

bool NotificationManager::PackageReady() const { return manager && manager->initialized(); }

void NotificationManager::SendNotification(const std::string& title, const std::string& body,
                                           std::int64_t deliveryTime, int uniqueId, std::optional<long> badgeNumber,
                                           bool reschedule, const std::string& channelId,
                                           const std::string& smallIcon, const std::string& largeIcon) {
    if (!manager) return;
    // An empty result means there is nothing to fill in, and the request is dropped without an
    // error to the caller.
    std::optional<Notification> n = manager->createNotification();
    if (!n) return;
    n->title = title;
    n->body = body;
    // An empty channel id, the default argument, falls back to the general game channel.
    n->group = channelId.empty() ? ChannelId : channelId;
    n->deliveryTime = deliveryTime;
    n->smallIcon = smallIcon;
    n->largeIcon = largeIcon;
    n->id = uniqueId;
    if (badgeNumber) n->badgeNumber = badgeNumber;
    // The reschedule flag belongs to the pending entry that scheduling returns, not to the
    // notification itself, so it can only be set afterwards and only when an entry came back.
    if (PendingNotification* p = manager->scheduleNotification(*n)) p->reschedule = reschedule;
}

namespace {
std::int64_t nowPlus(double seconds) {
    // Fractions of a second are rounded to the nearest whole one, halves away from zero: a delay
    // of 2.5 adds 3.
    return Engine::current().clock().utcNow() + static_cast<std::int64_t>(std::llround(seconds));
}
}  // namespace

void NotificationManager::ShortNote(int uniqueId) {
    SendNotification("Thanks for playing!", "Hope you had fun!", nowPlus(shortDelay), uniqueId, std::nullopt, false,
                     ChannelId, smallIconName, largeIconName);
}

void NotificationManager::LongNote(int uniqueId) {
    SendNotification("Play again soon!", "We miss you!", nowPlus(longDelay), uniqueId, std::nullopt, false, ChannelId,
                     smallIconName, largeIconName);
}

void NotificationManager::RetentionReminderTest(int seconds, const std::string& title, const std::string& body,
                                                int uniqueId) {
    SendNotification(title, body, nowPlus(seconds), uniqueId, std::nullopt, false, ReminderChannelId,
                     retentionIconName, retentionLargeIconName);
}

void NotificationManager::EventAlarmTest(int minutesOnTheHour, int uniqueId) {
    SendNotification("Event is Starting!", cat("It's ", minutesOnTheHour, " minutes after the hour"),
                     GetNextEvent(minutesOnTheHour), uniqueId, std::nullopt, false, ChannelId, eventIconName,
                     eventLargeIconName);
}

std::int64_t NotificationManager::GetNextEvent(int minutesOnTheHour) const {
    const Clock& clock = Engine::current().clock();
    // The minute is replaced in local time because the hour a player sees is local; fromLocal then
    // gives the UTC seconds SendNotification takes. At 14:20:35 local time, 45 gives 14:45:00.
    LocalDateTime t = clock.localNow();
    t.minute = minutesOnTheHour;
    t.second = 0;
    return clock.fromLocal(t);
}

}  // namespace cb
