#pragma once
// A city's traffic ways in its scene: on Awake it builds one object per node
// of the lane graph (a TrafficLaneNode with a small trigger sphere on
// `nodeLayer`, `nodeHeight` over the road, so spawners find nodes by a sphere
// query) under its own object,
// and keeps the sidewalk graph with each point's neighbours for pedestrians.
// The graphs come from the files the city tool writes, so the scene itself
// stays small and the generated-data check covers them.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "packages/traffic/lane_graph_assets.h"
#include "packages/traffic/traffic_lane_node.h"

namespace cb {

class TrafficNetwork : public Behaviour {
public:
    std::shared_ptr<LaneGraphAsset> lanes;
    std::shared_ptr<SidewalkGraphAsset> sidewalks;
    int nodeLayer = 8;
    float nodeRadius = 0.5f;
    // Node objects stand this high over their lane point: a ray cast down from
    // a node then finds the road (a ray that starts on a surface misses it).
    float nodeHeight = 1.0f;

    // The network of the city loaded last (null when none is).
    static TrafficNetwork* current();

    void fields(FieldVisitor& f) override;
    void Awake() override;
    void OnDestroy() override;

    const std::vector<TrafficLaneNode*>& nodes() const { return nodes_; }
    // Sidewalk points; -1 when there are none.
    int sidewalkPointCount() const;
    Vec3 sidewalkPoint(int i) const;
    int nearestSidewalkPoint(const Vec3& p) const;
    // The i-th neighbour of point `p` (0 ≤ i < neighbourCount(p)).
    int neighbourCount(int p) const;
    int neighbour(int p, int i) const;

private:
    void buildLaneNodes();
    void buildSidewalkLinks();

    std::vector<TrafficLaneNode*> nodes_;
    std::vector<int> linkStart_;  // point p's neighbours are links_[linkStart_[p] .. linkStart_[p + 1])
    std::vector<int> links_;
};

}  // namespace cb
