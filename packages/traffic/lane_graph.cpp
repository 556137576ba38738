/*
 * Reads lane and sidewalk graphs from JSON, writes them back and tests whether they hang together.
 * Reading is strict: unknown keys, bad numbers and references to absent nodes are refused, with an
 * error that names the label and the place. Nodes are addressed by their index throughout, with -1
 * for no neighbour. The connectivity tests index by those ids without checking them, so they
 * expect a graph that keeps the rules enforced on reading. Being connected is not one of these
 * rules; a caller has to ask for it separately.
 */
#include "packages/traffic/lane_graph.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace cb {
namespace {

// On failure, out may already hold the first components, so callers must drop it.
bool readVec3(const Json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// To the millimetre: the float's own digits ("0.10000000149") say nothing.
double mm(float v) {
    const double r = std::round(static_cast<double>(v) * 1000.0) / 1000.0;
    // Turns negative zero into plain zero: -0.0004 rounds to -0.0, which would otherwise be
    // written with its sign.
    return r == 0 ? 0.0 : r;
}

Json vec3Json(const Vec3& v) { return Json::array({mm(v.x), mm(v.y), mm(v.z)}); }

// Stops at the first key outside the list and hands it back for the message, so a misspelt
// optional key is reported instead of being silently ignored.
bool onlyKeys(const Json& obj, std::initializer_list<const char*> keys, std::string& unknown) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) {
            unknown = it.key();
            return false;
        }
    }
    return true;
}

// A reference to another node: null (none) or an index in range other than
// the node's own. A node that is its own neighbour is a cycle of length one.
bool readLink(const Json& j, int self, std::size_t count, bool nullable, int& out, std::string& why) {
    if (j.is_null() && nullable) {
        out = -1;
        return true;
    }
    if (!j.is_number_integer()) {
        why = nullable ? "is not a node id or null" : "is not a node id";
        return false;
    }
    const long long v = j.get<long long>();
    // Compared as long long, before the cast to int, so a huge number cannot wrap round into a
    // valid index.
    if (v < 0 || v >= static_cast<long long>(count)) {
        why = cat("names node ", v, ", which does not exist");
        return false;
    }
    if (v == self) {
        why = cat("is node ", v, " itself (a cycle of length one)");
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Walks the graph from node 0 and compares the number of nodes reached with the total. The lists
// in adj must hold each edge from both ends, or the answer would depend on which node comes first.
// An empty graph counts as connected.
bool connected(std::size_t count, const std::vector<std::vector<int>>& adj) {
    if (count == 0) return true;
    std::vector<char> seen(count, 0);
    std::vector<int> stack{0};
    seen[0] = 1;
    std::size_t reached = 1;
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        for (int m : adj[static_cast<std::size_t>(n)])
            if (!seen[static_cast<std::size_t>(m)]) {
                // Marked when pushed, not when popped, so a node reachable by several edges is
                // counted once.
                seen[static_cast<std::size_t>(m)] = 1;
                ++reached;
                stack.push_back(m);
            }
    }
    return reached == count;
}

}  // namespace

