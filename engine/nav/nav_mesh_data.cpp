/*
 * Stores a navigation mesh as one binary file and reads it back. Encoding writes a header with
 * versions, settings, fingerprint, payload size and checksum, followed by the tiles; decoding
 * reads the same fields in the same order, so the two must change together. Decoding works from
 * the outside in and stops at the first mismatch, and each tile's inner structure is checked
 * before it is copied into the result. Files are written under a temporary name and renamed into
 * place. Loading by path or from the data folder shares one size-limited reader and the same
 * decoder.
 */
#include "engine/nav/nav_mesh_data.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <recastnavigation/DetourNavMesh.h>

#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace cb {

namespace {

// Numbers are written as they lie in memory, so a machine of the other byte order would produce
// and expect swapped values.
static_assert(std::endian::native == std::endian::little, "baked navigation meshes are little-endian");

// Eight characters with no terminator, so sizeof gives exactly the bytes that are stored and
// compared.
constexpr char kMagic[8] = {'C', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};

// Mixes in one byte at a time, so the order of bytes matters as well as their values. Both
// constants belong to the file format: with others, existing files would fail their checksum.
std::uint64_t fnv1a(const unsigned char* p, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// Appends to a vector owned by the caller, which must outlive the writer. put() stores a value's
// raw bytes, so it suits plain numbers only.
class Writer {
public:
    explicit Writer(std::vector<unsigned char>& out) : out_(out) {}
    template <class T>
    void put(T v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        out_.insert(out_.end(), p, p + sizeof v);
    }
    void bytes(const unsigned char* p, std::size_t n) { out_.insert(out_.end(), p, p + n); }
    // Pads by the buffer's total length, not by the last item's.
    void pad4() { out_.resize(align4(out_.size()), 0); }

private:
    std::vector<unsigned char>& out_;
};

// Reads forward through bytes it does not own. pos_ never passes n_, so `n_ - pos_` cannot wrap,
// and a read that does not fit returns false without moving.
class Reader {
public:
    Reader(const unsigned char* p, std::size_t n) : p_(p), n_(n) {}
    template <class T>
    bool get(T& v) {
        if (n_ - pos_ < sizeof v) return false;
        std::memcpy(&v, p_ + pos_, sizeof v);
        pos_ += sizeof v;
        return true;
    }
    bool skip(std::size_t n) {
        // Compares with what is left instead of adding to pos_, since a huge `n` could overflow
        // the sum.
        if (n_ - pos_ < n) return false;
        pos_ += n;
        return true;
    }
    std::size_t pos() const { return pos_; }
    std::size_t left() const { return n_ - pos_; }
    const unsigned char* here() const { return p_ + pos_; }

private:
    const unsigned char* p_;
    std::size_t n_;
    std::size_t pos_ = 0;
};

// The settings in the order of their reflected list, after their count.
void putSettings(Writer& w, const NavMeshBuildSettings& s) {
    const std::vector<std::uint32_t> words = navSettingWords(s);
    // The count goes first so that a reader with a different list of settings can tell before it
    // reads any of them.
    w.put(static_cast<std::uint32_t>(words.size()));
    for (std::uint32_t v : words) w.put(v);
}

// Short means the bytes ran out; OtherList means the count is not the one this build has. decode
// words its error differently for each.
enum class SettingsRead { Ok, Short, OtherList };
// `s` is changed only when the result is Ok.
SettingsRead getSettings(Reader& r, NavMeshBuildSettings& s) {
    std::uint32_t count = 0;
    if (!r.get(count)) return SettingsRead::Short;
    if (count != navSettingCount()) return SettingsRead::OtherList;
    constexpr std::size_t kRoom = 64;  // far more settings than there are
    std::uint32_t words[kRoom];
    // Guards the fixed array. If the settings ever outgrow kRoom, files would be refused here
    // until it is raised.
    if (count > kRoom) return SettingsRead::OtherList;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!r.get(words[i])) return SettingsRead::Short;
    navSettingsFrom(s, words);
    return SettingsRead::Ok;
}

// Copies each float out, because `p` points into raw bytes that need not be aligned for one.
bool finiteFloats(const unsigned char* p, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        float f;
        std::memcpy(&f, p + i * sizeof f, sizeof f);
        if (!std::isfinite(f)) return false;
    }
    return true;
}

}  // namespace

