// Baked meshes: a scene loads its mesh from the baked file, a stale bake is
// reported, and a damaged or foreign file is refused with a clear error
// before Detour reads any of it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <recastnavigation/DetourNavMesh.h>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_mesh_system.h"
#include "tests/engine/nav/nav_fixture.h"

namespace cb::test {

namespace {

const char* kBakedGrid = "tests/data/resources/nav/nav_grid.navmesh";

// A file that cannot be opened gives an empty vector, not an error, so callers must check the
// size.
std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rounds up to a multiple of 4, as Detour pads the sections of a tile: 5 becomes 8 and 8 stays 8.
std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// Where things sit inside one Detour tile.
struct TileLayout {
    dtMeshHeader header;
    std::size_t polys, bvTree;
    // Offsets count from the start of the tile's bytes. The header comes first, then the vertices
    // at three 4-byte floats each, hence the 12, then the polygons. The search tree is located
    // from the end instead, which saves adding up the sections between but holds only while no
    // off-mesh connections follow it.
    explicit TileLayout(const NavTileData& t) {
        std::memcpy(&header, t.bytes.get(), sizeof header);
        polys = align4(sizeof(dtMeshHeader)) + align4(12 * static_cast<std::size_t>(header.vertCount));
        bvTree = static_cast<std::size_t>(t.size) - align4(sizeof(dtBVNode) * static_cast<std::size_t>(header.bvNodeCount));
    }
};

}  // namespace

class NavMeshDataTest : public NavTest {
protected:
    // Reads the file anew on each call, so a test may damage the result without affecting another.
    // On failure it records the error and returns null, which callers must still check before use.
    std::shared_ptr<NavMeshData> good() {
        std::string err;
        auto data = NavMeshData::readFile(repoPath(kBakedGrid), err);
        EXPECT_TRUE(data) << err;
        return data;
    }
};

TEST_F(NavMeshDataTest, BakedSceneUsesItsFileAndMatchesABuild) {
    ASSERT_TRUE(load("nav_baked"));
    EXPECT_FALSE(Log::contains("bake it again"));  // the committed file is current
    std::vector<Vec3> baked;
    ASSERT_TRUE(NavMesh::calculatePath(kSouthWest, kSouthEast, baked));

    // Loading a scene as Single drops the baked one, so the second query cannot be answered by the
    // baked mesh.
    ASSERT_TRUE(load("nav_empty", LoadSceneMode::Single));
    ASSERT_TRUE(load("nav_grid"));
    std::vector<Vec3> built;
    ASSERT_TRUE(NavMesh::calculatePath(kSouthWest, kSouthEast, built));
    // The counts must match before the loop, which indexes both paths with the same i.
    ASSERT_EQ(baked.size(), built.size());
    for (std::size_t i = 0; i < baked.size(); ++i) EXPECT_LT(glm::distance(baked[i], built[i]), 1e-4f) << i;
}

TEST_F(NavMeshDataTest, StaleBakeIsReportedAndStillUsed) {
    // The grid's file under a scene whose only road is elsewhere.
    ASSERT_TRUE(loadJson(R"({"objects": [
        {"name": "Surface", "components": [{"type": "NavMeshSurface", "navMeshData": "resources/nav/nav_grid.navmesh"}]},
        {"name": "Road", "position": [0, 0, -40], "components": [{"type": "NavMeshWalkable", "size": [10, 0.2, 10]}]}]})",
                         "Moved"));
    // The two samples tell the meshes apart. The file has road at kSouthWest, where this scene has
    // none, and nothing at z = -40, where this scene's only road lies. A mesh made from the scene
    // would give the opposite answers.
    EXPECT_TRUE(NavMesh::samplePosition(kSouthWest, 0.5f).has_value());
    EXPECT_FALSE(NavMesh::samplePosition({0, 0, -40}, 0.5f).has_value());
    EXPECT_TRUE(Log::contains("scene 'Moved': the baked navigation mesh 'resources/nav/nav_grid.navmesh' was made from "
                              "other walkable geometry or settings; bake it again with nav_bake",
                              LogLevel::Warning));
}

