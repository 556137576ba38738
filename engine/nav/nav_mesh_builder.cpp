/*
 * Turns walkable and blocking triangles into packed Detour tiles. One entry point lists the grid
 * tiles that the triangles' bounds reach; the other sorts the triangles into per-tile jobs and
 * runs each job through Recast and Detour's packer on a few threads. The workers share settings,
 * geometry and slope classes read-only, claim jobs through an atomic counter and write only to the
 * slots of the job they claimed, so no lock is needed. Results are gathered in job order once the
 * workers have joined. The rest converts the settings to and from 32-bit words and checks their
 * ranges before a build.
 */
#include "engine/nav/nav_mesh_builder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "engine/core/log.h"

namespace cb {

namespace {

// Keeps the first error Recast reports, so a failed tile can say why.
class BuildContext : public rcContext {
public:
    // Logging has to stay on, or Recast would not reach doLog; the timers are off because nothing
    // here reads them.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string firstError;

protected:
    // Keeps the first error since firstError was last cleared; buildTiles clears it before each
    // job, so a message belongs to the tile being built.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<std::size_t>(len));
    }
};

// The agent's measures in whole voxels, as Recast wants them, not in metres.
struct Derived {
    int walkableHeight, walkableClimb, walkableRadius, borderSize;
};

// Height and radius round up and climb rounds down, so rounding errs towards a bigger agent that
// climbs less. With the default settings: height 2.0 / 0.1 = 20, climb 0.4 / 0.1 = 4, radius 0.5 /
// 0.25 = 2, and so a border of 5 voxels.
Derived derive(const NavMeshBuildSettings& s) {
    Derived d{};
    d.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    d.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    d.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // Recast needs a few voxels beyond the radius to erode tile edges the same
    // way on both sides of a seam.
    d.borderSize = d.walkableRadius + 3;
    return d;
}

bool finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Upward faces within the slope limit are walked on; everything else is only
// an obstacle. Degenerate triangles count as neither.
void markAreas(const NavMeshBuildSettings& s, const NavGeometry& g, std::vector<unsigned char>& areas) {
    // The upward part of a unit normal is the cosine of the slope, so one cosine here saves an arc
    // cosine per triangle. 45 degrees gives about 0.707; steeper faces have a smaller value.
    const float minUp = std::cos(s.agentMaxSlope * 3.14159265f / 180.0f);
    const std::size_t n = g.triangleCount();
    // Everything starts as not walkable, so a triangle skipped below keeps RC_NULL_AREA.
    areas.assign(n, RC_NULL_AREA);
    for (std::size_t t = 0; t < n; ++t) {
        const float* a = &g.vertices[3 * static_cast<std::size_t>(g.triangles[3 * t])];
        const float* b = &g.vertices[3 * static_cast<std::size_t>(g.triangles[3 * t + 1])];
        const float* c = &g.vertices[3 * static_cast<std::size_t>(g.triangles[3 * t + 2])];
        float e0[3], e1[3], nrm[3];
        rcVsub(e0, b, a);
        rcVsub(e1, c, a);
        rcVcross(nrm, e0, e1);
        const float len = std::sqrt(rcVdot(nrm, nrm));
        // The cross product's length is twice the triangle's area; near zero there is no usable
        // direction to divide out.
        if (len <= 1e-12f) continue;
        // The sign depends on winding: a (0,0,0), b (0,0,1), c (1,0,0) gives a normal of +1 in y
        // and is walkable, while swapping b and c gives -1 and makes it an obstacle.
        if (nrm[1] / len > minUp) areas[t] = RC_WALKABLE_AREA;
    }
}

// One tile to build. A triangle near a seam is listed in the jobs on both sides, because their
// borders overlap.
struct TileJob {
    NavTileCoord coord;
    std::vector<int> triangles;  // indices of triangles touching the tile
};

// Recast objects come from Recast's own allocator and must go back through the matching free call.
// With this deleter the early returns in buildTile release them too.
struct FreeRecast {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, FreeRecast>;

// One tile through the Recast pipeline. Returns false on a failure; a tile
// with nothing walkable leaves `out.size` at 0.
bool buildTile(const NavMeshBuildSettings& s, const NavGeometry& g, const std::vector<unsigned char>& areas,
               const TileJob& job, BuildContext& ctx, NavTileData& out, std::string& error) {
    const Derived d = derive(s);
    const float ts = s.tileSize();
    const float border = static_cast<float>(d.borderSize) * s.cellSize;

    std::vector<int> tris;
    std::vector<unsigned char> triAreas;
    tris.reserve(job.triangles.size() * 3);
    triAreas.reserve(job.triangles.size());
    // The height range covers whole triangles, obstacles and parts outside the tile included, so
    // one tall wall raises the range of each tile it touches.
    float ymin = INFINITY, ymax = -INFINITY;
    bool anyWalkable = false;
    for (int t : job.triangles) {
        for (int k = 0; k < 3; ++k) {
            const int v = g.triangles[3 * static_cast<std::size_t>(t) + static_cast<std::size_t>(k)];
            tris.push_back(v);
            const float y = g.vertices[3 * static_cast<std::size_t>(v) + 1];
            ymin = std::min(ymin, y);
            ymax = std::max(ymax, y);
        }
        triAreas.push_back(areas[static_cast<std::size_t>(t)]);
        anyWalkable |= areas[static_cast<std::size_t>(t)] != RC_NULL_AREA;
    }
    // Obstacles alone make no mesh, so this counts as success and skips the voxel work.
    if (!anyWalkable) return true;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = d.walkableHeight;
    cfg.walkableClimb = d.walkableClimb;
    cfg.walkableRadius = d.walkableRadius;
    // The default of 0 stays 0, which tells Recast not to split edges.
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Recast wants an area in cells: 8 becomes 64 cells, which at a cellSize of 0.25 is 4 square
    // metres.
    cfg.minRegionArea = s.minRegionCells * s.minRegionCells;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileCells;
    cfg.borderSize = d.borderSize;
    // The border is added on both sides: 512 + 2 * 5 = 522 cells with the default settings. This
    // must agree with the x and z bounds set below.
    cfg.width = cfg.tileSize + 2 * cfg.borderSize;
    cfg.height = cfg.tileSize + 2 * cfg.borderSize;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    // Neighbouring tiles overlap by two borders. With 128 m tiles and a 1.25 m border, tile 1 runs
    // from 126.75 to 257.25, which is 522 cells of 0.25.
    cfg.bmin[0] = static_cast<float>(job.coord.x) * ts - border;
    // Recast rounds a surface's height up to the next voxel. Putting the voxel
    // grid half a voxel off whole multiples of cellHeight, and taking that
    // half back below, rounds to the nearest voxel instead: roads authored at
    // whole heights come out exact, others within half a voxel.
    cfg.bmin[1] = std::floor(ymin / s.cellHeight) * s.cellHeight - 1.5f * s.cellHeight;
    cfg.bmin[2] = static_cast<float>(job.coord.z) * ts - border;
    cfg.bmax[0] = static_cast<float>(job.coord.x + 1) * ts + border;
    cfg.bmax[1] = ymax + s.agentHeight;
    cfg.bmax[2] = static_cast<float>(job.coord.z + 1) * ts + border;
    // A Recast span stores its heights in a limited number of bits, so a taller range cannot be
    // held at this cellHeight. A larger cellHeight raises the limit in metres.
    if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
        error = cat("walkable geometry spans ", cfg.bmax[1] - cfg.bmin[1], " m in height in one tile, more than ",
                    RC_SPAN_MAX_HEIGHT * cfg.ch, " m (cellHeight ", cfg.ch, ")");
        return false;
    }