// Checks a tile before Detour gets it, as Detour follows the counts and indices inside without
// testing them. The order matters: header, then counts, then total size, and only then the arrays
// those counts describe.
bool checkNavTile(const unsigned char* data, std::size_t size, int maxPolys, std::string& error) {
    dtMeshHeader h;
    if (size < sizeof h) {
        error = cat("tile data of ", size, " bytes is shorter than its header");
        return false;
    }
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC) {
        error = "tile data has no Detour tile header";
        return false;
    }
    if (h.version != DT_NAVMESH_VERSION) {
        error = cat("tile data is Detour version ", h.version, ", this build reads ", DT_NAVMESH_VERSION);
        return false;
    }
    // Admits the shape buildTile makes: layer 0, no off-mesh connections and one detail mesh per
    // polygon. The limits also keep negative or huge counts out of the size sums below; 4096
    // polygons, for example, allow at most 4096 * 6 * 4 = 98304 links.
    if (h.layer != 0 || h.offMeshConCount != 0 || h.polyCount < 1 || h.polyCount > maxPolys ||
        h.offMeshBase != h.polyCount || h.vertCount < 3 || h.vertCount >= 0xffff || h.maxLinkCount < 0 ||
        h.maxLinkCount > h.polyCount * DT_VERTS_PER_POLYGON * 4 || h.detailMeshCount != h.polyCount ||
        h.detailVertCount < 0 || h.detailVertCount > (1 << 22) || h.detailTriCount < 0 ||
        h.detailTriCount > (1 << 22) || h.bvNodeCount < 0 || h.bvNodeCount > h.polyCount * 2) {
        error = cat("tile (", h.x, ", ", h.y, ") has impossible counts");
        return false;
    }
    // The nine floats lie side by side in Detour's header: walkable height, radius and climb, then
    // the lower and upper corners of the box.
    if (!finiteFloats(reinterpret_cast<const unsigned char*>(&h.walkableHeight), 9) || !std::isfinite(h.bvQuantFactor) ||
        h.bvQuantFactor <= 0) {
        error = cat("tile (", h.x, ", ", h.y, ") has a broken header");
        return false;
    }
    // Detour squeezes positions inside the tile's box into 16 bits by this factor.
    for (int k = 0; k < 3; ++k)
        if (!(h.bmin[k] <= h.bmax[k]) || h.bvQuantFactor * (h.bmax[k] - h.bmin[k]) > 65535.0f) {
            error = cat("tile (", h.x, ", ", h.y, ") has a broken bounding box");
            return false;
        }

    // The layout Detour assumes when it adds a tile.
    const std::size_t headerSize = align4(sizeof(dtMeshHeader));
    const std::size_t vertsSize = align4(sizeof(float) * 3 * static_cast<std::size_t>(h.vertCount));
    const std::size_t polysSize = align4(sizeof(dtPoly) * static_cast<std::size_t>(h.polyCount));
    const std::size_t linksSize = align4(sizeof(dtLink) * static_cast<std::size_t>(h.maxLinkCount));
    const std::size_t detailMeshesSize = align4(sizeof(dtPolyDetail) * static_cast<std::size_t>(h.detailMeshCount));
    const std::size_t detailVertsSize = align4(sizeof(float) * 3 * static_cast<std::size_t>(h.detailVertCount));
    const std::size_t detailTrisSize = align4(4 * static_cast<std::size_t>(h.detailTriCount));
    const std::size_t bvSize = align4(sizeof(dtBVNode) * static_cast<std::size_t>(h.bvNodeCount));
    const std::size_t expected =
        headerSize + vertsSize + polysSize + linksSize + detailMeshesSize + detailVertsSize + detailTrisSize + bvSize;
    // Has to match exactly. From here on, the arrays found through these sizes lie inside `data`.
    if (expected != size) {
        error = cat("tile (", h.x, ", ", h.y, ") is ", size, " bytes, its header says ", expected);
        return false;
    }

    const unsigned char* verts = data + headerSize;
    const unsigned char* polys = verts + vertsSize;
    // Steps over the link space without checking it, since Detour fills it in when the tile is
    // added to a mesh.
    const unsigned char* detailMeshes = polys + polysSize + linksSize;
    const unsigned char* detailVerts = detailMeshes + detailMeshesSize;
    const unsigned char* detailTris = detailVerts + detailVertsSize;
    const unsigned char* bv = detailTris + detailTrisSize;

    if (!finiteFloats(verts, 3 * static_cast<std::size_t>(h.vertCount)) ||
        !finiteFloats(detailVerts, 3 * static_cast<std::size_t>(h.detailVertCount))) {
        error = cat("tile (", h.x, ", ", h.y, ") has a vertex that is not a finite point");
        return false;
    }
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly p;
        std::memcpy(&p, polys + sizeof p * static_cast<std::size_t>(i), sizeof p);
        // The vertex count is tested first because it bounds the loop over the polygon's
        // fixed-size arrays.
        bool ok = p.getType() == DT_POLYTYPE_GROUND && p.vertCount >= 3 && p.vertCount <= DT_VERTS_PER_POLYGON;
        for (int j = 0; ok && j < p.vertCount; ++j) {
            ok = p.verts[j] < h.vertCount;
            // 0 means no neighbour, and a value with DT_EXT_LINK marks an edge on the tile's
            // border. Others are a polygon index plus one, so polyCount itself is still valid.
            const unsigned short nei = p.neis[j];
            if (ok && nei != 0 && !(nei & DT_EXT_LINK)) ok = nei <= h.polyCount;
        }
        dtPolyDetail d;
        std::memcpy(&d, detailMeshes + sizeof d * static_cast<std::size_t>(i), sizeof d);
        // Added in 64 bits: a base of 0xffffffff plus a count of 2 would wrap to 1 in 32 bits and
        // pass.
        ok = ok && static_cast<std::uint64_t>(d.vertBase) + d.vertCount <= static_cast<std::uint64_t>(h.detailVertCount) &&
             static_cast<std::uint64_t>(d.triBase) + d.triCount <= static_cast<std::uint64_t>(h.detailTriCount) &&
             d.triCount >= 1;
        for (unsigned t = 0; ok && t < d.triCount; ++t) {
            // Four bytes per triangle, three corners and a flag byte. Corners number the polygon's
            // own vertices first and then its detail vertices, so 4 and 2 of them allow 0 to 5.
            const unsigned char* tri = detailTris + 4 * (static_cast<std::size_t>(d.triBase) + t);
            for (int k = 0; k < 3; ++k) ok = ok && tri[k] < p.vertCount + d.vertCount;
        }
        if (!ok) {
            error = cat("tile (", h.x, ", ", h.y, ") polygon ", i, " is broken");
            return false;
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n;
        std::memcpy(&n, bv + sizeof n * static_cast<std::size_t>(i), sizeof n);
        // Leaves name a polygon; inner nodes skip ahead by -i, which must stay in the tree.
        const bool ok = n.i >= 0 ? n.i < h.polyCount : n.i >= -(h.bvNodeCount - i);
        if (!ok) {
            error = cat("tile (", h.x, ", ", h.y, ") has a broken search tree");
            return false;
        }
    }
    return true;
}