TEST_F(NavMeshDataTest, WrittenFileReadsBackTheSame) {
    auto data = good();
    ASSERT_TRUE(data);
    // Nothing here creates the folder "deep", so writeFile() has to make it.
    const std::string path = (tempDir() / "deep" / "copy.navmesh").string();
    std::string err;
    ASSERT_TRUE(data->writeFile(path, err)) << err;
    auto back = NavMeshData::readFile(path, err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(back->encode(), data->encode());
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    // A folder where the file should go: refused, nothing half-written.
    std::filesystem::create_directories(tempDir() / "taken.navmesh");
    EXPECT_FALSE(data->writeFile((tempDir() / "taken.navmesh").string(), err));
    EXPECT_NE(err.find("taken.navmesh"), std::string::npos) << err;
}

TEST_F(NavMeshDataTest, DamagedFilesAreRefused) {
    const std::vector<unsigned char> bytes = fileBytes(repoPath(kBakedGrid));
    // The cases cut the file to 40 bytes and write to byte 8 and to the middle, so a missing or
    // tiny file has to stop the test here.
    ASSERT_GT(bytes.size(), 200u);
    using Bytes = std::vector<unsigned char>;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* message;
    };
    // Byte 8 is the first after the eight letters of the mark and holds the format version. That
    // case leaves the stored checksum alone and still expects the version message, so the version
    // must be judged before any checksum covering it. The flipped byte keeps the length right,
    // which leaves only the checksum to notice it.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "no CBNAVMSH mark"},
        {"a JSON file", [](Bytes& b) { b.assign({'{', '"', 'a', '"', ':', '1', '}'}); }, "no CBNAVMSH mark"},
        {"cut inside the header", [](Bytes& b) { b.resize(40); }, "ends inside its header"},
        {"cut short", [](Bytes& b) { b.erase(b.end() - std::min<std::ptrdiff_t>(10, std::ssize(b)), b.end()); }, "its header says"},
        {"grown", [](Bytes& b) { b.push_back(0); }, "its header says"},
        {"a flipped byte", [](Bytes& b) { b[b.size() / 2] ^= 0x40; }, "checksum does not match"},
        {"a newer format", [](Bytes& b) { b[8] = 9; }, "format version 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages its own copy, so one case's damage never reaches the next.
        Bytes b = bytes;
        c.damage(b);
        std::string err;
        EXPECT_FALSE(NavMeshData::decode(b.data(), b.size(), err));
        // Matching the message shows that the intended check refused the file, and not some other
        // one that happened to fail first.
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST_F(NavMeshDataTest, TilesWithBadInsidesAreRefusedEvenWithAGoodChecksum) {
    // Damage made before the checksum is computed, as a buggy or hostile
    // writer would: only looking inside the tiles catches it.
    struct Case {
        const char* what;
        std::function<void(NavMeshData&)> damage;
        const char* message;
    };
    // The tile is raw bytes, so the struct is copied out, changed and copied back, which avoids
    // the alignment and aliasing trouble of a cast.
    auto header = [](NavTileData& t, const std::function<void(dtMeshHeader&)>& f) {
        dtMeshHeader h;
        std::memcpy(&h, t.bytes.get(), sizeof h);
        f(h);
        std::memcpy(t.bytes.get(), &h, sizeof h);
    };
    // Changes the first polygon of the tile, which is why the expected messages name polygon 0.
    auto poly = [](NavTileData& t, const std::function<void(dtPoly&)>& f) {
        TileLayout l(t);
        dtPoly p;
        std::memcpy(&p, t.bytes.get() + l.polys, sizeof p);
        f(p);
        std::memcpy(t.bytes.get() + l.polys, &p, sizeof p);
    };
    // Several values sit just past a Detour limit. Search tree boxes use 16-bit coordinates, so a
    // box 1e7 wide would need steps of about 150 units. A polygon has at most six corners, so
    // seven is one too many. In a neighbour entry the top bit marks a link to another tile, so
    // 0x7fff is the largest that still means a polygon in this one.
    const Case cases[] = {
        {"not a Detour tile", [&](NavMeshData& d) { header(d.tiles[0], [](dtMeshHeader& h) { h.magic = 0x12345678; }); },
         "no Detour tile header"},
        {"another Detour version", [&](NavMeshData& d) { header(d.tiles[0], [](dtMeshHeader& h) { h.version = 6; }); },
         "Detour version 6"},
        {"more polygons than bytes", [&](NavMeshData& d) { header(d.tiles[0], [](dtMeshHeader& h) { h.polyCount += 1; }); },
         "impossible counts"},
        {"a vertex count the bytes do not hold",
         [&](NavMeshData& d) { header(d.tiles[0], [](dtMeshHeader& h) { h.vertCount += 1; }); }, "its header says"},
        {"a box too big to quantize",
         [&](NavMeshData& d) { header(d.tiles[0], [](dtMeshHeader& h) { h.bmax[0] = h.bmin[0] + 1e7f; }); },
         "broken bounding box"},
        {"a polygon corner past the vertices",
         [&](NavMeshData& d) { poly(d.tiles[0], [](dtPoly& p) { p.verts[1] = 60000; }); }, "polygon 0 is broken"},
        {"a neighbour past the polygons",
         [&](NavMeshData& d) { poly(d.tiles[0], [](dtPoly& p) { p.neis[0] = 0x7fff; }); }, "polygon 0 is broken"},
        {"a seven-sided polygon", [&](NavMeshData& d) { poly(d.tiles[0], [](dtPoly& p) { p.vertCount = 7; }); },
         "polygon 0 is broken"},
        {"a vertex that is not a number",
         [&](NavMeshData& d) {
             // The vertices start right after the padded header, so this overwrites the x of the
             // first one.
             const float nan = NAN;
             std::memcpy(d.tiles[0].bytes.get() + align4(sizeof(dtMeshHeader)), &nan, sizeof nan);
         },
         "not a finite point"},
        {"a search tree jumping out of itself",
         [&](NavMeshData& d) {
             TileLayout l(d.tiles[0]);
             dtBVNode n;
             std::memcpy(&n, d.tiles[0].bytes.get() + l.bvTree, sizeof n);
             // A negative index in a Detour tree node tells the search how many nodes to skip.
             // With 8 nodes this gives -13, so a search leaving the root would land 13 nodes on,
             // beyond the end.
             n.i = -(l.header.bvNodeCount + 5);
             std::memcpy(d.tiles[0].bytes.get() + l.bvTree, &n, sizeof n);
         },
         "broken search tree"},
        {"a tile filed under other coordinates", [](NavMeshData& d) { d.tiles[0].coord.x += 3; }, "is filed as"},
        {"the same tile twice",
         [](NavMeshData& d) {
             NavTileData copy;
             copy.coord = d.tiles[0].coord;
             copy.size = d.tiles[0].size;
             copy.polygons = d.tiles[0].polygons;
             // The copy gets a buffer of its own, so that the two tiles do not both own, and later
             // free, the same memory.
             copy.bytes.reset(new unsigned char[static_cast<std::size_t>(copy.size)]);
             std::memcpy(copy.bytes.get(), d.tiles[0].bytes.get(), static_cast<std::size_t>(copy.size));
             d.tiles.push_back(std::move(copy));
         },
         "appears twice"},
        {"broken settings", [](NavMeshData& d) { d.settings.cellSize = -1; }, "build settings are broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = good();
        // The damage functions reach straight for tiles[0], so a mesh without tiles must stop the
        // test first.
        ASSERT_TRUE(data && !data->tiles.empty());
        c.damage(*data);
        const std::vector<unsigned char> b = data->encode();
        std::string err;
        EXPECT_FALSE(NavMeshData::decode(b.data(), b.size(), err));
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST_F(NavMeshDataTest, SceneNamingABadFileDoesNotLoad) {
    struct Case {
        const char* path;
        const char* message;
    };
    // One file exists but holds something else, one path is well formed but leads nowhere, and one
    // climbs out of the data folder.
    const Case cases[] = {
        {"audio/tone_half_second.ogg", "not a baked navigation mesh"},
        {"resources/nav/missing.navmesh", "cannot be loaded"},
        {"../secrets.navmesh", "not a plain path inside the data folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string err;
        Scene* s = loadJson(std::string(R"({"objects": [{"name": "Surface", "components": [{"type": "NavMeshSurface", "navMeshData": ")") +
                                c.path + R"("}]}]})",
                            "Broken", &err);
        EXPECT_FALSE(s);
        // The error has to lead from object to component to field, so that whoever edits the scene
        // can find the entry.
        EXPECT_NE(err.find("object 'Surface': component 'NavMeshSurface': field 'navMeshData'"), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // The scene from SetUp has no mesh, so this holds only if none of the refused loads left one
    // behind.
    EXPECT_FALSE(NavMesh::hasMesh());
}

}  // namespace cb::test
