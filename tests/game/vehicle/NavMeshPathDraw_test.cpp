// The route line and the run's analytics events, on the game's own data.
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/line_renderer.h"
#include "game/vehicle/NavMeshPathDraw.h"
#include "packages/analytics/analytics_service.h"
#include "tests/game/play/game_flow_fixture.h"

namespace cb::test {

TEST_F(GameFlowTest, TheRouteLineWaitsForTheCityThenRedrawsAboutOnceASecond) {
    PlayerPrefs::setInt("Mode", 0);
    load("GamePlay");
    Ref<NavMeshPathDraw> line = gm().navMeshPathDraw;
    EXPECT_FALSE(line->gameObject()->activeSelf());  // hidden until the bus exists
    for (int i = 0; i < 600 && !gm().vehicleObj; ++i) frames(1);
    ASSERT_TRUE(line->gameObject()->activeInHierarchy());
    auto* renderer = line->getComponent<LineRenderer>();
    frames(2);
    EXPECT_FLOAT_EQ(renderer->startWidth, 5.0f);
    EXPECT_FLOAT_EQ(renderer->endWidth, 5.0f);
    EXPECT_EQ(line->transform()->parent(), gm().vehicleObj->transform());
    EXPECT_EQ(renderer->positionCount(), 0);  // no target before driving starts
    seconds(6);
    gm().StartGame();  // the first stop becomes the target
    seconds(0.5f);
    EXPECT_EQ(renderer->positionCount(), 0);
    seconds(0.6f);  // more than a second since the target came
    ASSERT_GE(renderer->positionCount(), 2);
    const Vec3 end = renderer->getPosition(renderer->positionCount() - 1);
    EXPECT_LT(glm::distance(Vec2(end.x, end.z), Vec2(3.5f, -100.0f)), 8.0f);
    EXPECT_EQ(line->transform()->localPosition(), Vec3(0));  // the agent's own steps are undone
}

TEST_F(GameFlowTest, ARunSendsStartThenItsEndThenStartAgainAfterARestart) {
    startRun(0, 0);
    gm().MissionFail(0);
    gm().MissionComplete();  // ignored: the run is over
    auto texts = [] {
        std::vector<std::string> out;
        for (const AnalyticsEvent& e : AnalyticsService::get().events())
            out.push_back(cat(progressionStatusName(e.status), " ", e.text));
        return out;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"Start LevelNo0", "Fail LevelNo0"}));
    gm().Restart();
    seconds(12);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Start LevelNo0", "Fail LevelNo0", "Start LevelNo0"}));
    gm().MissionComplete();
    EXPECT_EQ(texts().back(), "Complete LevelNo0");
}

}  // namespace cb::test
