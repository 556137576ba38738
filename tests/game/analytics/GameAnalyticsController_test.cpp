// Level progression events: what a run sends, the start-up of the service on
// each platform, and the events' texts.
#include <gtest/gtest.h>

#include <fstream>

#include "game/analytics/GameAnalyticsController.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

class AnalyticsTest : public GameTest {
protected:
    // Each call adds a controller on a new object, so a second call in one test creates a
    // duplicate. Start has not run when this returns; a test needs a frame before the service is
    // up.
    GameAnalyticsController* controller() {
        GameObject* go = engine().createObject("analytics");
        return go->addComponent<GameAnalyticsController>();
    }
    // Flattens the recorded events, in sending order, to comparable strings: a progression event
    // becomes "Start LevelNo7", any other its text and value, as in "world1:kill:robot:laser = 0".
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const AnalyticsEvent& e : AnalyticsService::get().events())
            out.push_back(e.kind == AnalyticsEvent::Kind::Progression
                              ? cat(progressionStatusName(e.status), " ", e.text)
                              : cat(e.text, " = ", e.value));
        return out;
    }
};

TEST_F(AnalyticsTest, StartsAtOnceOffIPhoneAndSendsLevelEvents) {
    auto* c = controller();
    frames(1);
    EXPECT_TRUE(AnalyticsService::get().initialized());
    EXPECT_FALSE(AnalyticsService::get().trackingAsked());
    c->LevelStartEvent(7);
    c->LevelFailEvent(7);
    c->LevelStartEvent(3);
    c->LevelCompleteEvent(3);
    c->UnlockOneWeaponOrVehicleOrPlayer(5, 1200, 2);
    c->ShowCustomEvent();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Start LevelNo7", "Fail LevelNo7", "Start LevelNo3", "Complete LevelNo3",
                                                 "playerpurchaselevel:5:coins:1200 = 2", "world1:kill:robot:laser = 0"}));
}

TEST_F(AnalyticsTest, OnIPhoneEveryTrackingAnswerStartsTheService) {
    for (TrackingAnswer a : {TrackingAnswer::NotDetermined, TrackingAnswer::Restricted, TrackingAnswer::Denied,
                             TrackingAnswer::Authorized}) {
        // Restarting inside the loop keeps one answer's initialized service from satisfying the
        // checks for the next. Platform and answer must both be set before the frame in which
        // Start reads them.
        restart(defaultConfig());
        engine().app().platform = Platform::IPhone;
        AnalyticsService::get().setTrackingAnswer(a);
        controller();
        frames(1);  // Start asks; the answer comes after the frame's updates
        EXPECT_TRUE(AnalyticsService::get().trackingAsked());
        EXPECT_TRUE(AnalyticsService::get().initialized()) << static_cast<int>(a);
    }
}

TEST_F(AnalyticsTest, EventsBeforeStartAreDroppedAndEventsGoToTheSaveFolder) {
    EngineConfig cfg = defaultConfig();
    // With a save folder set, events are also written to analytics.jsonl, which is read back
    // below.
    cfg.saveDir = tempDir().string();
    restart(cfg);
    AnalyticsService::get().progressionEvent(ProgressionStatus::Start, "LevelNo0");
    EXPECT_TRUE(Log::contains("sent before the service started", LogLevel::Error));
    EXPECT_TRUE(AnalyticsService::get().events().empty());
    controller()->LevelStartEvent(0);  // Awake only; Start has not run yet
    frames(1);
    controller();  // a second controller destroys itself
    frames(1);
    EXPECT_EQ(findObjectsOfType<GameAnalyticsController>().size(), 1u);
    // The first event sent after Start, so it must be the first line of the file. Had the earlier
    // LevelStartEvent(0) been kept, that line would say Start instead of Complete.
    GameAnalyticsController::Instance()->LevelCompleteEvent(0);
    std::ifstream in(tempDir() / "analytics.jsonl");
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find("\"level\":\"LevelNo0\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"progression\":\"Complete\""), std::string::npos) << line;
}

}  // namespace cb::test
