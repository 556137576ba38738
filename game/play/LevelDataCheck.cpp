#include "game/play/LevelDataCheck.h"

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/play/BusPointInfo.h"
#include "game/play/LevelInfoCarrier.h"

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
    if (!carrier->truckStartPos) fault("LevelInfoCarrier.truckStartPos is not set");
    for (std::size_t i = 0; i < carrier->cameraAnimPositions.size(); ++i)
        if (!carrier->cameraAnimPositions[i].startPos || !carrier->cameraAnimPositions[i].endPos)
            fault(cat("cameraAnimPositions[", i, "] lacks startPos or endPos"));
    for (std::size_t i = 0; i < carrier->Busspoints.size(); ++i) {
        const std::string stop = cat("Busspoints[", i, "]");
        GameObject* go = carrier->Busspoints[i].get();
        const BusPointInfo* info = go ? go->getComponent<BusPointInfo>() : nullptr;
        if (!info) {
            fault(cat(stop, " has no BusPointInfo"));
            continue;
        }
        const bool last = i + 1 == carrier->Busspoints.size();
        const int humans = static_cast<int>(info->Humans.size());
        if (!info->truckPos || !info->cameraPos) fault(cat(stop, " lacks truckPos or cameraPos"));
        if (!last && (info->HumansToLoad < 1 || info->HumansToLoad != humans))
            fault(cat(stop, ": HumansToLoad is ", info->HumansToLoad, " but ", humans,
                      " passengers wait; a stop other than the last boards all its Humans, at least one"));
        if (last && info->HumansToLoad != 0)
            fault(cat(stop, " is the final stop and must board nobody (HumansToLoad ", info->HumansToLoad, ")"));
        if (last && info->HumansToUnload < 1) fault(cat(stop, " is the final stop and must let at least one passenger off"));
        if (static_cast<int>(info->path.size()) < info->HumansToUnload)
            fault(cat(stop, ": ", info->HumansToUnload, " passengers get off but path has only ", info->path.size(),
                      " walk-away targets"));
        for (std::size_t h = 0; h < info->Humans.size(); ++h)
            if (!info->Humans[h]) fault(cat(stop, ".Humans[", h, "] is not set"));
    }
    return out;
}

std::vector<std::string> checkLevelData(Engine& engine) {
    std::vector<std::string> out;
    const fs::path dir = fs::path(engine.config().dataDir) / "resources" / "Levels";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const std::string path = "Levels/" + e.path().stem().string();
        std::string err;
        GameObject* root = engine.loadResource(path, err);
        if (!root) {
            out.push_back(err);
            continue;
        }
        auto faults = checkLevelTemplate(*root, cat("resources/", path, ".json"));
        out.insert(out.end(), faults.begin(), faults.end());
    }
    return out;
}

}  // namespace cb
