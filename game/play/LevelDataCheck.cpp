#include "game/play/LevelDataCheck.h"

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/play/BusPointInfo.h"
#include "game/play/LevelInfoCarrier.h"
#include "game/vehicle/M_CarController.h"
#include "packages/walker/walk_path.h"

namespace cb {
namespace fs = std::filesystem;

std::vector<std::string> checkLevelTemplate(const GameObject& root, const std::string& label) {
    std::vector<std::string> out;
    auto fault = [&](const std::string& what) { out.push_back(cat(label, ": ", what)); };
    const auto* carrier = root.getComponent<LevelInfoCarrier>();
    if (!carrier) {
        fault(cat("the root object '", root.name, "' has no LevelInfoCarrier, so the level cannot be played"));
        return out;
    }
    // Which references must be set, and to what, the field lists declare (and
    // the scene builder checks); what is left is how the stops fit together.
    for (std::size_t i = 0; i < carrier->Busspoints.size(); ++i) {
        const std::string stop = cat("Busspoints[", i, "]");
        GameObject* go = carrier->Busspoints[i].get();
        const BusPointInfo* info = go ? go->getComponent<BusPointInfo>() : nullptr;
        if (!info) continue;
        const bool last = i + 1 == carrier->Busspoints.size();
        const int humans = static_cast<int>(info->Humans.size());
        if (!last && (info->HumansToLoad < 1 || info->HumansToLoad != humans))
            fault(cat(stop, ": HumansToLoad is ", info->HumansToLoad, " but ", humans,
                      " passengers wait; a stop other than the last boards all its Humans, at least one"));
        if (last && info->HumansToLoad != 0)
            fault(cat(stop, " is the final stop and must board nobody (HumansToLoad ", info->HumansToLoad, ")"));
        if (last && info->HumansToUnload < 1) fault(cat(stop, " is the final stop and must let at least one passenger off"));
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
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return found;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const std::string path = folder + "/" + e.path().stem().string();
        std::string err;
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
    for (auto& [path, root] : templatesIn(engine, "Levels", out)) {
        append(checkLevelTemplate(*root, cat("resources/", path, ".json")));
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
        if (const auto* bus = root->getComponentInChildren<M_CarController>(true);
            bus && static_cast<int>(bus->animalPositions.size()) < mostBoarding)
            out.push_back(cat(label, ": ", bus->animalPositions.size(), " seats, but a stop of ", busiest, " boards ",
                              mostBoarding));
    }
    return out;
}

}  // namespace cb