    // Returns false so that a step can end with `return fail(...)`, and adds Recast's own message
    // when there was one.
    auto fail = [&](const char* step) {
        error = cat(step, " failed", ctx.firstError.empty() ? "" : ": ", ctx.firstError);
        return false;
    };

    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    // The whole vertex list is passed because `tris` holds indices into the shared geometry, not
    // into a per-tile copy.
    const int nv = static_cast<int>(g.vertices.size() / 3);
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nv, tris.data(), triAreas.data(),
                              static_cast<int>(triAreas.size()), *solid, cfg.walkableClimb))
        return fail("rasterizing");
    // The order matters. The first filter can make spans walkable again, such as kerbs within the
    // climb height; the other two only take walkability away. Run last, the first could bring back
    // spans the others had ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compact heightfield");
    // The compact form replaces the heightfield, so it is freed early; each worker holds a tile of
    // this size at once.
    solid.reset();
    // Takes back the half voxel added to the grid's origin. With cellHeight 0.1 and ground at 0
    // the grid starts at -0.15, the ground lies 1.5 voxels up and rounds to 2, which is 0.05, and
    // this shift makes it 0. It has to come before the contours, which copy these bounds and pass
    // them on to the meshes.
    chf->bmin[1] -= 0.5f * cfg.ch;
    chf->bmax[1] -= 0.5f * cfg.ch;
    // Pulls the walkable area back from walls and edges by the agent's radius, so a path for its
    // centre leaves room for its body. Regions are made from what remains, so this must come
    // first.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion");
    // Layer regions: the fewest polygons on a road grid (fewer than watershed),
    // without monotone's long slivers.
    if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea)) return fail("regions");

    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours");
    // Filtering or erosion may leave nothing to walk on; that is an empty tile, not a failure.
    if (cset->nconts == 0) return true;
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh");
    // Not earlier: the detail mesh above still samples heights from the compact heightfield.
    chf.reset();
    cset.reset();
    if (pmesh->npolys == 0 || pmesh->nverts == 0) return true;
    // Exactly kNavMaxPolysPerTile still passes, and decode holds a baked file's tiles to the same
    // limit.
    if (pmesh->npolys > kNavMaxPolysPerTile) {
        error = cat("tile (", job.coord.x, ", ", job.coord.z, ") has ", pmesh->npolys, " polygons, more than ",
                    kNavMaxPolysPerTile, "; use smaller tiles");
        return false;
    }
    // Polygons name vertices by 16-bit index and 0xffff means no vertex. Detour would refuse such
    // a tile too, but without saying why.
    if (pmesh->nverts >= 0xffff) {
        error = cat("tile (", job.coord.x, ", ", job.coord.z, ") has too many vertices; use smaller tiles");
        return false;
    }
    // Recast's walkable mark becomes area 0, and each polygon gets the walk flag; Detour's default
    // query filter passes over polygons with no flag set.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        pmesh->flags[i] = kNavWalkFlag;
    }

    dtNavMeshCreateParams p;
    // Fields not set below stay zero, among them the off-mesh connections, which checkNavTile
    // requires to be absent.
    std::memset(&p, 0, sizeof p);
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // These three are in metres, unlike the voxel counts in `cfg`.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    p.tileX = job.coord.x;
    // Detour calls the second grid axis y; here it is the world's z.
    p.tileY = job.coord.z;
    p.tileLayer = 0;
    // Recast took the border off these bounds when it made the contours, so they are the tile's
    // own square and not the enlarged one in `cfg`.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        error = cat("tile (", job.coord.x, ", ", job.coord.z, "): Detour could not pack the polygons");
        return false;
    }
    out.coord = job.coord;
    // Detour's buffer has to be released with dtFree, while NavTileData releases its bytes with
    // delete[], so the tile is copied into an array of its own.
    out.bytes.reset(new unsigned char[static_cast<std::size_t>(size)]);
    std::memcpy(out.bytes.get(), data, static_cast<std::size_t>(size));
    out.size = size;
    out.polygons = pmesh->npolys;
    dtFree(data);
    return true;
}

