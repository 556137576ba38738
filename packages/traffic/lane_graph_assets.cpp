#include "packages/traffic/lane_graph_assets.h"

#include <filesystem>

#include "engine/core/data_paths.h"
#include "engine/core/engine.h"

namespace cb {
namespace {

std::filesystem::path inDataFolder(const std::string& path) {
    return std::filesystem::path(Engine::current().config().dataDir) / path;
}

}  // namespace

std::shared_ptr<LaneGraphAsset> loadLaneGraphAsset(const std::string& path, std::string& error) {
    if (!isSafeDataPath(path)) {
        error = "not a plain path inside the data folder";
        return nullptr;
    }
    auto a = std::make_shared<LaneGraphAsset>();
    if (!readLaneGraph(inDataFolder(path), path, a->graph, error)) return nullptr;
    return a;
}

std::shared_ptr<SidewalkGraphAsset> loadSidewalkGraphAsset(const std::string& path, std::string& error) {
    if (!isSafeDataPath(path)) {
        error = "not a plain path inside the data folder";
        return nullptr;
    }
    auto a = std::make_shared<SidewalkGraphAsset>();
    if (!readSidewalkGraph(inDataFolder(path), path, a->graph, error)) return nullptr;
    return a;
}

}  // namespace cb
