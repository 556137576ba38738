/*
 * Puts a fixed set of reminders into the notification package once per start, going through
 * NotificationManager. Awake keeps a single surviving object across scene loads, and Start acts
 * only on that one. Start needs the package to be up already: it asks once and does not wait.
 */
#include "game/retention/DailyRetentionCaller.h"

#include <exception>

#include "engine/core/log.h"
#include "game/retention/NotificationManager.h"

namespace cb {

void DailyRetentionCaller::Awake() {
    if (!instance) {
        instance = this;
        dontDestroyOnLoad(gameObject());
    } else if (instance.get() != this) {
        destroy(gameObject());
    }
}

void DailyRetentionCaller::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void DailyRetentionCaller::Start() {
    // A duplicate that lost in Awake must not schedule a second set.
    if (instance.get() != this) return;
    NotificationManager* notes = NotificationManager::Instance();
    if (!notes) {
        Log::error("DailyRetentionCaller: no NotificationManager; no reminder is scheduled");
        return;
    }
    if (!notes->PackageReady()) return;
    struct Reminder {
        int id;
        int seconds;
        int amount;
        const char* unit;
    };
    static constexpr Reminder kReminders[] = {
        {2, 7200, 2, " hours"}, {3, 43200, 12, " hours"}, {4, 82800, 1, " day"}, {5, 600000, 7, " day"}};
    try {
        // The entry with id 3 comes due after 43200 s, which is 12 hours, and reads "You've been
        // away for 12 hours". An exception ends the loop, so later entries are not tried.
        for (const Reminder& r : kReminders)
            notes->RetentionReminderTest(r.seconds, "We miss you!", cat("You've been away for ", r.amount, r.unit),
                                         r.id);
    } catch (const std::exception& e) {
        Log::error(cat("DailyRetentionCaller: scheduling the reminders failed: ", e.what()));
    }
}

}  // namespace cb
