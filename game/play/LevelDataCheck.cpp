/*
 * Collects what is wrong with the level and bus templates as lines of text; a fault goes into a
 * list and checking mostly carries on, so one run can report many. checkLevelData drives it: it
 * loads templates with templatesIn, puts each level through checkLevelTemplate and, where the city
 * has a scene and a lane graph, through checkLevelReachable, then puts each bus through
 * checkBusTemplate. The levels must come first, because they yield the largest boarding count,
 * which the seats of the buses are then measured against.
 */
#include "game/play/LevelDataCheck.h"

#include <filesystem>
#include <map>

#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/core/BusPointInfo.h"
#include "game/core/LevelInfoCarrier.h"
#include "game/core/StaticObjects.h"
#include "game/play/LevelRoadCheck.h"
#include "game/vehicle/M_CarController.h"
#include "packages/traffic/lane_graph.h"
#include "packages/walker/walk_path.h"

namespace cb {
namespace fs = std::filesystem;
namespace {

// A trigger zone tagged as the fuel station, anywhere under `go`.
bool hasFuelZone(const GameObject& go) {
    // Tag and trigger must sit on the same object. A tagged object without a trigger collider does
    // not end the search; its children are still looked at.
    if (go.tag == StaticObjects::FillfuleTag)
        for (const auto& c : go.components())
            if (auto* col = dynamic_cast<const Collider*>(c.get()); col && col->isTrigger()) return true;
    for (const Transform* child : go.transform()->children())
        if (hasFuelZone(*child->gameObject())) return true;
    return false;
}

}  // namespace

std::vector<std::string> checkLevelTemplate(const GameObject& root, const std::string& label, bool career) {
    std::vector<std::string> out;
    auto fault = [&](const std::string& what) { out.push_back(cat(label, ": ", what)); };
    const auto* carrier = root.getComponent<LevelInfoCarrier>();
    if (!carrier) {
        fault(cat("the root object '", root.name, "' has no LevelInfoCarrier, so the level cannot be played"));
        return out;
    }
    // Which references must be set, and to what, the field lists declare (and
    // the scene builder checks); what is left is how the stops fit together.
    if (career && carrier->Busspoints.empty() &&
        (!hasFuelZone(root) || !carrier->truckendPos || !carrier->camerendPos))
        fault(cat("a career level without stops must be a tanker level, with a trigger zone tagged \"",
                  StaticObjects::FillfuleTag, "\" and truckendPos and camerendPos set; else its run can never end"));
    // A stop is judged by its place in the list: the last one lets passengers off and boards
    // nobody, the others must board. In a list of one, that stop is the last, so it needs
    // HumansToLoad 0 and HumansToUnload of at least 1.
    for (std::size_t i = 0; i < carrier->Busspoints.size(); ++i) {
        const std::string stop = cat("Busspoints[", i, "]");
        GameObject* go = carrier->Busspoints[i].get();
        const BusPointInfo* info = go ? go->getComponent<BusPointInfo>() : nullptr;
        // An unset stop, or one without BusPointInfo, adds no fault here, but it still takes up a
        // place when the last stop is worked out.
        if (!info) continue;
        const bool last = i + 1 == carrier->Busspoints.size();
        const int humans = static_cast<int>(info->Humans.size());
        if (!last && (info->HumansToLoad < 1 || info->HumansToLoad != humans))
            fault(cat(stop, ": HumansToLoad is ", info->HumansToLoad, " but ", humans,
                      " passengers wait; a stop other than the last boards all its Humans, at least one"));
        if (last && info->HumansToLoad != 0)
            fault(cat(stop, " is the final stop and must board nobody (HumansToLoad ", info->HumansToLoad, ")"));
        if (last && info->HumansToUnload < 1) fault(cat(stop, " is the final stop and must let at least one passenger off"));
        // The cast keeps the comparison signed; against the unsigned size a negative
        // HumansToUnload would become a huge number. With 3 targets in path, 3 passengers pass and
        // 4 are a fault.
        if (static_cast<int>(info->path.size()) < info->HumansToUnload)
            fault(cat(stop, ": ", info->HumansToUnload, " passengers get off but path has only ", info->path.size(),
                      " walk-away targets"));
    }
    return out;
}

std::vector<std::string> checkBusTemplate(const GameObject& root, const std::string& label) {
    std::vector<std::string> out;
    auto fault = [&](const std::string& what) { out.push_back(cat(label, ": ", what)); };
    const auto* bus = root.getComponentInChildren<M_CarController>(true);
    if (!bus) {
        fault("the bus has no M_CarController");
        return out;
    }
    // The null test comes first, so count() is called only on a path that is set. The way out
    // needs 4 waypoints because waypoint 3, counted from 0, is the fourth.
    if (!bus->loadingPath || bus->loadingPath->count() < 1) fault("M_CarController.loadingPath has no waypoints");
    // Passengers start their walk away when they pass waypoint 3 of the way out.
    if (!bus->UnloadingPath || bus->UnloadingPath->count() < 4)
        fault("M_CarController.UnloadingPath needs at least 4 waypoints");
    return out;
}

namespace {

// The templates of resources/<folder>, by resource path.
std::vector<std::pair<std::string, GameObject*>> templatesIn(Engine& engine, const std::string& folder,
                                                             std::vector<std::string>& out) {
    std::vector<std::pair<std::string, GameObject*>> found;
    const fs::path dir = fs::path(engine.config().dataDir) / "resources" / folder;
    for (const std::string& name : listJsonFiles(dir, cat("resources/", folder), false, out)) {
        const std::string path = folder + "/" + name;
        std::string err;
        // A template that does not load leaves its error in out and is missing from the result, so
        // the callers never get a null root.
        if (GameObject* root = engine.loadResource(path, err)) found.emplace_back(path, root);
        else out.push_back(err);
    }
    return found;
}

}  // namespace

std::vector<std::string> checkLevelData(Engine& engine) {
    std::vector<std::string> out;
    auto append = [&](std::vector<std::string> more) { out.insert(out.end(), more.begin(), more.end()); };
    int mostBoarding = 0;
    std::string busiest;
    const fs::path scenes = fs::path(engine.config().dataDir) / "scenes";
    // A city's lane graph, read once; a city without one (a bare test city)
    // has no roads to check the stops against.
    std::map<std::string, LaneGraph> graphs;
    // Reads a city's file on the first request only. The graph is stored even when the file is
    // missing or cannot be read, so an error is reported once per city and not once per level.
    auto laneGraphOf = [&](const std::string& city) -> const LaneGraph* {
        auto it = graphs.find(city);
        if (it == graphs.end()) {
            LaneGraph g;
            const std::string rel = cat("traffic/", city, ".lanes.json");
            const fs::path file = fs::path(engine.config().dataDir) / rel;
            std::error_code ec;
            std::string err;
            if (fs::exists(file, ec) && !readLaneGraph(file, rel, g, err)) out.push_back(err);
            it = graphs.emplace(city, std::move(g)).first;
        }
        // The pointer stays valid while other cities are added, since std::map does not move its
        // elements.
        return it->second.nodes.empty() ? nullptr : &it->second;
    };
    for (auto& [path, root] : templatesIn(engine, "Levels", out)) {
        const std::string label = cat("resources/", path, ".json");
        append(checkLevelTemplate(*root, label, path != "Levels/TimeMode"));
        if (const auto* carrier = root->getComponent<LevelInfoCarrier>()) {
            // The game loads "City_" and the number next to the level.
            const std::string city = cat("City_", carrier->EnvNo);
            // With EnvNo 3 the city is City_3 and the file scenes/City_3.json. The error_code
            // makes a failed lookup count as not there instead of throwing. The roads are checked
            // only when the scene exists.
            std::error_code ec;
            if (!fs::is_regular_file(scenes / (city + ".json"), ec))
                out.push_back(cat(label, ": EnvNo ", carrier->EnvNo, " names the city scene ", city,
                                  ", but there is no scenes/", city, ".json"));
            else if (const LaneGraph* lanes = laneGraphOf(city))
                append(checkLevelReachable(*root, label, *lanes, city));
        }
        // Finds the largest HumansToLoad over the stops of the loaded levels. On a tie the
        // template found first stays in busiest.
        if (const auto* carrier = root->getComponent<LevelInfoCarrier>())
            for (const Ref<GameObject>& s : carrier->Busspoints)
                if (const BusPointInfo* info = s ? s->getComponent<BusPointInfo>() : nullptr;
                    info && info->HumansToLoad > mostBoarding) {
                    mostBoarding = info->HumansToLoad;
                    busiest = path;
                }
    }
    for (auto& [path, root] : templatesIn(engine, "Players", out)) {
        const std::string label = cat("resources/", path, ".json");
        append(checkBusTemplate(*root, label));
        // If the stops board 4, 12 and 8, mostBoarding is 12: a bus with 12 entries in
        // animalPositions passes and one with 10 is a fault. When no stop boards anyone it stays 0
        // and no bus fails here.
        if (const auto* bus = root->getComponentInChildren<M_CarController>(true);
            bus && static_cast<int>(bus->animalPositions.size()) < mostBoarding)
            out.push_back(cat(label, ": ", bus->animalPositions.size(), " seats, but a stop of ", busiest, " boards ",
                              mostBoarding));
    }
    return out;
}

}  // namespace cb