bool laneGraphFromJson(const Json& doc, std::string_view label, LaneGraph& out, std::string& error) {
    // Returns false so that each check can report and leave in a single return statement.
    auto fail = [&](const std::string& what) {
        error = cat(label, ": ", what);
        return false;
    };
    std::string unknown;
    if (!doc.is_object()) return fail("expected an object with \"city\" and \"nodes\"");
    if (!onlyKeys(doc, {"city", "nodes"}, unknown)) return fail(cat("unknown key '", unknown, "'"));
    if (!doc.contains("city") || !doc["city"].is_string()) return fail("\"city\" must be a string");
    if (!doc.contains("nodes") || !doc["nodes"].is_array()) return fail("\"nodes\" must be a list");
    // Filled locally and moved to out at the very end, so a refused document leaves the caller's
    // graph untouched.
    LaneGraph g;
    g.city = doc["city"].get<std::string>();
    const Json& nodes = doc["nodes"];
    const std::size_t count = nodes.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Json& j = nodes[i];
        const int self = static_cast<int>(i);
        auto bad = [&](const std::string& what) { return fail(cat("node ", i, ": ", what)); };
        if (!j.is_object()) return bad("expected an object");
        if (!onlyKeys(j, {"id", "road", "position", "prev", "next", "width", "mode", "links"}, unknown))
            return bad(cat("unknown key '", unknown, "'"));
        LaneNode n;
        // An id equal to the position is what lets the rest of the code use ids directly as
        // indices into nodes.
        if (!j.contains("id") || !j["id"].is_number_integer() || j["id"].get<long long>() != self)
            return bad(cat("\"id\" must be ", i, " (ids run 0, 1, 2, ... in file order)"));
        n.id = self;
        if (j.contains("road")) {
            if (!j["road"].is_string()) return bad("\"road\" must be a string");
            n.road = j["road"].get<std::string>();
        }
        if (!j.contains("position") || !readVec3(j["position"], n.position))
            return bad("\"position\" must be three finite numbers");
        std::string why;
        // A missing "prev" or "next" is read as null and so becomes -1, the same as an explicit
        // null.
        if (!readLink(j.value("prev", Json()), self, count, true, n.prev, why)) return bad("prev " + why);
        if (!readLink(j.value("next", Json()), self, count, true, n.next, why)) return bad("next " + why);
        if (!j.contains("width") || !j["width"].is_number() || !std::isfinite(j["width"].get<double>()) ||
            j["width"].get<double>() <= 0)
            return bad("\"width\" must be a number above 0");
        n.width = j["width"].get<float>();
        n.mode = j.value("mode", std::string());
        if (!j.contains("mode") || !j["mode"].is_string() || (n.mode != "TwoWay" && n.mode != "OneWay"))
            return bad("\"mode\" must be \"TwoWay\" or \"OneWay\"");
        if (j.contains("links")) {
            if (!j["links"].is_array()) return bad("\"links\" must be a list of node ids");
            for (const Json& l : j["links"]) {
                int to = -1;
                if (!readLink(l, self, count, false, to, why)) return bad("link " + why);
                // Links need no counterpart on the other node; only the prev and next chain is
                // checked from both ends.
                n.links.push_back(to);
            }
        }
        g.nodes.push_back(std::move(n));
    }
    // Chains must agree from both ends, or a vehicle turned round at a node
    // would head somewhere else than where it came from.
    for (const LaneNode& n : g.nodes) {
        // Needs a pass of its own because next may name a node further down the list. If node 0
        // has next 1, node 1 must have prev 0. Two nodes that both name node 5 as next are
        // refused, as node 5 has only one prev.
        if (n.next >= 0 && g.nodes[static_cast<std::size_t>(n.next)].prev != n.id)
            return fail(cat("node ", n.id, ": next is node ", n.next, ", but that node's prev is not ", n.id));
        if (n.prev >= 0 && g.nodes[static_cast<std::size_t>(n.prev)].next != n.id)
            return fail(cat("node ", n.id, ": prev is node ", n.prev, ", but that node's next is not ", n.id));
    }
    out = std::move(g);
    return true;
}

