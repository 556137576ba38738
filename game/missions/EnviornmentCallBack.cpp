/*
 * Tells the running GameManager that its city is loaded.
 */
#include "game/missions/EnviornmentCallBack.h"

#include "engine/core/log.h"
#include "game/play/GameManager.h"

namespace cb {

void EnviornmentCallBack::Awake() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) {
        Log::error("EnviornmentCallBack: a city was loaded without a gameplay controller");
        return;
    }
    // Must come first: ObjectsToInstansiate returns at once while this is false.
    gm->IsEnvLoaded = true;
    gm->ObjectsToInstansiate();
}

}  // namespace cb
