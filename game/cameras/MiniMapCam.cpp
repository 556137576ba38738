#include "game/cameras/MiniMapCam.h"

#include "game/play/GameManager.h"

namespace cb {

void MiniMapCam::Start() {
    if (GameManager* gm = GameManager::instance.get(); gm && gm->vehicleObj) player = gm->vehicleObj->transform();
}

void MiniMapCam::Update() {
    if (player) transform()->setPosition(player->position() + Vec3(0, 20, 0));
}

}  // namespace cb
