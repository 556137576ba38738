// The mesh of the loaded scenes: built from walkable geometry when a scene
// comes in, gone when it leaves, rebuilt when geometry is switched, sampled
// within a distance; bad geometry is reported and left out.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_system.h"
#include "tests/engine/nav/nav_fixture.h"

namespace cb::test {

namespace {

// Wraps one component's JSON in a scene with an object named Road. Both arguments are pasted in as
// raw text, so extra has to hold whole objects and end in its own comma, because Road follows it
// in the array.
std::string walkableScene(const std::string& component, const std::string& extra = "") {
    return R"({"objects": [)" + extra + R"({"name": "Road", "components": [)" + component + "]}]}";
}

}  // namespace

using NavMeshTest = NavTest;

TEST_F(NavMeshTest, PathGoesRoundTheGap) {
    ASSERT_TRUE(load("nav_grid"));
    std::vector<Vec3> corners;
    ASSERT_TRUE(NavMesh::calculatePath(kSouthWest, kSouthEast, corners));
    EXPECT_TRUE(near(corners.front(), kSouthWest, 0.05f));
    EXPECT_TRUE(near(corners.back(), kSouthEast, 0.05f));
    // Up a link road to the north road and back down: never across the gap.
    float northmost = 0;
    for (const Vec3& c : corners) northmost = std::max(northmost, c.z);
    EXPECT_GT(northmost, 20.0f);
    // A path between ends 56 m apart that climbs to z = 20 is at least two straight legs of
    // hypot(28, 20) = 34.4 m, 68.8 m together. Roads that turn corners make it longer still.
    EXPECT_GT(pathLength(corners), 2 * std::hypot(28.0f, 20.0f));
}

TEST_F(NavMeshTest, SwitchingGeometryOnRebuildsTheMesh) {
    ASSERT_TRUE(load("nav_grid"));
    std::vector<Vec3> corners;
    ASSERT_TRUE(NavMesh::calculatePath(kSouthWest, kSouthEast, corners));
    const float around = pathLength(corners);

    // The bridge is inactive in nav_grid as loaded, so findByPath has to return inactive objects
    // too. No frame runs between the switch and the query: the very next calculatePath must
    // already answer from the new geometry.
    engine().findByPath("City/Bridge")->setActive(true);
    ASSERT_TRUE(NavMesh::calculatePath(kSouthWest, kSouthEast, corners));
    EXPECT_NEAR(pathLength(corners), 56.0f, 0.5f);
    EXPECT_LT(pathLength(corners), around - 20.0f);

    engine().findByPath("City/Bridge")->setActive(false);
    ASSERT_TRUE(NavMesh::calculatePath(kSouthWest, kSouthEast, corners));
    EXPECT_NEAR(pathLength(corners), around, 0.01f);
}

TEST_F(NavMeshTest, SamplesTheNearestPointWithinTheDistance) {
    ASSERT_TRUE(load("nav_grid"));
    struct Case {
        const char* what;
        Vec3 point;
        float maxDistance;
        bool hit;
        Vec3 expect;
        // Straight-line distance from point to hit, height included: the case 1 m above the road
        // expects 1, not 0.
        float expectDistance;
    };
    // Roads are eroded by the agent radius (0.5 m) from their edges.
    const Case cases[] = {
        {"above a road", {5, 1, 0}, 2, true, {5, 0, 0}, 1},
        {"on a road", {5, 0, 1}, 0, true, {5, 0, 1}, 0},
        {"in the gap, looking far enough", {30, 0, 0}, 6, true, {24.5f, 0, 0}, 5.5f},
        {"in the gap, too short a look", {30, 0, 0}, 4, false, {}, 0},
        {"beside the road", {5, 0, -6}, 4, true, {5, 0, -2.5f}, 3.5f},
        {"beside the road, too short a look", {5, 0, -6}, 3, false, {}, 0},
        {"far from everything", {5, 0, 200}, 50, false, {}, 0},
        {"a negative distance", {5, 0, 0}, -1, false, {}, 0},
        {"not a point", {NAN, 0, 0}, 10, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = NavMesh::samplePosition(c.point, c.maxDistance);
        // A wrong outcome ends the whole test here, since ASSERT returns from it, so after the
        // continue hit is known to hold a value. For misses, expect and expectDistance are not
        // read.
        ASSERT_EQ(hit.has_value(), c.hit);
        if (!c.hit) continue;
        // The gap case may land on either side of it.
        const Vec3 mirrored(60 - c.expect.x, c.expect.y, c.expect.z);
        EXPECT_TRUE(near(hit->position, c.expect, 0.3f) || near(hit->position, mirrored, 0.3f))
            << hit->position.x << ", " << hit->position.y << ", " << hit->position.z;
        // Ties the reported distance to the reported point. Together with the next check this also
        // rejects a mirrored point where none is due: for {5, 1, 0} the mirror lies at x = 55,
        // some 50 m away rather than 1.
        EXPECT_NEAR(hit->distance, glm::distance(hit->position, c.point), 1e-4f);
        EXPECT_NEAR(hit->distance, c.expectDistance, 0.3f);
        EXPECT_LE(hit->distance, std::max(c.maxDistance, 0.0f) + 1e-3f);
    }
}

TEST_F(NavMeshTest, MeshLeavesWithItsScene) {
    ASSERT_TRUE(load("nav_grid"));
    NavMeshAgent* agent = agentAt(kSouthWest);
    ASSERT_TRUE(agent->setDestination(kSouthEast));
    ASSERT_TRUE(agent->hasPath());

    // A city is swapped out by loading the gameplay scene alone; the agent
    // survives the change and must notice.
    dontDestroyOnLoad(agent->gameObject());
    ASSERT_TRUE(load("nav_empty", LoadSceneMode::Single));
    EXPECT_FALSE(NavMesh::hasMesh());
    EXPECT_FALSE(NavMesh::samplePosition(kSouthWest, 10).has_value());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_TRUE(agent->corners().empty());
    EXPECT_FALSE(agent->setDestination(kSouthEast));
    EXPECT_FALSE(agent->isOnNavMesh());
    // Nothing is asserted about these frames; they run the still enabled agent with no mesh under
    // it.
    frames(30);

    // And the next city brings a mesh back.
    ASSERT_TRUE(load("nav_grid"));
    EXPECT_TRUE(agent->setDestination(kSouthEast));
    EXPECT_TRUE(agent->hasPath());
}

TEST_F(NavMeshTest, WalkableTrianglesFaceUpEvenMirrored) {
    // A 10 m square on y = 0, listed counter-clockwise seen from above (up) or
    // clockwise (down); a mirroring scale must not turn it over.
    const std::string up = R"("vertices": [[0,0,0],[0,0,10],[10,0,10],[10,0,0]], "triangles": [0,1,2, 0,2,3])";
    // Swapping the last two indices of each triangle reverses it. For up, edge 0 to 1 crossed with
    // edge 0 to 2 is (0,0,10) x (10,0,10) = (0,100,0); here the same product points to -y.
    const std::string down = R"("vertices": [[0,0,0],[0,0,10],[10,0,10],[10,0,0]], "triangles": [0,2,1, 0,3,2])";
    struct Case {
        const char* what;
        std::string walkable;
        std::string scale;
        float x;  // middle of the square after scaling
        bool walkableExpected;
    };
    const Case cases[] = {
        {"facing up", up, "[1, 1, 1]", 5, true},
        {"facing down", down, "[1, 1, 1]", 5, false},
        {"facing up, mirrored in x", up, "[-1, 1, 1]", -5, true},
        {"a flat box", R"("size": [10, 0, 10], "center": [5, 0, 5])", "[1, 1, 1]", 5, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string json = R"({"objects": [{"name": "Road", "scale": )" + c.scale +
                                 R"(, "components": [{"type": "NavMeshWalkable", )" + c.walkable + "}]}]}";
        Scene* s = loadJson(json, "tri" + std::to_string(n++));
        ASSERT_TRUE(s);
        EXPECT_EQ(NavMesh::samplePosition({c.x, 0, 5}, 0.5f).has_value(), c.walkableExpected);
        // The first two cases cover the same ground, so a square left over from the first would be
        // found by the second, which expects none. The scene's one object goes, and the mesh has
        // to go with it.
        engine().destroy(s->rootObjects()[0]);
        frames(1);
        EXPECT_FALSE(NavMesh::samplePosition({c.x, 0, 5}, 0.5f).has_value());
    }
}

TEST_F(NavMeshTest, BrokenWalkableStopsTheLoad) {
    struct Case {
        const char* walkable;
        const char* message;
    };
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range. A size of 0 is
    // refused in x, though the flat box in the test above loads with 0 in y.
    const Case cases[] = {
        {R"({"type": "NavMeshWalkable", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 3]})",
         "field 'triangles': index 3 is outside the 3 vertices"},
        {R"({"type": "NavMeshWalkable", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1]})",
         "field 'triangles': 2 indices do not make whole triangles"},
        {R"({"type": "NavMeshWalkable", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, -1, 2]})",
         "field 'triangles': index -1 is outside"},
        {R"({"type": "NavMeshWalkable", "size": [-4, 1, 4]})", "field 'size'"},
        {R"({"type": "NavMeshWalkable", "size": [0, 1, 4]})", "field 'size'"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walkable);
        std::string error;
        EXPECT_EQ(loadJson(walkableScene(c.walkable), "bad" + std::to_string(n++), &error), nullptr);
        EXPECT_NE(error.find("object 'Road': component 'NavMeshWalkable': "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(NavMeshTest, ScenesMustNotShareTilesOrTileSizes) {
    ASSERT_TRUE(load("nav_grid"));
    std::vector<Vec3> corners;
    ASSERT_TRUE(NavMesh::calculatePath(kSouthWest, kSouthEast, corners));
    const float before = pathLength(corners);

    // Another scene with roads in the same tiles: refused, the first kept.
    ASSERT_TRUE(loadJson(walkableScene(R"({"type": "NavMeshWalkable", "size": [60, 0.2, 6], "center": [30, -0.1, 0]})"),
                         "Overlap"));
    // The refused road spans x 0 to 60 and would close the gap at x = 30. Had it joined the mesh,
    // the path would shrink to about 56 m, so an unchanged length shows it was left out. The scene
    // itself still loads; the clash goes to the log.
    ASSERT_TRUE(NavMesh::calculatePath(kSouthWest, kSouthEast, corners));
    EXPECT_NEAR(pathLength(corners), before, 0.01f);
    EXPECT_TRUE(Log::contains("scene 'Overlap': navigation tile (", LogLevel::Error));
    EXPECT_TRUE(Log::contains("is already taken by scene 'nav_grid'", LogLevel::Error));

    // A scene far away, but cut into tiles of another size.
    ASSERT_TRUE(loadJson(R"({"objects": [
        {"name": "Surface", "components": [{"type": "NavMeshSurface", "tileCells": 256}]},
        {"name": "Road", "position": [5000, 0, 5000], "components": [{"type": "NavMeshWalkable", "size": [10, 0.2, 10]}]}]})",
                         "OtherTiles"));
    // The box is 0.2 high and centred on y = 0, so its top, where the mesh would lie, is at 0.1.
    // The point is in the middle of the road, so a miss means the road was refused.
    EXPECT_FALSE(NavMesh::samplePosition({5000, 0.1f, 5000}, 1).has_value());
    EXPECT_TRUE(Log::contains("give every scene the same cellSize and tileCells", LogLevel::Error));
    EXPECT_TRUE(NavMesh::samplePosition(kSouthWest, 1).has_value());
}

TEST_F(NavMeshTest, SurfaceSettingsShapeTheMesh) {
    // A fatter agent keeps further from the road's edges.
    ASSERT_TRUE(loadJson(R"({"objects": [
        {"name": "Surface", "components": [{"type": "NavMeshSurface", "agentRadius": 2}]},
        {"name": "Road", "components": [{"type": "NavMeshWalkable", "size": [40, 0.2, 10], "center": [0, -0.1, 0]}]}]})",
                         "Wide"));
    auto hit = NavMesh::samplePosition({0, 0, -6}, 5);
    ASSERT_TRUE(hit);
    // The road reaches z = -5 and a radius of 2 pulls the mesh in to -3, which is 3 m from the
    // sampled point. With the 0.5 m of nav_grid it would be -4.5, well outside the tolerance.
    EXPECT_NEAR(hit->position.z, -3.0f, 0.3f);
}

}  // namespace cb::test
