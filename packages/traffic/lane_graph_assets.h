#pragma once
// The lane and sidewalk graphs as assets, so a scene names its files in a
// field and a broken file is refused when the scene loads, with the field named.
#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "packages/traffic/lane_graph.h"

namespace cb {

class LaneGraphAsset : public Asset {
public:
    static constexpr const char* kAssetKind = "lane graph";
    LaneGraph graph;
};

class SidewalkGraphAsset : public Asset {
public:
    static constexpr const char* kAssetKind = "sidewalk graph";
    SidewalkGraph graph;
};

std::shared_ptr<LaneGraphAsset> loadLaneGraphAsset(const std::string& path, std::string& error);
std::shared_ptr<SidewalkGraphAsset> loadSidewalkGraphAsset(const std::string& path, std::string& error);

}  // namespace cb