// Must pass before other code here indexes the geometry, since the later steps read vertices
// without checking. The list sizes are tested first because the loops rely on whole triples.
bool checkGeometry(const NavGeometry& g, std::string& error) {
    if (g.vertices.size() % 3 != 0) {
        error = "vertex list is not a list of x, y, z triples";
        return false;
    }
    if (g.triangles.size() % 3 != 0) {
        error = "triangle list is not a list of index triples";
        return false;
    }
    const std::size_t nv = g.vertices.size() / 3;
    // Recast takes the vertex count as an int.
    if (nv > static_cast<std::size_t>(INT32_MAX)) {
        error = "too many vertices";
        return false;
    }
    for (std::size_t i = 0; i < nv; ++i)
        if (!finite3(&g.vertices[3 * i])) {
            error = cat("vertex ", i, " is not a finite point");
            return false;
        }
    for (std::size_t i = 0; i < g.triangles.size(); ++i)
        if (g.triangles[i] < 0 || static_cast<std::size_t>(g.triangles[i]) >= nv) {
            error = cat("triangle ", i / 3, " names vertex ", g.triangles[i], " of ", nv);
            return false;
        }
    return true;
}

// Tile range a triangle reaches, border included.
void triangleTiles(const NavMeshBuildSettings& s, float border, const NavGeometry& g, std::size_t t, int& x0,
                   int& z0, int& x1, int& z1) {
    // Uses the bounding box, so a long diagonal triangle may be listed for tiles it does not
    // cross. That costs time only, as Recast clips triangles to the grid.
    float mnx = INFINITY, mnz = INFINITY, mxx = -INFINITY, mxz = -INFINITY;
    for (int k = 0; k < 3; ++k) {
        const float* v = &g.vertices[3 * static_cast<std::size_t>(g.triangles[3 * t + static_cast<std::size_t>(k)])];
        mnx = std::min(mnx, v[0]);
        mxx = std::max(mxx, v[0]);
        mnz = std::min(mnz, v[2]);
        mxz = std::max(mxz, v[2]);
    }
    const float ts = s.tileSize();
    // Rounds down rather than towards zero, which matters left of the origin. With 128 m tiles and
    // a 1.25 m border, a triangle from x = 1 to 50 gives floor(-0.25 / 128) = -1 and floor(51.25 /
    // 128) = 0, so it also feeds tile -1.
    x0 = static_cast<int>(std::floor((mnx - border) / ts));
    x1 = static_cast<int>(std::floor((mxx + border) / ts));
    z0 = static_cast<int>(std::floor((mnz - border) / ts));
    z1 = static_cast<int>(std::floor((mxz + border) / ts));
}

}  // namespace