bool sidewalkGraphFromJson(const Json& doc, std::string_view label, SidewalkGraph& out, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = cat(label, ": ", what);
        return false;
    };
    std::string unknown;
    if (!doc.is_object()) return fail("expected an object with \"city\", \"nodes\" and \"edges\"");
    if (!onlyKeys(doc, {"city", "nodes", "edges"}, unknown)) return fail(cat("unknown key '", unknown, "'"));
    if (!doc.contains("city") || !doc["city"].is_string()) return fail("\"city\" must be a string");
    if (!doc.contains("nodes") || !doc["nodes"].is_array()) return fail("\"nodes\" must be a list");
    if (!doc.contains("edges") || !doc["edges"].is_array()) return fail("\"edges\" must be a list");
    SidewalkGraph g;
    g.city = doc["city"].get<std::string>();
    for (std::size_t i = 0; i < doc["nodes"].size(); ++i) {
        Vec3 p;
        if (!readVec3(doc["nodes"][i], p)) return fail(cat("node ", i, ": expected three finite numbers"));
        g.nodes.push_back(p);
    }
    const std::size_t count = g.nodes.size();
    for (std::size_t i = 0; i < doc["edges"].size(); ++i) {
        const Json& e = doc["edges"][i];
        if (!e.is_array() || e.size() != 2) return fail(cat("edge ", i, ": expected [from, to]"));
        int a = -1, b = -1;
        std::string why;
        // The first end has no node to differ from, so -1 switches the self test off. The second
        // is tested against the first, which must be read before it: [3, 3] is refused, [3, 4]
        // passes.
        if (!readLink(e[0], -1, count, false, a, why) || !readLink(e[1], a, count, false, b, why))
            return fail(cat("edge ", i, ": ", why));
        g.edges.emplace_back(a, b);
    }
    out = std::move(g);
    return true;
}

bool readLaneGraph(const std::filesystem::path& file, std::string_view label, LaneGraph& out, std::string& error) {
    Json doc;
    // The parser runs only if the file could be read, so error comes from the step that failed.
    return readJsonFile(file, label, doc, error) && laneGraphFromJson(doc, label, out, error);
}

bool readSidewalkGraph(const std::filesystem::path& file, std::string_view label, SidewalkGraph& out,
                       std::string& error) {
    Json doc;
    return readJsonFile(file, label, doc, error) && sidewalkGraphFromJson(doc, label, out, error);
}

Json laneGraphToJson(const LaneGraph& g) {
    Json nodes = Json::array();
    for (const LaneNode& n : g.nodes) {
        Json j = {{"id", n.id},
                  {"road", n.road},
                  {"position", vec3Json(n.position)},
                  {"prev", n.prev < 0 ? Json() : Json(n.prev)},
                  {"next", n.next < 0 ? Json() : Json(n.next)},
                  {"width", mm(n.width)},
                  {"mode", n.mode}};
        // Left out when empty; the reader treats a missing list as no links.
        if (!n.links.empty()) j["links"] = n.links;
        nodes.push_back(std::move(j));
    }
    return {{"city", g.city}, {"nodes", std::move(nodes)}};
}

Json sidewalkGraphToJson(const SidewalkGraph& g) {
    Json nodes = Json::array(), edges = Json::array();
    for (const Vec3& p : g.nodes) nodes.push_back(vec3Json(p));
    // The pair order is kept, so edges read back as they were.
    for (const auto& [a, b] : g.edges) edges.push_back(Json::array({a, b}));
    return {{"city", g.city}, {"nodes", std::move(nodes)}, {"edges", std::move(edges)}};
}

bool laneGraphConnected(const LaneGraph& g) {
    std::vector<std::vector<int>> adj(g.nodes.size());
    // Entered from both ends, so one-way travel is ignored: the question is whether the network is
    // in one piece, not whether each node can be driven to.
    auto link = [&](int a, int b) {
        adj[static_cast<std::size_t>(a)].push_back(b);
        adj[static_cast<std::size_t>(b)].push_back(a);
    };
    for (const LaneNode& n : g.nodes) {
        // prev needs no edge of its own, since in a checked graph it is some other node's next.
        // With 0 -> 1 -> 2, the next links alone join all three.
        if (n.next >= 0) link(n.id, n.next);
        for (int l : n.links) link(n.id, l);
    }
    return connected(g.nodes.size(), adj);
}

bool sidewalkGraphConnected(const SidewalkGraph& g) {
    std::vector<std::vector<int>> adj(g.nodes.size());
    // Edges are the only ties between sidewalk nodes, so a node that no edge names makes a graph
    // of two or more nodes unconnected.
    for (const auto& [a, b] : g.edges) {
        adj[static_cast<std::size_t>(a)].push_back(b);
        adj[static_cast<std::size_t>(b)].push_back(a);
    }
    return connected(g.nodes.size(), adj);
}

}  // namespace cb
