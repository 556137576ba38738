/*
 * Turns the two graph assets into what traffic uses at run time. Awake makes this network the
 * current one, then creates a scene object per lane node and packs the sidewalk edges into flat
 * neighbour arrays. The sidewalk queries read those arrays and the asset itself, so neighbour
 * counts are zero until Awake has run.
 */
#include "packages/traffic/traffic_network.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/sphere_collider.h"

namespace cb {
namespace {
Ref<TrafficNetwork> currentNetwork;
}

TrafficNetwork* TrafficNetwork::current() { return currentNetwork.get(); }

void TrafficNetwork::fields(FieldVisitor& f) {
    f("lanes", lanes, required);
    f("sidewalks", sidewalks);
    f("nodeLayer", nodeLayer, range(0, 31));
    f("nodeRadius", nodeRadius, above(0));
    f("nodeHeight", nodeHeight, atLeast(0));
}

void TrafficNetwork::Awake() {
    currentNetwork = this;
    buildLaneNodes();
    buildSidewalkLinks();
}

void TrafficNetwork::OnDestroy() {
    // When a second network has woken since, it is the current one, and destroying this one must
    // leave it in place.
    if (currentNetwork.get() == this) currentNetwork = nullptr;
}

void TrafficNetwork::buildLaneNodes() {
    if (!lanes) return;
    const std::vector<LaneNode>& src = lanes->graph.nodes;
    nodes_.reserve(src.size());
    transform()->reserveChildren(src.size());
    Engine& engine = Engine::current();
    for (const LaneNode& n : src) {
        GameObject* go = engine.createObject(cat("Node_", n.id), transform());
        go->layer = nodeLayer;
        go->transform()->setPosition(n.position + kUp * nodeHeight);
        auto* node = go->addComponent<TrafficLaneNode>();
        node->laneWidth = n.width;
        node->mode = n.mode;
        auto* sphere = go->addComponent<SphereCollider>();
        sphere->setIsTrigger(true);
        sphere->setRadius(nodeRadius);
        nodes_.push_back(node);
    }
    // Links are set in a second pass because a node may name one that comes later in the list. Ids
    // serve as indices into nodes_, so each id must equal the node's place in the graph; a
    // negative id gives null.
    auto at = [&](int id) { return id >= 0 ? nodes_[static_cast<std::size_t>(id)] : nullptr; };
    for (const LaneNode& n : src) {
        TrafficLaneNode* node = nodes_[static_cast<std::size_t>(n.id)];
        node->previousNode = at(n.prev);
        node->nextNode = at(n.next);
        node->links.reserve(n.links.size());
        for (int l : n.links) node->links.emplace_back(at(l));
    }
}

void TrafficNetwork::buildSidewalkLinks() {
    if (!sidewalks) return;
    const SidewalkGraph& g = sidewalks->graph;
    const std::size_t n = g.nodes.size();
    linkStart_.assign(n + 1, 0);
    for (const auto& [a, b] : g.edges) {
        ++linkStart_[static_cast<std::size_t>(a) + 1];
        ++linkStart_[static_cast<std::size_t>(b) + 1];
    }
    // Running sums turn the counts into start offsets. Edges 0-1 and 1-2 over three points count
    // as {0, 1, 2, 1} and become {0, 1, 3, 4}; links_ then fills as {1, 0, 2, 1}, so point 1 owns
    // entries 1 and 2.
    for (std::size_t i = 0; i < n; ++i) linkStart_[i + 1] += linkStart_[i];
    links_.assign(static_cast<std::size_t>(linkStart_[n]), 0);
    // Write cursors are a copy, so the start offsets survive the fill.
    std::vector<int> fill(linkStart_.begin(), linkStart_.end() - 1);
    for (const auto& [a, b] : g.edges) {
        links_[static_cast<std::size_t>(fill[static_cast<std::size_t>(a)]++)] = b;
        links_[static_cast<std::size_t>(fill[static_cast<std::size_t>(b)]++)] = a;
    }
}

int TrafficNetwork::sidewalkPointCount() const {
    return sidewalks ? static_cast<int>(sidewalks->graph.nodes.size()) : 0;
}

Vec3 TrafficNetwork::sidewalkPoint(int i) const { return sidewalks->graph.nodes[static_cast<std::size_t>(i)]; }

int TrafficNetwork::nearestSidewalkPoint(const Vec3& p) const {
    int best = -1;
    float bestD = std::numeric_limits<float>::infinity();
    for (int i = 0; i < sidewalkPointCount(); ++i) {
        const Vec3 d = sidewalkPoint(i) - p;
        // Height is ignored, and squared distances are enough to compare; on a tie the lower index
        // stays.
        const float d2 = d.x * d.x + d.z * d.z;
        if (d2 < bestD) {
            bestD = d2;
            best = i;
        }
    }
    return best;
}

int TrafficNetwork::neighbourCount(int p) const {
    // Without a sidewalk graph linkStart_ is empty, so every index ends here with 0.
    if (p < 0 || static_cast<std::size_t>(p) + 1 >= linkStart_.size()) return 0;
    return linkStart_[static_cast<std::size_t>(p) + 1] - linkStart_[static_cast<std::size_t>(p)];
}

int TrafficNetwork::neighbour(int p, int i) const {
    return links_[static_cast<std::size_t>(linkStart_[static_cast<std::size_t>(p)] + i)];
}

}  // namespace cb