// The order here is the order of the stored words. A baked file records only how many there are,
// so reordering or exchanging entries needs a new kFormatVersion, or old words would land in the
// wrong settings. check() repeats the limits and has to be kept in step.
void NavMeshBuildSettings::fields(FieldVisitor& f) {
    f("agentRadius", agentRadius, above(0));
    f("agentHeight", agentHeight, above(0));
    f("agentMaxClimb", agentMaxClimb, atLeast(0));
    f("agentMaxSlope", agentMaxSlope, rangeBelow(0, 90), above(0));
    f("cellSize", cellSize, atLeast(0.01));
    f("cellHeight", cellHeight, atLeast(0.01));
    f("tileCells", tileCells, range(16, 1024));
    f("edgeMaxLength", edgeMaxLength, atLeast(0));
    f("edgeMaxError", edgeMaxError, above(0));
    f("minRegionCells", minRegionCells, atLeast(0));
    f("workerThreads", workerThreads, atLeast(0));
}

namespace {

// Copies each setting to or from a 4-byte word (or only counts them).
class SettingWords final : public FieldVisitor {
public:
    // Either pointer may be null: with `out` the settings are saved, with `in` they are loaded,
    // and with neither they are only counted.
    SettingWords(std::uint32_t* out, const std::uint32_t* in) : out_(out), in_(in) {}
    void value(const char*, ValueKind kind, void* v) override {
        static_assert(sizeof(float) == 4 && sizeof(int) == 4);
        // Every setting is a float or an int (see the struct); the test of the list checks it.
        if (kind != ValueKind::Float && kind != ValueKind::Int) return;
        // Copies raw bits, so a float comes back exactly as it was.
        if (out_) std::memcpy(out_ + count, v, 4);
        if (in_) std::memcpy(v, in_ + count, 4);
        ++count;
    }
    // Both the index of the next word and, after a full walk, the number of settings.
    std::size_t count = 0;

private:
    std::uint32_t* out_;
    const std::uint32_t* in_;
};

}  // namespace

