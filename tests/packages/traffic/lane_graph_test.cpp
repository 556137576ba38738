// The lane and sidewalk graph files: what is refused, with the file and the
// node named, and what connectivity means.
#include "packages/traffic/lane_graph.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/engine_fixture.h"

namespace cb::test {
namespace {

// Three nodes of one two-way road, 40 m apart.
Json chain() {
    // prev and next agree in both directions, and null marks the two ends. The other tests start
    // from this good document and change one thing.
    return Json::parse(R"({"city": "City_9", "nodes": [
        {"id": 0, "road": "A", "position": [0, 0, 0], "prev": null, "next": 1, "width": 3.5, "mode": "TwoWay"},
        {"id": 1, "road": "A", "position": [0, 0, 40], "prev": 0, "next": 2, "width": 3.5, "mode": "TwoWay"},
        {"id": 2, "road": "A", "position": [0, 0, 80], "prev": 1, "next": null, "width": 3.5, "mode": "TwoWay"}]})");
}

TEST(LaneGraph, AChainReadsBackAsWritten) {
    LaneGraph g;
    std::string err;
    ASSERT_TRUE(laneGraphFromJson(chain(), "traffic/City_9.lanes.json", g, err)) << err;
    ASSERT_EQ(g.nodes.size(), 3u);
    EXPECT_EQ(g.nodes[1].prev, 0);
    EXPECT_EQ(g.nodes[1].next, 2);
    // null in the file becomes -1 in the graph.
    EXPECT_EQ(g.nodes[2].next, -1);
    EXPECT_FLOAT_EQ(g.nodes[2].position.z, 80);
    // Writing must turn -1 back into null and add no keys the file did not have, such as an empty
    // "links".
    EXPECT_EQ(laneGraphToJson(g), chain());
    EXPECT_TRUE(laneGraphConnected(g));
}

TEST(LaneGraph, BrokenNodesAreRefusedNamingTheFileAndTheNode) {
    struct Case {
        const char* what;
        const char* patch;  // JSON merge patch on node 1
        // The message without the file's name, which the check puts in front.
        const char* message;
    };
    // In a merge patch null removes the key, so the last case leaves node 1 with no "next" at all.
    // That is allowed for node 1 by itself; the error is found at node 2, whose prev still names
    // node 1.
    const Case cases[] = {
        {"next is itself", R"({"next": 1})", "node 1: next is node 1 itself (a cycle of length one)"},
        {"prev is itself", R"({"prev": 1})", "node 1: prev is node 1 itself (a cycle of length one)"},
        {"link to itself", R"({"links": [1]})", "node 1: link is node 1 itself (a cycle of length one)"},
        {"next out of range", R"({"next": 7})", "node 1: next names node 7, which does not exist"},
        {"unknown mode", R"({"mode": "Both"})", "node 1: \"mode\" must be \"TwoWay\" or \"OneWay\""},
        {"no width", R"({"width": 0})", "node 1: \"width\" must be a number above 0"},
        {"id out of order", R"({"id": 5})", "node 1: \"id\" must be 1 (ids run 0, 1, 2, ... in file order)"},
        {"position not finite", R"({"position": [0, "x", 0]})", "node 1: \"position\" must be three finite numbers"},
        {"unknown key", R"({"speed": 50})", "node 1: unknown key 'speed'"},
        {"chains disagree", R"({"next": null})", "node 2: prev is node 1, but that node's next is not 2"},
    };
    for (const Case& c : cases) {
        Json doc = chain();
        // Keys not in the patch stay as they are, new ones such as "links" are added, and an array
        // such as "position" is replaced whole.
        doc["nodes"][1].merge_patch(Json::parse(c.patch));
        LaneGraph g;
        std::string err;
        EXPECT_FALSE(laneGraphFromJson(doc, "traffic/City_9.lanes.json", g, err)) << c.what;
        EXPECT_EQ(err, std::string("traffic/City_9.lanes.json: ") + c.message) << c.what;
    }
}

TEST(LaneGraph, AFileThatIsNotJsonIsRefusedByName) {
    const auto file = std::filesystem::temp_directory_path() / "citybus-lanes-test.json";
    // The temporary stream closes at the end of the statement, so the cut-off text is on disk
    // before it is read.
    std::ofstream(file) << "{\"city\": ";
    LaneGraph g;
    std::string err;
    EXPECT_FALSE(readLaneGraph(file, "traffic/City_9.lanes.json", g, err));
    // rfind from position 0 means "starts with"; the wording after that is left open.
    EXPECT_EQ(err.rfind("traffic/City_9.lanes.json: not valid JSON", 0), 0u) << err;
    std::filesystem::remove(file);
}

TEST(LaneGraph, RoadsMeetOnlyThroughLinks) {
    // Node 3 lies 40 m beside node 1 on a road of its own, with no prev, next or link. Being near
    // does not join it to the chain.
    Json doc = chain();
    doc["nodes"].push_back(Json::parse(
        R"({"id": 3, "road": "B", "position": [40, 0, 40], "prev": null, "next": null, "width": 3.5, "mode": "OneWay"})"));
    LaneGraph g;
    std::string err;
    ASSERT_TRUE(laneGraphFromJson(doc, "x", g, err)) << err;
    EXPECT_FALSE(laneGraphConnected(g));
    // A link in one direction, from 3 to 1, is enough: node 1 gets none back and the graph still
    // counts as connected.
    g.nodes[3].links.push_back(1);
    EXPECT_TRUE(laneGraphConnected(g));
}

TEST(SidewalkGraph, EdgesAreCheckedAndMakeTheGraphConnected) {
    const Json good = Json::parse(R"({"city": "City_9", "nodes": [[0, 0.1, 0], [4, 0.1, 0], [8, 0.1, 0]],
                                      "edges": [[0, 1], [1, 2]]})");
    SidewalkGraph g;
    std::string err;
    ASSERT_TRUE(sidewalkGraphFromJson(good, "w", g, err)) << err;
    EXPECT_TRUE(sidewalkGraphConnected(g));
    // Takes away edge 1-2, which leaves node 2 with no edge.
    g.edges.pop_back();
    EXPECT_FALSE(sidewalkGraphConnected(g));

    // An edge from a node to itself, one to node 3 where the ids end at 2, and one with a single
    // end. Each list holds one edge, so the error names edge 0.
    for (const char* edges : {R"([[0, 0]])", R"([[0, 3]])", R"([[0]])"}) {
        Json bad = good;
        bad["edges"] = Json::parse(edges);
        EXPECT_FALSE(sidewalkGraphFromJson(bad, "traffic/City_9.sidewalks.json", g, err)) << edges;
        EXPECT_EQ(err.rfind("traffic/City_9.sidewalks.json: edge 0: ", 0), 0u) << err;
    }
}

}  // namespace
}  // namespace cb::test
