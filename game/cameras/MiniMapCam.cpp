/*
 * Looks up the level's vehicle once in Start, then follows its position from above without
 * changing its own rotation.
 */
#include "game/cameras/MiniMapCam.h"

#include "game/core/LevelRun.h"

namespace cb {

void MiniMapCam::Start() {
    if (LevelRun* gm = LevelRun::current(); gm && gm->vehicleObj) player = gm->vehicleObj->transform();
}

void MiniMapCam::Update() {
    if (player) transform()->setPosition(player->position() + Vec3(0, 20, 0));
}

}  // namespace cb