// Counted once by walking a default record, so a new entry in fields() is picked up without a
// constant to update.
std::size_t navSettingCount() {
    static const std::size_t n = [] {
        NavMeshBuildSettings s;
        SettingWords v(nullptr, nullptr);
        s.fields(v);
        return v.count;
    }();
    return n;
}

// Reads navSettingCount() words without a length check and accepts whatever values they hold;
// decode calls check() afterwards.
void navSettingsFrom(NavMeshBuildSettings& s, const std::uint32_t* words) {
    SettingWords v(nullptr, words);
    s.fields(v);
}

std::vector<std::uint32_t> navSettingWords(const NavMeshBuildSettings& s) {
    std::vector<std::uint32_t> words(navSettingCount());
    NavMeshBuildSettings copy = s;  // fields() wants a mutable record
    SettingWords v(words.data(), nullptr);
    copy.fields(v);
    return words;
}

// A list of the wrong length leaves `s` untouched.
bool setNavSettingWords(NavMeshBuildSettings& s, const std::vector<std::uint32_t>& words) {
    if (words.size() != navSettingCount()) return false;
    navSettingsFrom(s, words.data());
    return true;
}

// Reports the first fault found. The finite tests are needed because NaN compares false with
// everything and would slip past a plain `< 0`.
std::string NavMeshBuildSettings::check() const {
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    if (!positive(agentRadius)) return "agentRadius must be positive";
    if (!positive(agentHeight)) return "agentHeight must be positive";
    if (!std::isfinite(agentMaxClimb) || agentMaxClimb < 0) return "agentMaxClimb must not be negative";
    if (!std::isfinite(agentMaxSlope) || agentMaxSlope <= 0 || agentMaxSlope >= 90)
        return "agentMaxSlope must be between 0 and 90 degrees";
    if (!positive(cellSize) || cellSize < 0.01f) return "cellSize must be at least 0.01";
    if (!positive(cellHeight) || cellHeight < 0.01f) return "cellHeight must be at least 0.01";
    if (tileCells < 16 || tileCells > 1024) return "tileCells must be between 16 and 1024";
    // Recast needs at least 3 voxels of headroom: 0.25 / 0.1 = 2.5 is refused. The division relies
    // on cellHeight having been checked above.
    if (agentHeight / cellHeight < 3) return "agentHeight must be at least 3 cellHeight";
    if (!std::isfinite(edgeMaxLength) || edgeMaxLength < 0) return "edgeMaxLength must not be negative";
    if (!positive(edgeMaxError)) return "edgeMaxError must be positive";
    if (minRegionCells < 0) return "minRegionCells must not be negative";
    if (workerThreads < 0) return "workerThreads must not be negative";
    return {};
}

std::vector<NavTileCoord> NavMeshBuilder::tilesTouched(const NavMeshBuildSettings& s, const NavGeometry& g) {
    std::vector<NavTileCoord> out;
    std::string error;
    // Bad input gives an empty list without a reason; buildTiles makes the same checks and reports
    // it.
    if (!s.check().empty() || !checkGeometry(g, error)) return out;
    const float border = static_cast<float>(derive(s).borderSize) * s.cellSize;
    std::unordered_set<std::uint64_t> seen;
    for (std::size_t t = 0; t < g.triangleCount(); ++t) {
        int x0, z0, x1, z1;
        triangleTiles(s, border, g, t, x0, z0, x1, z1);
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                if (seen.insert(NavTileCoord{x, z}.key()).second) out.push_back({x, z});
    }
    // Sorted by row and then column, so the list does not depend on the order of the triangles.
    std::sort(out.begin(), out.end(),
              [](const NavTileCoord& a, const NavTileCoord& b) { return a.z != b.z ? a.z < b.z : a.x < b.x; });
    return out;
}

