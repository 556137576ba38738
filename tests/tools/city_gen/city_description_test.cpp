// City descriptions: what the generator refuses, and that its output depends
// on the description alone.
#include "tools/city_gen/city_description.h"

#include <gtest/gtest.h>

#include "tools/city_gen/city_layout.h"

namespace cb::citygen {
namespace {

// A 400 m city: a cross of two roads, a one-way spur, a park with a pond,
// a river with a bridge, a route with a turn, a toll plaza and coins.
Json small() {
    // Size 400 puts the edges at -200 and 200, so Main and Cross run from edge to edge, and Spur
    // goes from Cross to the north edge. Main alone crosses the river, since Cross lies at z 0 and
    // Spur starts there. The tests below take their expected positions and counts from these
    // numbers.
    return Json::parse(R"({
      "city": "City_9", "seed": 7, "size": 400,
      "roads": [
        {"name": "Main", "from": [0, -200], "to": [0, 200]},
        {"name": "Cross", "from": [-200, 0], "to": [200, 0]},
        {"name": "Spur", "from": [100, 0], "to": [100, 200], "oneWay": true}],
      "districts": [{"name": "All", "area": [-200, -200, 200, 200], "heights": [10, 30], "lot": 30}],
      "parks": [{"name": "Green", "area": [-200, 0, 0, 200]}],
      "water": [{"name": "Pond", "area": [-150, 50, -100, 100]},
                {"name": "River", "area": [-200, -120, 200, -90], "bridged": true}],
      "areas": [{"name": "Middle", "area": [-50, -50, 50, 50]}],
      "routes": [{"name": "R", "via": [[0, -200], [0, 0], [-200, 0]]}],
      "tollPlaza": {"road": "Main", "at": [0, 150]},
      "coins": {"count": 5, "skipRoads": ["Spur"]}})");
}

// Returns the message of a description that has to fail; one that is accepted fails the test here.
// The file name is only passed on for the message, nothing is read from disk.
std::string refusal(const Json& doc) {
    CityDescription d;
    std::string err;
    EXPECT_FALSE(cityDescriptionFromJson(doc, "cities/City_9.json", d, err));
    return err;
}

TEST(CityDescription, BadDescriptionsAreRefusedNamingTheFileAndTheFault) {
    struct Case {
        const char* what;
        const char* patch;  // JSON merge patch on the small city
        const char* message;
    };
    // A merge patch replaces arrays whole but merges objects key by key. A patch of "roads"
    // therefore has to list all the roads it wants, and one of "coins" keeps the keys it leaves
    // out. Some road patches also drop Cross or Spur, which the route and the coins still name, so
    // these cases need the road's own fault to be reported first.
    const Case cases[] = {
        {"dangling road", R"({"roads": [{"name": "Main", "from": [0, -200], "to": [0, 200]},
                                        {"name": "Cross", "from": [-200, 0], "to": [200, 0]},
                                        {"name": "Spur", "from": [100, 0], "to": [100, 120]}]})",
         "road 'Spur': its end at (100, 120) meets no other road and is not at the city's edge (a dangling road)"},
        {"diagonal road", R"({"roads": [{"name": "Main", "from": [0, -200], "to": [0, 200]},
                                        {"name": "Cross", "from": [-200, -200], "to": [200, 200]}]})",
         "road 'Cross': roads run east-west or north-south; from and to must share x or z"},
        {"roads side by side", R"({"roads": [{"name": "Main", "from": [0, -200], "to": [0, 200]},
                                             {"name": "Twin", "from": [10, -200], "to": [10, 200]}]})",
         "road 'Main' and road 'Twin' run side by side and overlap"},
        {"pond over a road", R"({"water": [{"name": "Pond", "area": [-10, 50, 10, 100]}]})",
         "water 'Pond' lies across road 'Main' (give it \"bridged\": true to make it a river)"},
        {"road along a river", R"({"water": [{"name": "River", "area": [-200, -20, 200, 20], "bridged": true}]})",
         "road 'Cross' runs along the river 'River' instead of crossing it"},
        {"route off the roads", R"({"routes": [{"name": "R", "via": [[0, -200], [50, -200]]}]})",
         "route 'R': from (0, -200) to (50, -200) is not along one road"},
        {"toll plaza off its road", R"({"tollPlaza": {"road": "Main", "at": [5, 150]}})",
         "'tollPlaza.at': (5, 150) is not on the centre line of road 'Main'"},
        {"unknown road for coins", R"({"coins": {"count": 3, "skipRoads": ["Nowhere"]}})",
         "'coins.skipRoads': no road is named 'Nowhere'"},
        {"road off the map", R"({"roads": [{"name": "Main", "from": [0, -300], "to": [0, 200]}]})",
         "'roads[0].from[1]': must lie between -200 and 200"},
        {"unknown key", R"({"bridges": 3})", "'bridges': unknown key"},
        {"empty area", R"({"parks": [{"name": "Green", "area": [0, 0, 0, 10]}]})",
         "'parks[0].area': needs x0 < x1 and z0 < z1"},
    };
    for (const Case& c : cases) {
        Json doc = small();
        doc.merge_patch(Json::parse(c.patch));
        // The whole message is compared, so the wording, the numbers and the file name in front
        // are all fixed by the table.
        EXPECT_EQ(refusal(doc), std::string("cities/City_9.json: ") + c.message) << c.what;
    }
}

