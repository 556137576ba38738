// The road check of the level data: a stop must lie on a road the start
// leads to, without driving a one-way street the wrong way.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/play/LevelRoadCheck.h"
#include "packages/traffic/lane_graph.h"
#include "tests/game/game_fixture.h"

namespace cb::test {
namespace {

// A two-way avenue (x = 0, z from -100 to 100) crossed at z = 0 by a one-way
// street that runs east out of the junction (x 0 to 100), crossed at z = -50
// by one that runs west into it, and an island road nothing leads to.
LaneGraph town() {
    LaneGraph g;
    auto node = [&](const char* road, float x, float z, const char* mode, int prev, int next) {
        LaneNode n;
        n.id = static_cast<int>(g.nodes.size());
        n.road = road;
        n.position = {x, 0, z};
        n.mode = mode;
        n.prev = prev;
        n.next = next;
        g.nodes.push_back(n);
    };
    node("Avenue", 0, -100, "TwoWay", -1, 1);   // 0
    node("Avenue", 0, -50, "TwoWay", 0, 2);     // 1, junction with Inbound
    node("Avenue", 0, 0, "TwoWay", 1, 3);       // 2, junction with Outbound
    node("Avenue", 0, 100, "TwoWay", 2, -1);    // 3
    node("Outbound", 0, 0, "OneWay", -1, 5);    // 4
    node("Outbound", 100, 0, "OneWay", 4, -1);  // 5
    node("Inbound", 100, -50, "OneWay", -1, 7); // 6
    node("Inbound", 0, -50, "OneWay", 6, -1);   // 7
    node("Island", 300, 200, "TwoWay", -1, 9);  // 8
    node("Island", 300, 300, "TwoWay", 8, -1);  // 9
    g.nodes[2].links = {4};
    g.nodes[4].links = {2};
    g.nodes[1].links = {7};
    g.nodes[7].links = {1};
    return g;
}

class LevelRoadCheckTest : public GameTest {};

TEST_F(LevelRoadCheckTest, StopsOffTheRoadsOrOutOfReachAreNamed) {
    struct Case {
        const char* stop;   // position of the second stop
        const char* fault;  // empty: sound
    };
    const Case cases[] = {
        {"[3.5, 1, 60]", ""},
        {"[50, 1, -1.75]", ""},
        {"[40, 1, 60]", "L: Busspoints[1] 'Stop1' at (40, 60) is off the roads of Town (Avenue is 40 m away), so the bus cannot reach it"},
        {"[50, 1, -50]", "L: Busspoints[1] 'Stop1' at (50, -50) on Inbound cannot be reached by road from the start on Avenue"},
        {"[300, 1, 250]", "L: Busspoints[1] 'Stop1' at (300, 250) on Island cannot be reached by road from the start on Avenue"},
    };
    const LaneGraph g = town();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        auto stop = [](const char* name, const std::string& at) {
            return cat(R"({"name": ")", name, R"(", "position": )", at, R"(, "components": [{"type": "BusPointInfo",
                "truckPos": {"ref": "L/)", name, R"(", "component": "Transform"}, "cameraPos": {"ref": "L/)", name,
                       R"(", "component": "Transform"}}]})");
        };
        const std::string json = cat(R"({"objects": [{"name": "L", "components": [{"type": "LevelInfoCarrier",
            "Busspoints": [{"ref": "L/Stop0"}, {"ref": "L/Stop1"}], "truckStartPos": {"ref": "L/Start", "component": "Transform"}}],
            "children": [{"name": "Start", "position": [3.5, 0, -90]}, )", stop("Stop0", "[3.5, 1, -70]"), ", ",
                                     stop("Stop1", c.stop), "]}]}");
        scene(json.c_str());
        GameObject* root = engine().findByPath("L");
        ASSERT_TRUE(root);
        const std::vector<std::string> faults = checkLevelReachable(*root, "L", g, "Town");
        if (*c.fault) {
            ASSERT_EQ(faults.size(), 1u);
            EXPECT_EQ(faults[0], c.fault);
        } else {
            EXPECT_TRUE(faults.empty()) << faults[0];
        }
    }
}

}  // namespace
}  // namespace cb::test