bool NavMeshBuilder::buildTiles(const NavMeshBuildSettings& s, const NavGeometry& g,
                                const std::vector<NavTileCoord>& tiles, std::vector<NavTileData>& out,
                                std::string& error) {
    if (std::string bad = s.check(); !bad.empty()) {
        error = "build settings: " + bad;
        return false;
    }
    if (!checkGeometry(g, error)) return false;
    if (tiles.empty()) return true;

    std::vector<unsigned char> areas;
    markAreas(s, g, areas);

    // Each coordinate should appear once in `tiles`: the index keeps only the first job for a
    // repeated key.
    std::vector<TileJob> jobs(tiles.size());
    std::unordered_map<std::uint64_t, std::size_t> index;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        jobs[i].coord = tiles[i];
        index.emplace(tiles[i].key(), i);
    }
    // Must be the same border buildTile uses, or a tile would miss triangles just outside its edge
    // and the seam would not match its neighbour.
    const float border = static_cast<float>(derive(s).borderSize) * s.cellSize;
    for (std::size_t t = 0; t < g.triangleCount(); ++t) {
        int x0, z0, x1, z1;
        triangleTiles(s, border, g, t, x0, z0, x1, z1);
        // A huge triangle may reach far more tiles than were asked for.
        const long long reach = static_cast<long long>(x1 - x0 + 1) * (z1 - z0 + 1);
        // Takes the shorter loop. For 4 requested tiles and a ground triangle reaching 30 x 30 =
        // 900, testing 4 jobs beats 900 lookups; both ways find the tiles inside the range.
        if (reach > static_cast<long long>(jobs.size())) {
            for (auto& j : jobs)
                if (j.coord.x >= x0 && j.coord.x <= x1 && j.coord.z >= z0 && j.coord.z <= z1)
                    j.triangles.push_back(static_cast<int>(t));
            continue;
        }
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                if (auto it = index.find(NavTileCoord{x, z}.key()); it != index.end())
                    jobs[it->second].triangles.push_back(static_cast<int>(t));
    }

    // Sized before the threads start, so the slots never move while workers write to them.
    std::vector<NavTileData> results(jobs.size());
    std::vector<std::string> errors(jobs.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    // Each worker has its own context, because it holds the error text of the job in hand.
    auto work = [&] {
        BuildContext ctx;
        for (;;) {
            // Each index goes to one worker. After a failure the others finish their current tile
            // and then stop.
            const std::size_t i = next.fetch_add(1);
            if (i >= jobs.size() || failed.load()) return;
            ctx.firstError.clear();
            if (jobs[i].triangles.empty()) continue;
            // A failure must leave a text in its slot, because the loop at the end recognises
            // failures only by that.
            if (!buildTile(s, g, areas, jobs[i], ctx, results[i], errors[i])) failed.store(true);
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    unsigned workers = s.workerThreads > 0 ? static_cast<unsigned>(s.workerThreads)
                                            : std::max(1u, std::thread::hardware_concurrency());
    workers = std::min<unsigned>(workers, static_cast<unsigned>(jobs.size()));
    if (workers <= 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        pool.reserve(workers - 1);
        // The calling thread works too, so 8 workers means 7 new threads. They must be joined
        // before leaving, since `work` refers to locals of this call.
        for (unsigned i = 1; i < workers; ++i) pool.emplace_back(work);
        work();
        for (auto& t : pool) t.join();
    }

    // Goes by slot and not by finishing time, so a successful build gives the same order with any
    // number of threads. Tiles of size 0 are left out.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!errors[i].empty()) {
            error = errors[i];
            return false;
        }
        if (results[i].size > 0) out.push_back(std::move(results[i]));
    }
    return true;
}

}  // namespace cb