TEST(CityDescription, AMissingFileIsNamed) {
    CityDescription d;
    std::string err;
    EXPECT_FALSE(readCityDescription("/nonexistent/City_9.json", "cities/City_9.json", d, err));
    // rfind with start 0 can only match at the very beginning, so this asks that the message
    // starts with the given name and not with the path that was tried.
    EXPECT_EQ(err.rfind("cities/City_9.json", 0), 0u) << err;
}

TEST(CityLayout, TheSameDescriptionGivesTheSameCityAndTheSeedVariesIt) {
    CityDescription d;
    std::string err;
    ASSERT_TRUE(cityDescriptionFromJson(small(), "cities/City_9.json", d, err)) << err;
    const CityLayout a = generateCity(d), b = generateCity(d);
    // The layouts are compared as JSON text, so a difference in order shows up as well as one in
    // value.
    EXPECT_EQ(a.scene.dump(), b.scene.dump());
    EXPECT_EQ(laneGraphToJson(a.lanes), laneGraphToJson(b.lanes));
    EXPECT_EQ(sidewalkGraphToJson(a.sidewalks), sidewalkGraphToJson(b.sidewalks));
    // Only the seed changes, so whatever differs from the first city comes from it: the scene must
    // differ, the lanes must not.
    d.seed = 8;
    const CityLayout c = generateCity(d);
    EXPECT_NE(a.scene.dump(), c.scene.dump());
    EXPECT_EQ(laneGraphToJson(a.lanes), laneGraphToJson(c.lanes));  // roads come from the description only
}

// Finds the object at a slash path under the city's root.
const Json* child(const Json& scene, const std::string& path) {
    // Goes down one name at a time. For "Zones/TollPlaza" the first slash is at 5, so "Zones" is
    // looked up and start becomes 6; no slash follows, so end is the length, 15, and start becomes
    // 16, which ends the loop. A name that is not found gives null, and of several children with
    // the same name the last one counts. The pointer leads into the scene, so it holds only while
    // that exists unchanged.
    const Json* at = &scene["objects"][0];
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        const Json* next = nullptr;
        if (at->contains("children"))
            for (const Json& c : at->at("children"))
                if (c["name"] == name) next = &c;
        if (!next) return nullptr;
        at = next;
        start = end + 1;
    }
    return at;
}

TEST(CityLayout, TheDescriptionsFeaturesBecomeTaggedZones) {
    CityDescription d;
    std::string err;
    ASSERT_TRUE(cityDescriptionFromJson(small(), "cities/City_9.json", d, err)) << err;
    const CityLayout city = generateCity(d);
    // Going north on Main and turning west onto Cross is a left turn: the
    // hint sits 35 m before the junction, on the northbound half.
    const Json* hint = child(city.scene, "Zones/Hint_R_1");
    ASSERT_TRUE(hint);
    EXPECT_EQ((*hint)["tag"], "turnleft");
    // North is +z and east is +x. The junction is at z 0, so 35 m before it is z -35, and x 3.5 is
    // to the right of Main's centre line for a bus going north.
    EXPECT_EQ((*hint)["position"], Json::parse("[3.5, 1, -35]"));
    const Json* toll = child(city.scene, "Zones/TollPlaza");
    ASSERT_TRUE(toll);
    EXPECT_EQ((*toll)["tag"], "toolplaza");
    EXPECT_EQ((*toll)["children"][0]["name"], "Barrier");
    // The river is cut where Main crosses it (road and both sidewalks, with
    // the railings): two water zones and one bridge.
    EXPECT_TRUE(child(city.scene, "Water/River_0") && child(city.scene, "Water/River_1"));
    // Each crossing adds one cut, and Main's is the only one, so there must be no third zone.
    EXPECT_FALSE(child(city.scene, "Water/River_2"));
    EXPECT_TRUE(child(city.scene, "Bridges/River_Main"));
    EXPECT_EQ((*child(city.scene, "Water/River_0"))["tag"], "Water");
    const Json* area = child(city.scene, "Zones/Area_Middle");
    ASSERT_TRUE(area);
    EXPECT_EQ((*area)["tag"], "AreaTrigger");
    // The area's first child has to start out inactive.
    EXPECT_EQ((*area)["children"][0]["active"], false);
    int coins = 0;
    // Each comparison adds 0 or 1; zones without a tag fall back to an empty one and add nothing.
    // The total has to match the "count" of 5 in the description.
    for (const Json& z : child(city.scene, "Zones")->at("children")) coins += z.value("tag", "") == "Coins";
    EXPECT_EQ(coins, 5);
    // The one-way spur is driven north, so its chain runs that way.
    for (const LaneNode& n : city.lanes.nodes)
        if (n.road == "Spur") {
            EXPECT_EQ(n.mode, "OneWay");
            // A negative next marks the end of a chain and must not be used as an index. Spur runs
            // from z 0 to z 200, so each following node has to lie at a greater z.
            if (n.next >= 0) {
                EXPECT_GT(city.lanes.nodes[static_cast<std::size_t>(n.next)].position.z, n.position.z);
            }
        }
    EXPECT_TRUE(laneGraphConnected(city.lanes));
    EXPECT_TRUE(sidewalkGraphConnected(city.sidewalks));
}

}  // namespace
}  // namespace cb::citygen
