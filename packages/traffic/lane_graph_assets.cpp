/*
 * Turns a data path into a shared graph asset. Both public loaders hand their reader to one
 * template, which checks the path, reads into a fresh asset and returns null when either step
 * fails.
 */
#include "packages/traffic/lane_graph_assets.h"

#include <filesystem>

#include "engine/core/data_paths.h"
#include "engine/core/engine.h"

namespace cb {
namespace {

// Joining with an absolute path would discard dataDir, so the path is checked before this is
// called.
std::filesystem::path inDataFolder(const std::string& path) {
    return std::filesystem::path(Engine::current().config().dataDir) / path;
}

// Both graphs load the same way: a plain path inside the data folder, read whole.
template <class Asset, class Read>
std::shared_ptr<Asset> loadGraphAsset(const std::string& path, std::string& error, Read read) {
    if (!isSafeDataPath(path)) {
        error = "not a plain path inside the data folder";
        return nullptr;
    }
    auto a = std::make_shared<Asset>();
    // The unjoined path doubles as the label in the reader's errors.
    if (!read(inDataFolder(path), path, a->graph, error)) return nullptr;
    return a;
}

}  // namespace

std::shared_ptr<LaneGraphAsset> loadLaneGraphAsset(const std::string& path, std::string& error) {
    return loadGraphAsset<LaneGraphAsset>(path, error, readLaneGraph);
}

std::shared_ptr<SidewalkGraphAsset> loadSidewalkGraphAsset(const std::string& path, std::string& error) {
    return loadGraphAsset<SidewalkGraphAsset>(path, error, readSidewalkGraph);
}

}  // namespace cb