// Builds the payload first, because the header in front of it carries its size and checksum.
std::vector<unsigned char> NavMeshData::encode() const {
    std::vector<unsigned char> payload;
    Writer p(payload);
    for (const NavTileData& t : tiles) {
        p.put(static_cast<std::int32_t>(t.coord.x));
        p.put(static_cast<std::int32_t>(t.coord.z));
        // The size without padding; decode works out the padding again. A tile of 1001 bytes would
        // be followed by 3 zero bytes.
        p.put(static_cast<std::uint32_t>(t.size));
        p.put(static_cast<std::uint32_t>(t.polygons));
        p.bytes(t.bytes.get(), static_cast<std::size_t>(t.size));
        p.pad4();
    }
    std::vector<unsigned char> out(kMagic, kMagic + sizeof kMagic);
    out.reserve(128 + payload.size());
    Writer w(out);
    w.put(kFormatVersion);
    w.put(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    putSettings(w, settings);
    w.put(fingerprint);
    w.put(static_cast<std::uint32_t>(tiles.size()));
    // A spare word that decode reads and ignores; it still takes its place in the layout.
    w.put(std::uint32_t{0});
    w.put(static_cast<std::uint64_t>(payload.size()));
    // Covers the payload only. Header fields are checked one by one in decode.
    w.put(fnv1a(payload.data(), payload.size()));
    w.bytes(payload.data(), payload.size());
    return out;
}

// Returns null with a reason in `error` at the first problem. The result holds copies, so `bytes`
// may be released afterwards.
std::shared_ptr<NavMeshData> NavMeshData::decode(const unsigned char* bytes, std::size_t size, std::string& error) {
    Reader r(bytes, size);
    if (size < sizeof kMagic || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
        error = "not a baked navigation mesh (no CBNAVMSH mark)";
        return nullptr;
    }
    r.skip(sizeof kMagic);
    auto data = std::make_shared<NavMeshData>();
    std::uint32_t version = 0, detourVersion = 0, tileCount = 0, reserved = 0;
    std::uint64_t payloadSize = 0, checksum = 0;
    if (!r.get(version) || !r.get(detourVersion)) {
        error = "the file ends inside its header";
        return nullptr;
    }
    // Checked before the settings are read, since the layout that follows depends on the version.
    if (version != kFormatVersion || detourVersion != static_cast<std::uint32_t>(DT_NAVMESH_VERSION)) {
        error = cat("format version ", version, " (Detour ", detourVersion, "), this build reads ", kFormatVersion,
                    " (Detour ", DT_NAVMESH_VERSION, "); bake it again");
        return nullptr;
    }
    const SettingsRead settings = getSettings(r, data->settings);
    if (settings == SettingsRead::OtherList) {
        error = cat("its header does not hold the ", navSettingCount(),
                    " build settings this build has; bake it again");
        return nullptr;
    }
    if (settings != SettingsRead::Ok || !r.get(data->fingerprint) || !r.get(tileCount) || !r.get(reserved) ||
        !r.get(payloadSize) || !r.get(checksum)) {
        error = "the file ends inside its header";
        return nullptr;
    }
    if (std::string bad = data->settings.check(); !bad.empty()) {
        error = "its build settings are broken: " + bad;
        return nullptr;
    }
    // Must be equal, so both a cut-off file and one with bytes added at the end are refused.
    if (payloadSize != r.left()) {
        error = cat("the file is ", size, " bytes, its header says ", r.pos() + payloadSize);
        return nullptr;
    }
    // Finds damage before the tiles are parsed. A match shows only that the payload is as it was
    // written, so each tile is still checked below.
    if (fnv1a(r.here(), r.left()) != checksum) {
        error = "its checksum does not match: the file is damaged";
        return nullptr;
    }
    // Tested before reserve(), and it also keeps the search for duplicates below short.
    if (tileCount > static_cast<std::uint32_t>(kNavMaxTiles)) {
        error = cat("it has ", tileCount, " tiles, more than ", kNavMaxTiles);
        return nullptr;
    }
    data->tiles.reserve(tileCount);
    for (std::uint32_t i = 0; i < tileCount; ++i) {
        std::int32_t x = 0, z = 0;
        std::uint32_t tileSize = 0, polygons = 0;
        if (!r.get(x) || !r.get(z) || !r.get(tileSize) || !r.get(polygons) || tileSize > r.left()) {
            error = cat("tile ", i, " runs past the end of the file");
            return nullptr;
        }
        std::string why;
        if (!checkNavTile(r.here(), tileSize, kNavMaxPolysPerTile, why)) {
            error = cat("tile ", i, ": ", why);
            return nullptr;
        }
        dtMeshHeader h;
        std::memcpy(&h, r.here(), sizeof h);
        // The coordinates and polygon count are stored both in the record and in Detour's header.
        // They must agree, as the rest of the engine could otherwise look up one tile and get
        // another.
        if (h.x != x || h.y != z || h.polyCount != static_cast<int>(polygons)) {
            error = cat("tile ", i, " is filed as (", x, ", ", z, ") but holds (", h.x, ", ", h.y, ")");
            return nullptr;
        }
        for (const NavTileData& t : data->tiles)
            if (t.coord == NavTileCoord{x, z}) {
                error = cat("tile (", x, ", ", z, ") appears twice");
                return nullptr;
            }
        NavTileData t;
        t.coord = {x, z};
        t.size = static_cast<int>(tileSize);
        t.polygons = static_cast<int>(polygons);
        // Each tile has its own block, so moving the record into the vector moves only the pointer
        // and the bytes keep their address.
        t.bytes.reset(new unsigned char[tileSize]);
        std::memcpy(t.bytes.get(), r.here(), tileSize);
        r.skip(tileSize);
        // encode pads by total length and this by tile size. The two agree because each record
        // starts on a multiple of 4 and has 16 bytes in front of its tile.
        if (!r.skip(align4(tileSize) - tileSize)) {
            error = cat("tile ", i, " runs past the end of the file");
            return nullptr;
        }
        data->tiles.push_back(std::move(t));
    }
    if (r.left() != 0) {
        error = cat(r.left(), " stray bytes after the last tile");
        return nullptr;
    }
    return data;
}

namespace {

// Reads a whole file into memory. The size is tested before the buffer is allocated, and the
// error_code form turns a missing file into a message instead of an exception.
bool readAll(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    if (size > NavMeshData::kMaxFileBytes) {
        error = cat("the file is ", size, " bytes, more than a baked mesh may be");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    // Asks for exactly the size found above, so a file that has shrunk since then counts as
    // unreadable. An empty file passes here and is refused by decode.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = "the file cannot be read";
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<NavMeshData> NavMeshData::readFile(const std::string& path, std::string& error) {
    std::vector<unsigned char> bytes;
    std::string why;
    std::shared_ptr<NavMeshData> data;
    // `why` is filled by whichever step fails, and the path is added in one place below.
    if (readAll(path, bytes, why)) data = decode(bytes.data(), bytes.size(), why);
    if (!data) error = cat("'", path, "': ", why);
    return data;
}

bool NavMeshData::writeFile(const std::string& path, std::string& error) const {
    namespace fs = std::filesystem;
    const std::vector<unsigned char> bytes = encode();
    const fs::path target(path);
    std::error_code ec;
    // The result is not looked at here; if the folder is missing, opening the file below fails and
    // reports it.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Kept beside the target so that the rename stays within one file system. Until then the old
    // file remains whole, even if writing stops halfway.
    const fs::path temp = target.string() + ".part";
    {
        // The inner scope closes the stream before the rename; Windows does not normally rename a
        // file that is still open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // Flushing here brings out write errors, such as a full disk, while they can still be
        // reported.
        if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
            !out.flush()) {
            error = cat("cannot write '", temp.string(), "'");
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        // The message is taken before the clean-up, which overwrites `ec`.
        error = cat("cannot replace '", path, "': ", ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// Takes a path relative to the data folder and needs a current engine for its configuration.
// Unlike readFile, it leaves the path out of `error`.
std::shared_ptr<NavMeshData> loadNavMeshDataAsset(const std::string& path, std::string& error) {
    // Has to come before the paths are joined: with an absolute right-hand side, the `/` operator
    // drops the data folder.
    if (!isSafeDataPath(path)) {
        error = "not a plain path inside the data folder";
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    const std::string full = (std::filesystem::path(Engine::current().config().dataDir) / path).string();
    if (!readAll(full, bytes, error)) return nullptr;
    return NavMeshData::decode(bytes.data(), bytes.size(), error);
}

}  // namespace cb
