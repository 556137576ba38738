#pragma once
// A baked navigation mesh: the Detour tiles of one scene, the settings they
// were built with and a fingerprint of the walkable geometry they came from.
// tools/nav_bake writes it; a NavMeshSurface field loads it by path.
//
// Files are checked in full before Detour sees a byte of them: Detour trusts
// its tile data completely, so a damaged file would otherwise read and write
// out of bounds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/nav/nav_mesh_builder.h"

namespace cb {

class NavMeshData final : public Asset {
public:
    static constexpr const char* kAssetKind = "navigation mesh";
    static constexpr std::uint32_t kFormatVersion = 2;
    // Larger files are refused unread.
    static constexpr std::uint64_t kMaxFileBytes = 256ull << 20;

    NavMeshBuildSettings settings;
    std::uint64_t fingerprint = 0;
    std::vector<NavTileData> tiles;

    std::vector<unsigned char> encode() const;
    // Null, with the reason, when the bytes are not a sound baked mesh.
    static std::shared_ptr<NavMeshData> decode(const unsigned char* bytes, std::size_t size, std::string& error);

    static std::shared_ptr<NavMeshData> readFile(const std::string& path, std::string& error);
    // Writes beside the target and renames, so a failed write leaves the old file.
    bool writeFile(const std::string& path, std::string& error) const;
};

// Checks one Detour tile: header, sizes and every index in it.
bool checkNavTile(const unsigned char* data, std::size_t size, int maxPolys, std::string& error);

// The loader behind `std::shared_ptr<NavMeshData>` fields: reads data/<path>.
std::shared_ptr<NavMeshData> loadNavMeshDataAsset(const std::string& path, std::string& error);

}  // namespace cb
