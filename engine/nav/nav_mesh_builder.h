#pragma once
// Turns walkable triangles into Detour tiles with Recast. Plain data in, plain
// data out, no engine state: the navigation system, the bench and the tests
// all build through here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace cb {

// One agent shape and one voxel resolution for the whole mesh. Every setting
// is a float or an int, and fields() is their one list: a surface's data, the
// baked file's header and the bake fingerprint all walk it.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.25f;       // metres, horizontal voxel size
    float cellHeight = 0.1f;      // metres, vertical voxel size
    // Big tiles and unsplit edges keep polygons few, which is what makes a
    // cross-city path search cheap enough to repeat every frame.
    int tileCells = 512;          // voxels along a tile side
    float edgeMaxLength = 0.0f;   // metres; 0: edges are not split
    float edgeMaxError = 1.3f;    // voxels
    int minRegionCells = 8;       // islands smaller than this squared are dropped
    int workerThreads = 0;        // 0: one per core

    void fields(FieldVisitor& f);

    float tileSize() const { return cellSize * static_cast<float>(tileCells); }
    // Empty when the settings can be built with; otherwise what is wrong.
    std::string check() const;
};

// The settings as 4-byte words, in the order of fields(); and back (false
// when `words` does not hold one per setting).
std::vector<std::uint32_t> navSettingWords(const NavMeshBuildSettings& s);
bool setNavSettingWords(NavMeshBuildSettings& s, const std::vector<std::uint32_t>& words);
// The same without allocating: `words` has room for navSettingCount().
std::size_t navSettingCount();
void navSettingsFrom(NavMeshBuildSettings& s, const std::uint32_t* words);

// World-space triangles to walk on; upward faces are counter-clockwise seen
// from above (Recast's convention).
struct NavGeometry {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle
    std::size_t triangleCount() const { return triangles.size() / 3; }
};

struct NavTileCoord {
    int x = 0;
    int z = 0;
    bool operator==(const NavTileCoord&) const = default;
    std::uint64_t key() const {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
    }
};

// Detour tile data. Detour writes links into it in place, so its address
// must not change while it is part of a mesh.
struct NavTileData {
    NavTileCoord coord;
    std::unique_ptr<unsigned char[]> bytes;
    int size = 0;
    int polygons = 0;
};

// Polygons per tile and tiles per mesh: together they must leave Detour 10
// bits of a 32-bit polygon reference for its salt.
inline constexpr int kNavMaxTiles = 1024;
inline constexpr int kNavMaxPolysPerTile = 4096;
inline constexpr unsigned short kNavWalkFlag = 1;

class NavMeshBuilder {
public:
    // The tiles whose area (with the border Recast needs) the geometry touches.
    static std::vector<NavTileCoord> tilesTouched(const NavMeshBuildSettings& s, const NavGeometry& g);

    // Builds the listed tiles, on worker threads that touch nothing but their
    // own tile. Tiles with nothing walkable produce no entry. On failure
    // returns false with the reason and leaves `out` as it was.
    static bool buildTiles(const NavMeshBuildSettings& s, const NavGeometry& g,
                           const std::vector<NavTileCoord>& tiles, std::vector<NavTileData>& out,
                           std::string& error);
};

}  // namespace cb
