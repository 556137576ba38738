// The game's channels and reminders: every start clears the previous start's
// notes and schedules the four "We miss you!" reminders counted from it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/retention/DailyRetentionCaller.h"
#include "game/retention/NotificationManager.h"
#include "packages/notifications/local_notifications.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

// Starts the game at a chosen UTC second and inspects the notes that the notification service
// holds as pending. startGame restarts the engine on one fixed save folder, installs a manual
// clock and loads the scene, so calling it again plays a later launch that finds the earlier
// notes. Tests then compare delivery times with that clock or call the manager's note methods and
// read the newest entry through last(), which needs at least one pending note.
class NotificationManagerTest : public GameTest {
protected:
    static constexpr std::int64_t kFirstStart = 1'790'000'000;

    void SetUp() override {
        GameTest::SetUp();
        startGame(kFirstStart);
    }
    // A start of the game on the same save folder at UTC second `now`.
    void startGame(std::int64_t now) {
        EngineConfig cfg = defaultConfig();
        // Each start must use the same folder, or the second one would find no earlier notes to
        // clear.
        cfg.saveDir = (tempDir() / "save").string();
        restart(cfg);
        auto c = std::make_unique<ManualClock>(now, 3600);  // local time one hour east of UTC
        // The engine takes ownership below, and this plain pointer stays for the tests to move the
        // time. A restart replaces the engine, so the pointer has to be set again each time.
        clock = c.get();
        // Has to come before the scene loads, because the reminders are counted from the clock
        // when the components start.
        engine().setClock(std::move(c));
        load("retention_Start");
        frames(2);  // the starts
    }
    LocalNotifications& service() { return LocalNotifications::get(); }
    NotificationManager& notes() { return *NotificationManager::Instance(); }
    const Notification& last() { return service().pending().back().notification; }

    ManualClock* clock = nullptr;
};

TEST_F(NotificationManagerTest, ThreeChannelsAreRegisteredInOrderWithTheSameSettings) {
    const auto& c = service().channels();
    ASSERT_EQ(c.size(), 3u);
    const char* expected[3][3] = {{"game_channel0", "Game Alerts", "Game notifications"},
                                  {"news_channel2", "News", "News and Events"},
                                  {"reminder_channel1", "Reminders", "Reminder notifications"}};
    // Compared index by index, so a changed order of registration fails just like a changed name.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].id, expected[i][0]);
        EXPECT_EQ(c[i].name, expected[i][1]);
        EXPECT_EQ(c[i].description, expected[i][2]);
        EXPECT_EQ(c[i].style, NotificationStyle::Popup);
        EXPECT_TRUE(c[i].showsBadge);
        EXPECT_FALSE(c[i].lights);
        EXPECT_TRUE(c[i].vibrates);
        EXPECT_FALSE(c[i].highPriority);
        EXPECT_EQ(c[i].privacy, NotificationPrivacy::Public);
        EXPECT_EQ(c[i].vibrationPattern, (std::vector<int>{0, 400, 200, 400}));
    }
}

TEST_F(NotificationManagerTest, AStartSchedulesTheFourRemindersCountedFromIt) {
    struct Expected {
        int id;
        std::int64_t delay;
        const char* body;
    };
    // Delays are in seconds and don't all match their texts exactly: 82800 is 23 hours under "1
    // day", and 600000 is 6 days, 22 hours and 40 minutes under "7 day".
    const Expected expected[] = {{2, 7200, "You've been away for 2 hours"},
                                 {3, 43200, "You've been away for 12 hours"},
                                 {4, 82800, "You've been away for 1 day"},
                                 {5, 600000, "You've been away for 7 day"}};
    auto check = [&](std::int64_t start) {
        // Checked first because the loop steps an iterator four times without looking for the end.
        // The ASSERT leaves only this lambda, not the test. If a second start failed to clear the
        // first one's notes, the count would be 8.
        ASSERT_EQ(service().pending().size(), 4u);
        auto it = service().pending().begin();
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.id);
            const Notification& n = it->notification;
            EXPECT_EQ(n.id, e.id);
            EXPECT_EQ(n.deliveryTime, start + e.delay);
            EXPECT_EQ(n.title, "We miss you!");
            EXPECT_EQ(n.body, e.body);
            EXPECT_EQ(n.group, "reminder_channel1");
            EXPECT_EQ(n.smallIcon, "icon_0");
            EXPECT_EQ(n.largeIcon, "icon_1");
            EXPECT_FALSE(n.badgeNumber);
            EXPECT_FALSE(it->reschedule);
            ++it;
        }
    };
    check(kFirstStart);
    // An hour later the game starts again: the earlier four, read back from
    // the save folder, are cleared and four new ones count from now.
    startGame(kFirstStart + 3600);
    check(kFirstStart + 3600);
}

