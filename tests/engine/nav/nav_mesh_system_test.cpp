// Agents walking together in the crowd: they reach their goals, pass each
// other on a shared road, and an agent the crowd has no room for still walks.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_system.h"
#include "tests/engine/nav/nav_fixture.h"

namespace cb::test {

namespace {

struct Walk {
    Vec3 from, to;
};

}  // namespace

class NavCrowdTest : public NavTest {
protected:
    // Makes one agent at the start of each walk, in the same order, so agents[i] belongs to
    // walks[i]. Goals are not set here: each test calls setDestination() itself.
    std::vector<NavMeshAgent*> walkers(const std::vector<Walk>& walks) {
        std::vector<NavMeshAgent*> out;
        for (std::size_t i = 0; i < walks.size(); ++i) {
            NavMeshAgent* a = agentAt(walks[i].from, "Walker" + std::to_string(i));
            a->joinCrowd = true;
            a->radius = 0.4f;
            a->speed = 3;
            out.push_back(a);
        }
        return out;
    }
};

TEST_F(NavCrowdTest, WalkersReachTheirGoalsPastEachOther) {
    ASSERT_TRUE(load("nav_grid"));
    // Two pairs meet head-on on the north road; others walk the loop.
    const std::vector<Walk> walks = {
        {{0, 0, 24}, {60, 0, 24}}, {{60, 0, 24}, {0, 0, 24}},     {{0, 0, 23}, {60, 0, 25}},
        {{60, 0, 25}, {0, 0, 23}}, {{2, 0, 0}, {58, 0, 0}},        {{12, 0, 12}, {48, 0, 12}},
        {{58, 0, 1}, {5, 0, -1}},  {{48, 0, 5}, {20, 0, 24}},
    };
    std::vector<NavMeshAgent*> agents = walkers(walks);
    for (std::size_t i = 0; i < agents.size(); ++i) ASSERT_TRUE(agents[i]->setDestination(walks[i].to)) << i;
    // Membership is checked after a frame, which gives the system an update in which to take the
    // agents in.
    frames(1);
    for (NavMeshAgent* a : agents) EXPECT_TRUE(a->inCrowd());

    seconds(5);
    // Everyone should still be under way. The shortest walk, (48, 0, 5) to (20, 0, 24), is about
    // 34 m in a straight line, over 11 s at speed 3.
    for (NavMeshAgent* a : agents) EXPECT_GT(glm::length(a->velocity()), 1.0f) << a->gameObject()->name;
    // Makes 60 s in all. The longest walk, south-west to south-east round by the north, is about
    // 10 + 24 + 36 + 24 + 10 = 104 m, or 35 s, which leaves time for giving way.
    seconds(55);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        EXPECT_LT(glm::distance(agents[i]->transform()->position(), walks[i].to), 1.0f) << i;
        // Arriving does not clear the path.
        EXPECT_TRUE(agents[i]->hasPath()) << i;
    }
    // Nobody walked through anybody on the way: they stand apart at the end.
    for (std::size_t i = 0; i < agents.size(); ++i)
        for (std::size_t j = i + 1; j < agents.size(); ++j)
            EXPECT_GT(glm::distance(agents[i]->transform()->position(), agents[j]->transform()->position()), 0.5f);
}

TEST_F(NavCrowdTest, CrowdCornersLeadFromTheWalkerToItsGoal) {
    ASSERT_TRUE(load("nav_grid"));
    NavMeshAgent* a = walkers({{kSouthWest, kSouthEast}})[0];
    ASSERT_TRUE(a->setDestination(kSouthEast));
    frames(3);  // the crowd searches within its own update
    ASSERT_TRUE(a->hasPath());
    const std::vector<Vec3>& c = a->corners();
    ASSERT_GE(c.size(), 4u);
    // Compared with where the walker is now, not with kSouthWest, since it may have moved during
    // the three frames.
    EXPECT_LT(glm::distance(c.front(), a->transform()->position()), 0.05f);
    EXPECT_LT(glm::distance(c.back(), kSouthEast), 0.05f);
}

TEST_F(NavCrowdTest, StoppedWalkerWaitsAndGoesOn) {
    ASSERT_TRUE(load("nav_grid"));
    NavMeshAgent* a = walkers({{kSouthWest, kSouthEast}})[0];
    ASSERT_TRUE(a->setDestination(kSouthEast));
    seconds(1);
    a->isStopped = true;
    seconds(2);  // time to brake
    const Vec3 held = a->transform()->position();
    seconds(2);
    EXPECT_LT(glm::distance(a->transform()->position(), held), 0.01f);
    // The destination is not set again, so arriving shows that a stop keeps it.
    a->isStopped = false;
    seconds(60);
    EXPECT_LT(glm::distance(a->transform()->position(), kSouthEast), 1.0f);
}

TEST_F(NavCrowdTest, WalkerTheCrowdHasNoRoomForWalksAlone) {
    // Set before any agent exists, so that of three walkers the last finds both places taken.
    NavMeshSystem::get().setCrowdCapacity(2);
    ASSERT_TRUE(load("nav_grid"));
    std::vector<NavMeshAgent*> agents =
        walkers({{{2, 0, 0}, {20, 0, 0}}, {{2, 0, 1}, {20, 0, 1}}, {{2, 0, -1}, {20, 0, -1}}});
    // Each goal lies 18 m east of its start, from x = 2 to x = 20. That takes about 6 s at speed
    // 3, well within the 15 s below.
    for (NavMeshAgent* a : agents) ASSERT_TRUE(a->setDestination(a->transform()->position() + Vec3(18, 0, 0)));
    frames(1);
    EXPECT_FALSE(agents[2]->inCrowd());
    EXPECT_TRUE(Log::contains("the crowd is full (2 agents)", LogLevel::Warning));
    seconds(15);
    for (NavMeshAgent* a : agents) EXPECT_GT(a->transform()->position().x, 19.0f) << a->gameObject()->name;
}

TEST_F(NavCrowdTest, WalkersSurviveTheirMeshGoingAndComing) {
    ASSERT_TRUE(load("nav_grid"));
    std::vector<NavMeshAgent*> agents = walkers({{kSouthWest, kSouthEast}, {kSouthEast, kSouthWest}});
    for (std::size_t i = 0; i < 2; ++i) ASSERT_TRUE(agents[i]->setDestination(i == 0 ? kSouthEast : kSouthWest));
    seconds(2);
    // A Single load destroys the objects of the scenes it replaces. Without this the pointers in
    // agents would dangle after the next line.
    for (NavMeshAgent* a : agents) dontDestroyOnLoad(a->gameObject());
    ASSERT_TRUE(load("nav_empty", LoadSceneMode::Single));
    frames(30);
    for (NavMeshAgent* a : agents) {
        EXPECT_FALSE(a->inCrowd());
        EXPECT_FALSE(a->hasPath());
    }
    // The city comes back; walkers already told where to go carry on.
    ASSERT_TRUE(load("nav_grid"));
    // Both lost their paths with the mesh, so arriving takes a new search towards a goal kept from
    // before.
    seconds(60);
    EXPECT_LT(glm::distance(agents[0]->transform()->position(), kSouthEast), 1.0f);
    EXPECT_LT(glm::distance(agents[1]->transform()->position(), kSouthWest), 1.0f);
}

}  // namespace cb::test
