// The navigation build settings: one reflected list that a surface's data,
// the baked file's header and the bake fingerprint all follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_bake.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_mesh_surface.h"
#include "tests/engine/nav/nav_fixture.h"

namespace cb::test {
namespace {

// A valid value other than the default for every setting, as scene data gives it.
const std::map<std::string, std::string> kOther = {
    {"agentRadius", "0.6"},   {"agentHeight", "1.8"},    {"agentMaxClimb", "0.3"},  {"agentMaxSlope", "40"},
    {"cellSize", "0.3"},      {"cellHeight", "0.2"},     {"tileCells", "256"},      {"edgeMaxLength", "12"},
    {"edgeMaxError", "1.1"},  {"minRegionCells", "4"},   {"workerThreads", "2"},
};

// Runs fields() with a visitor that keeps names only, so they come out in visiting order. The
// tests below rely on that order: name i labels word i of navSettingWords().
std::vector<std::string> settingNames() {
    struct Names : FieldVisitor {
        std::vector<std::string> out;
        void value(const char* name, ValueKind, void*) override { out.emplace_back(name); }
    } v;
    NavMeshBuildSettings s;
    s.fields(v);
    return v.out;
}

}  // namespace

class NavSettingsTest : public NavTest {};

TEST_F(NavSettingsTest, TheListHoldsEveryMemberOnce) {
    const std::vector<std::string> names = settingNames();
    // Every member is a 4-byte float or int: a member left out of fields() leaves the sizes unequal.
    EXPECT_EQ(sizeof(NavMeshBuildSettings), 4 * names.size());
    EXPECT_EQ(navSettingWords(NavMeshBuildSettings{}).size(), names.size());
    // The map iterates in key order, so known is sorted as built, while names follow fields() and
    // need sorting. A missing, extra or repeated name makes the two lists differ.
    std::vector<std::string> known;
    for (const auto& [name, value] : kOther) known.push_back(name);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, known) << "kOther names a value for every setting";
}

// Follows each value through two trips: from scene JSON into the surface's settings, then through
// encode() and decode() of a baked file.
TEST_F(NavSettingsTest, EverySettingComesFromTheSurfacesDataAndSurvivesTheBakedFile) {
    std::string comps = R"({"type": "NavMeshSurface")";
    // Values go in without quotes so that JSON reads them as numbers, for example "cellSize": 0.3.
    for (const auto& [name, value] : kOther) comps += ", \"" + name + "\": " + value;
    comps += "}";
    Scene* s = loadJson(R"({"objects": [{"name": "Surface", "components": [)" + comps +
                            R"(]}, {"name": "Road", "components": [{"type": "NavMeshWalkable", "size": [20, 0.2, 20]}]}]})",
                        "AllSettings");
    ASSERT_TRUE(s);
    const auto* surface = engine().findByPath("Surface")->getComponent<NavMeshSurface>();
    ASSERT_TRUE(surface);
    const std::vector<std::uint32_t> given = navSettingWords(surface->settings());
    const std::vector<std::uint32_t> defaults = navSettingWords(NavMeshBuildSettings{});
    const std::vector<std::string> names = settingNames();
    // A setting the loader ignored would keep its default word. This works only while each entry
    // of kOther differs from the default.
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_NE(given[i], defaults[i]) << names[i] << " was not read";
    EXPECT_TRUE(surface->settings().check().empty()) << surface->settings().check();

    // No tiles are added, since only the settings are compared; decode() has to accept a mesh
    // without any.
    NavMeshData data;
    data.settings = surface->settings();
    const std::vector<unsigned char> bytes = data.encode();
    std::string err;
    auto back = NavMeshData::decode(bytes.data(), bytes.size(), err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(navSettingWords(back->settings), given) << "the header holds every setting";
}

TEST_F(NavSettingsTest, TheFingerprintMovesWithEverySetting) {
    NavGeometry g;
    // One flat triangle with corners (0, 0, 0), (0, 0, 10) and (10, 0, 0), three floats to a
    // corner. It stays the same throughout, so only the settings can move the fingerprint.
    g.vertices = {0, 0, 0, 0, 0, 10, 10, 0, 0};
    g.triangles = {0, 1, 2};
    const NavMeshBuildSettings base;
    const std::uint64_t before = navFingerprint(base, g);
    const std::vector<std::string> names = settingNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::vector<std::uint32_t> words = navSettingWords(base);
        // Flips the lowest bit of one word, the smallest change it can have. The words are taken
        // from base again each round, so a different fingerprint is due to setting i alone.
        words[i] ^= 1u;
        NavMeshBuildSettings changed;
        ASSERT_TRUE(setNavSettingWords(changed, words));
        EXPECT_NE(navFingerprint(changed, g), before) << names[i];
    }
}

}  // namespace cb::test