TEST_F(NotificationManagerTest, ASecondCopyInALaterSceneRemovesItself) {
    NotificationManager* first = &notes();
    // Additive loading keeps the first scene and its manager alive, so two copies meet. A single
    // load would replace the scene.
    load("retention_Start", LoadSceneMode::Additive);
    frames(2);
    EXPECT_EQ(&notes(), first);
    EXPECT_EQ(findObjectsOfType<NotificationManager>().size(), 1u);
    EXPECT_EQ(service().pending().size(), 4u);  // the copy scheduled nothing
}

TEST_F(NotificationManagerTest, NotesOfferedToButtonsAndTheEmptyChannel) {
    service().cancelAll();
    notes().ShortNote(10);
    EXPECT_EQ(last().title, "Thanks for playing!");
    EXPECT_EQ(last().body, "Hope you had fun!");
    EXPECT_EQ(last().deliveryTime, kFirstStart + 10);
    EXPECT_EQ(last().group, "game_channel0");
    notes().LongNote(11);
    EXPECT_EQ(last().body, "We miss you!");
    // Due after 60 seconds although 11 was passed in, so the argument is not the delay.
    EXPECT_EQ(last().deliveryTime, kFirstStart + 60);
    notes().SendNotification("t", "b", 5, 12, 3L, true, "", "s", "l");
    // An empty channel name falls back to the game channel.
    EXPECT_EQ(last().group, "game_channel0");
    EXPECT_EQ(last().badgeNumber, 3L);
    EXPECT_TRUE(service().pending().back().reschedule);
    EXPECT_EQ(last().smallIcon, "s");
}

TEST_F(NotificationManagerTest, TheEventAlarmFallsOnTheCurrentLocalHour) {
    // The alarm takes minute 30 of the present hour, even when that has gone by: at 14:45:20 it is
    // set for 14:30, over 15 minutes ago, and not for 15:30. At 14:10 the same call lies 20
    // minutes ahead.
    clock->setLocal({2026, 5, 4, 14, 45, 20});
    notes().EventAlarmTest(30, 20);
    // Delivery times are UTC seconds, so they go back through the clock's own offset before being
    // compared as local time.
    EXPECT_EQ(formatDateTime(clock->toLocal(last().deliveryTime)), "2026-05-04 14:30:00");  // already past
    EXPECT_EQ(last().title, "Event is Starting!");
    EXPECT_EQ(last().body, "It's 30 minutes after the hour");
    EXPECT_EQ(last().smallIcon, "alarm");
    clock->setLocal({2026, 5, 4, 14, 10, 0});
    notes().EventAlarmTest(30, 21);
    EXPECT_EQ(formatDateTime(clock->toLocal(last().deliveryTime)), "2026-05-04 14:30:00");
}

TEST_F(NotificationManagerTest, WithoutThePackageNoReminderIsScheduled) {
    EngineConfig cfg = defaultConfig();
    // Drops the engine that SetUp started, along with its scene and clock. The bare scene below
    // holds just the two game components.
    restart(cfg);
    std::string error;
    ASSERT_TRUE(engine().loadSceneFromJson(
        nlohmann::json::parse(R"({"objects": [{"name": "N", "components": [{"type": "NotificationManager"},
                                                                        {"type": "DailyRetentionCaller"}]}]})"),
        "Bare", LoadSceneMode::Single, error))
        << error;
    // As many frames as a normal start gets, so the empty list doesn't come from looking too
    // early.
    frames(2);
    EXPECT_FALSE(NotificationManager::Instance()->PackageReady());
    EXPECT_TRUE(service().pending().empty());
}

}  // namespace cb::test
