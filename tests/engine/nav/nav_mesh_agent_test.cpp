// One agent on its own: the path a route line draws, destinations changed
// every frame, being carried by a parent, walking, stopping, warping, and
// behaving when there is no mesh.
#include <gtest/gtest.h>

#include "engine/core/scene_builder.h"
#include "engine/nav/nav_mesh.h"
#include "tests/engine/nav/nav_fixture.h"

namespace cb::test {

class NavMeshAgentTest : public NavTest {
protected:
    void SetUp() override {
        NavTest::SetUp();
        ASSERT_TRUE(load("nav_grid"));
    }
};

TEST_F(NavMeshAgentTest, CornersRunFromTheAgentToTheDestination) {
    NavMeshAgent* agent = agentAt(kSouthWest);
    ASSERT_TRUE(agent->setDestination(kSouthEast));
    ASSERT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_FALSE(agent->pathPending());
    const std::vector<Vec3>& c = agent->corners();
    ASSERT_GE(c.size(), 4u);
    EXPECT_TRUE(near(c.front(), kSouthWest, 0.05f));
    EXPECT_TRUE(near(c.back(), kSouthEast, 0.05f));
    EXPECT_NEAR(agent->remainingDistance(), pathLength(c), 1e-3f);

    // The same route a query without an agent finds.
    std::vector<Vec3> direct;
    ASSERT_TRUE(NavMesh::calculatePath(kSouthWest, kSouthEast, direct));
    EXPECT_NEAR(pathLength(direct), pathLength(c), 0.01f);
}

TEST_F(NavMeshAgentTest, DestinationOffTheRoadSnapsToTheNearestRoad) {
    NavMeshAgent* agent = agentAt(kSouthWest);
    // A stop marker standing on the pavement 6 m beside the south-east road.
    ASSERT_TRUE(agent->setDestination({58, 0, -6}));
    EXPECT_TRUE(near(agent->corners().back(), {58, 0, -2.5f}, 0.4f));
    // Nothing of the mesh anywhere near: no path.
    EXPECT_FALSE(agent->setDestination({58, 0, -60}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_TRUE(agent->corners().empty());
}

TEST_F(NavMeshAgentTest, UnreachableDestinationGivesAPartialPath) {
    NavMeshAgent* agent = agentAt(kSouthWest);
    ASSERT_TRUE(agent->setDestination({100, 0, 0}));  // the island
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    // It leads as close as the connected roads get: the east end of the loop.
    EXPECT_GT(agent->corners().back().x, 62.0f);
    EXPECT_LT(agent->corners().back().x, 63.0f);
}

TEST_F(NavMeshAgentTest, RouteLineFollowsACarriedAgentAndAMovingTarget) {
    // The route line's set-up: an agent on a child of the bus, asked for a path
    // every frame and put back on the bus every frame.
    GameObject* bus = engine().createObject("Bus");
    bus->transform()->setPosition(kSouthWest);
    GameObject* line = engine().createObject("Line", bus->transform());
    NavMeshAgent* agent = line->addComponent<NavMeshAgent>();

    Vec3 target = kSouthEast;
    for (int frame = 0; frame < 120; ++frame) {
        bus->transform()->translate({0.05f, 0, 0});  // 3 m/s along the south road
        target.x = 58.0f - 0.02f * static_cast<float>(frame);
        ASSERT_TRUE(agent->setDestination(target)) << "frame " << frame;
        line->transform()->setLocalPosition({0, 0, 0});
        const std::vector<Vec3>& c = agent->corners();
        ASSERT_GE(c.size(), 2u) << "frame " << frame;
        ASSERT_TRUE(near(c.front(), bus->transform()->position(), 0.1f)) << "frame " << frame;
        ASSERT_TRUE(near(c.back(), target, 0.05f)) << "frame " << frame;
        frames(1);
    }
    // Its own walking never carried it off the bus.
    EXPECT_TRUE(near(line->transform()->position(), bus->transform()->position(), 0.1f));
}

TEST_F(NavMeshAgentTest, AgentLeavingThePathGetsANewOne) {
    NavMeshAgent* agent = agentAt(kSouthWest);
    agent->updatePosition = false;
    ASSERT_TRUE(agent->setDestination(kSouthEast));
    const float around = agent->remainingDistance();
    // Driven up the link road and along the north road, past the middle.
    agent->transform()->setPosition({40, 0, 24});
    ASSERT_TRUE(agent->setDestination(kSouthEast));
    EXPECT_TRUE(near(agent->corners().front(), {40, 0, 24}, 0.05f));
    EXPECT_LT(agent->remainingDistance(), around - 20.0f);
    // And back off the route again, to the start.
    agent->transform()->setPosition(kSouthWest);
    ASSERT_TRUE(agent->setDestination(kSouthEast));
    EXPECT_NEAR(agent->remainingDistance(), around, 0.01f);
}

TEST_F(NavMeshAgentTest, AgentCarriedOffTheRoadStartsFromItsEdge) {
    // A bus driven onto the verge: the line starts where it left the road.
    NavMeshAgent* agent = agentAt({20, 0, 0});
    agent->updatePosition = false;
    ASSERT_TRUE(agent->setDestination(kSouthWest));
    agent->transform()->setPosition({20, 0, -10});
    ASSERT_TRUE(agent->setDestination(kSouthWest));
    EXPECT_TRUE(near(agent->corners().front(), {20, 0, -2.5f}, 0.3f));
    EXPECT_TRUE(near(agent->corners().back(), kSouthWest, 0.05f));
}

TEST_F(NavMeshAgentTest, WalksTheObjectToTheDestinationAtItsSpeed) {
    NavMeshAgent* agent = agentAt(kSouthWest);
    agent->speed = 5;
    agent->acceleration = 50;
    agent->stoppingDistance = 1;
    ASSERT_TRUE(agent->setDestination(kSouthEast));
    const float length = agent->remainingDistance();
    const float quickest = (length - 1) / agent->speed;

    seconds(quickest * 0.9f);
    EXPECT_GT(glm::distance(agent->transform()->position(), kSouthEast), 1.5f) << "arrived faster than its speed";
    EXPECT_NEAR(glm::length(agent->velocity()), 5.0f, 0.1f);
    seconds(quickest * 0.2f + 1.0f);
    EXPECT_NEAR(glm::distance(agent->transform()->position(), kSouthEast), 1.0f, 0.1f);
    EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
    // Facing the way it last went: east, down the south-east road.
    EXPECT_GT(agent->transform()->forward().x, 0.9f);
}

TEST_F(NavMeshAgentTest, StoppedOrFrozenAgentsStayPut) {
    NavMeshAgent* agent = agentAt(kSouthWest);
    ASSERT_TRUE(agent->setDestination(kSouthEast));
    agent->isStopped = true;
    seconds(1);
    EXPECT_TRUE(near(agent->transform()->position(), kSouthWest, 1e-4f));
    EXPECT_TRUE(agent->hasPath());

    agent->isStopped = false;
    engine().time().timeScale = 0;
    seconds(1);
    EXPECT_TRUE(near(agent->transform()->position(), kSouthWest, 1e-4f));

    engine().time().timeScale = 1;
    seconds(1);
    EXPECT_GT(glm::distance(agent->transform()->position(), kSouthWest), 1.0f);
}

TEST_F(NavMeshAgentTest, WarpPlacesOnTheMeshOrRefuses) {
    NavMeshAgent* agent = agentAt(kSouthWest);
    ASSERT_TRUE(agent->setDestination(kSouthEast));

    EXPECT_TRUE(agent->warp({40, 0.5f, 24}));
    EXPECT_TRUE(near(agent->transform()->position(), {40, 0, 24}, 0.15f));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_TRUE(agent->isOnNavMesh());

    EXPECT_FALSE(agent->warp({30, 0, 0}));  // the gap
    EXPECT_TRUE(near(agent->transform()->position(), {40, 0, 24}, 0.15f));
}

TEST_F(NavMeshAgentTest, DisabledAgentFindsNothingUntilEnabled) {
    NavMeshAgent* agent = agentAt(kSouthWest);
    ASSERT_TRUE(agent->setDestination(kSouthEast));
    agent->setEnabled(false);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->setDestination(kSouthEast));
    EXPECT_FALSE(agent->warp(kSouthEast));
    frames(10);
    EXPECT_TRUE(near(agent->transform()->position(), kSouthWest, 1e-4f));
    agent->setEnabled(true);
    EXPECT_TRUE(agent->setDestination(kSouthEast));
    EXPECT_TRUE(agent->hasPath());
}

TEST_F(NavMeshAgentTest, AgentOffTheMeshHasNoPath) {
    NavMeshAgent* agent = agentAt({30, 0, 0});  // in the gap, out of reach of any road
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->setDestination(kSouthEast));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_TRUE(agent->corners().empty());
    frames(10);
    EXPECT_TRUE(near(agent->transform()->position(), {30, 0, 0}, 1e-4f));
}

TEST_F(NavMeshAgentTest, CopiesTakeTheSettingsButNotThePath) {
    NavMeshAgent* agent = agentAt(kSouthWest);
    agent->speed = 7;
    agent->radius = 0.3f;
    agent->stoppingDistance = 2;
    agent->joinCrowd = true;
    agent->isStopped = true;
    agent->baseOffset = 0.25f;
    ASSERT_TRUE(agent->setDestination(kSouthEast));

    GameObject* copy = instantiate(*agent->gameObject());
    auto* twin = copy->getComponent<NavMeshAgent>();
    ASSERT_TRUE(twin);
    EXPECT_EQ(dumpComponent(*twin), dumpComponent(*agent));
    EXPECT_FALSE(twin->hasPath());
}

}  // namespace cb::test
