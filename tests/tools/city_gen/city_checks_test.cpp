// The committed cities: their graphs hold together, the lanes lie on the
// roads, and every level's stops can be reached on the navmesh from its start.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "game/core/LevelInfoCarrier.h"
#include "packages/traffic/lane_graph.h"
#include "tests/game/game_fixture.h"
#include "tools/city_gen/city_files.h"

namespace cb::test {
namespace {

namespace fs = std::filesystem;

// A rectangle on the ground, with x0 <= x1 and z0 <= z1, which the lane test below relies on.
struct Piece {
    double x0, z0, x1, z1;
};

// The drawn road pieces: every child of the city's "Roads" group.
std::vector<Piece> roadPieces(const Json& scene) {
    std::vector<Piece> out;
    for (const Json& group : scene["objects"][0]["children"])
        if (group["name"] == "Roads")
            for (const Json& r : group["children"])
                for (const Json& c : r["components"])
                    if (c["type"] == "MeshFilter") {
                        // A position is the middle of its piece and the size its full extent, so
                        // the edges lie half a size either way: x 10 with size 4 covers 8 to 12.
                        // Positions are taken as written, which holds as long as roads are not
                        // turned and their parents add no offset.
                        const double x = r["position"][0], z = r["position"][2];
                        const double sx = c["size"][0], sz = c["size"][2];
                        out.push_back({x - sx / 2, z - sz / 2, x + sx / 2, z + sz / 2});
                    }
    return out;
}

// Where a level's bus must get to: its stop, pick, parking and fuel zones.
void stopZones(const GameObject& go, std::vector<const GameObject*>& out) {
    if (go.tag == "BusPoint" || go.tag == "PickPoint" || go.tag == "ParkingPoint" || go.tag == "FuleTrigger")
        out.push_back(&go);
    // The search goes on below a match too, so zones nested in other zones are found as well.
    for (Transform* c : go.transform()->children()) stopZones(*c->gameObject(), out);
}

bool reachable(const Vec3& from, const Vec3& to, std::string& why) {
    std::vector<Vec3> corners;
    if (!NavMesh::calculatePath(from, to, corners)) {
        why = "no path";
        return false;
    }
    // A found path may still end short of its target, so its last corner is compared with it. Only
    // x and z count, since a zone's centre may lie above the ground, and a gap of up to 2 m
    // passes.
    const Vec3 end = corners.back();
    const float gap = std::hypot(end.x - to.x, end.z - to.z);
    if (gap > 2.0f) {
        why = cat("the path stops ", gap, " m short");
        return false;
    }
    return true;
}

class CityChecks : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The default configuration points at tests/data; the engine is rebuilt on data, where the
        // committed cities and levels are.
        EngineConfig c = defaultConfig();
        c.dataDir = repoPath("data");
        restart(c);
    }
};

TEST_F(CityChecks, EveryCityHoldsTogether) {
    const std::vector<std::string> cities = citygen::listCities(repoPath("data"));
    // The list is exact, so a city added to or removed from data has to be entered here too.
    ASSERT_EQ(cities, (std::vector<std::string>{"City_1", "City_2", "City_3"}));
    for (const std::string& city : cities) {
        SCOPED_TRACE(city);
        std::string err;
        LaneGraph lanes;
        SidewalkGraph walks;
        ASSERT_TRUE(readLaneGraph(repoPath("data/traffic/" + city + ".lanes.json"), city, lanes, err)) << err;
        ASSERT_TRUE(readSidewalkGraph(repoPath("data/traffic/" + city + ".sidewalks.json"), city, walks, err)) << err;
        EXPECT_TRUE(laneGraphConnected(lanes));
        EXPECT_TRUE(sidewalkGraphConnected(walks));
        EXPECT_GT(lanes.nodes.size(), 100u);

        Json scene;
        ASSERT_TRUE(readJsonFile(repoPath("data/scenes/" + city + ".json"), city, scene, err)) << err;
        const std::vector<Piece> roads = roadPieces(scene);
        for (const LaneNode& n : lanes.nodes) {
            bool on = false;
            // Edges count as on the road, so a node right on the seam between two pieces passes.
            for (const Piece& p : roads)
                on = on || (n.position.x >= p.x0 && n.position.x <= p.x1 && n.position.z >= p.z0 && n.position.z <= p.z1);
            EXPECT_TRUE(on) << "lane node " << n.id << " of " << n.road << " is off the roads";
        }

        // The navmesh as the game loads it: every lane is reachable from
        // the first, so no street is cut off.
        load(city);
        ASSERT_TRUE(NavMesh::hasMesh());
        // Every third node (1, 4, 7 and so on) is tried, to keep down the number of path searches.
        // A failed search puts its reason in err, which the message prints.
        for (std::size_t i = 1; i < lanes.nodes.size(); i += 3)
            EXPECT_TRUE(reachable(lanes.nodes[0].position, lanes.nodes[i].position, err))
                << "lane node " << i << " of " << lanes.nodes[i].road << ": " << err;
    }
}

TEST_F(CityChecks, EveryStopOfEveryLevelIsReachableFromItsStart) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(repoPath("data/resources/Levels"))) {
        const std::string level = "Levels/" + entry.path().stem().string();
        SCOPED_TRACE(level);
        std::string err;
        GameObject* root = engine().loadResource(level, err);
        ASSERT_TRUE(root) << err;
        const LevelInfoCarrier* carrier = root->getComponent<LevelInfoCarrier>();
        // Both are needed below: EnvNo picks the city and truckStartPos gives the start of each
        // path. A missing one ends the whole test here, while an unreachable stop is only noted
        // and the rest are still tried.
        ASSERT_TRUE(carrier && carrier->truckStartPos);
        // The level's city has to be loaded before reachable() is called, because the paths are
        // searched on the navmesh of the city loaded last.
        load(cat("City_", carrier->EnvNo));
        std::vector<const GameObject*> stops;
        stopZones(*root, stops);
        // A level without a single zone would otherwise pass with nothing checked.
        EXPECT_FALSE(stops.empty());
        const Vec3 start = carrier->truckStartPos->position();
        for (const GameObject* stop : stops) {
            EXPECT_TRUE(reachable(start, stop->transform()->position(), err)) << stop->path() << ": " << err;
            ++checked;
        }
    }
    // Guards against a pass with hardly any levels found: an empty folder would skip the loop
    // altogether.
    EXPECT_GT(checked, 5);
}

}  // namespace
}  // namespace cb::test
