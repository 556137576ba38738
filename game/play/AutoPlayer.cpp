#include "game/play/AutoPlayer.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "game/core/DatabaseManager.h"
#include "game/core/StaticObjects.h"
#include "game/play/GameManager.h"
#include "game/vehicle/M_CarController.h"
#include "game/vehicle/NavMeshPathDraw.h"
#include "packages/vehicle/vehicle_controller.h"

namespace cb {
namespace {

constexpr float kPressBelowSpeed = 0.5f;  // m/s: the doors open on a bus that stands
constexpr float kLookRange = 30;          // m ahead that it watches for obstacles
constexpr float kPathSnap = 4;            // m from the mesh that the bus and the target may be

bool shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

}  // namespace

AutoPlayer::AutoPlayer() { corners_.reserve(64); }

std::string AutoPlayer::runName() {
    GameManager* gm = GameManager::instance.get();
    if (DatabaseManager::GetCurrentMode() == 1) return "time mode (TimeMode)";
    const int level = gm ? gm->currentLevel : DatabaseManager::GetCurrentLevel();
    const std::string name =
        gm && level >= 0 && level < static_cast<int>(gm->levelsName.size()) ? gm->levelsName[static_cast<std::size_t>(level)] : "?";
    return cat("career level ", level + 1, " (", name, ")");
}

void AutoPlayer::stand(float speed) {
    frame_.controls = VehicleControls{};
    frame_.controls.brake = 1;
    frame_.controls.handbrake = std::abs(speed) < 0.3f ? 1.0f : 0.0f;
}

bool AutoPlayer::pressFirstButton(const Ref<GameObject>& under) {
    if (!shown(under)) return false;
    auto* b = under->getComponentInChildren<Button>();
    if (!b || !b->interactable) return false;
    frame_.press = b->gameObject()->path();
    return true;
}

// The route line's target while it has one; a level without stops sends the
// bus to its fuel station.
Transform* AutoPlayer::target() {
    NavMeshPathDraw* line = NavMeshPathDraw::instance.get();
    if (line && line->target && line->target->gameObject()->activeInHierarchy()) return line->target.get();
    if (!fuelZoneSought_) {
        fuelZoneSought_ = true;
        for (Collider* c : findObjectsOfType<Collider>())
            if (c->isTrigger() && c->gameObject()->compareTag(StaticObjects::FillfuleTag)) {
                fuelZone_ = c->gameObject();
                break;
            }
    }
    return shown(fuelZone_) ? fuelZone_->transform() : nullptr;
}

// Metres of free road in front of the bus's nose, up to `range`.
float AutoPlayer::clearAhead(GameObject& bus, const Vec3& forward, float range) const {
    float nose = 0;
    if (auto* box = bus.getComponent<BoxCollider>()) nose = box->size().z * 0.5f + box->center().z;
    const Vec3 from = bus.transform()->position() + forward * (nose + 0.2f) + kUp * 1.2f;
    RaycastHit hit;
    if (range > 0 && Physics::raycast(from, forward, hit, range, kAllLayers, false)) return hit.distance;
    return std::numeric_limits<float>::infinity();
}

const DriveFrame& AutoPlayer::decide() {
    frame_.press.clear();
    frame_.controls = VehicleControls{};
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->IsEnvLoaded || !gm->vehicleObj) return frame_;
    GameObject& bus = *gm->vehicleObj;
    VehicleController* vehicle = bus.getComponentInChildren<VehicleController>(true);
    const float speed = vehicle ? vehicle->speed() : 0.0f;
    stand(speed);
    if (gm->isGameOver) return frame_;

    if (pressFirstButton(gm->objectivePanel)) return frame_;
    if (shown(gm->doorButton)) {
        if (std::abs(speed) < kPressBelowSpeed) pressFirstButton(gm->doorButton);
        return frame_;
    }
    if (pressFirstButton(gm->fuelfill)) return frame_;

    // The game has the bus: a stop scene or the refuel.
    const Rigidbody* body = bus.getComponent<Rigidbody>();
    if (!vehicle || (body && body->isKinematic()) || !shown(gm->gameplayPanel)) return frame_;
    // A dwell is filling: stand until it completes.
    if (M_CarController* car = gm->carController.get(); car && (car->dwellRunning() || car->isParked)) return frame_;

    Transform* to = target();
    if (!to) return frame_;
    const Transform& t = *bus.transform();
    // The route line's own path while it leads to the target; the fuel
    // station, which it does not show, gets a path of the same mesh.
    const NavMeshPathDraw* line = NavMeshPathDraw::instance.get();
    if (line && line->target.get() == to && line->path().size() >= 2) {
        pilot_.setPath(line->path());
    } else {
        if (!NavMesh::calculatePath(t.position(), to->position(), corners_, kPathSnap)) return frame_;
        pilot_.setPath(corners_);
    }
    AutopilotView view;
    view.position = t.position();
    view.forward = t.forward();
    view.right = t.right();
    view.speed = speed;
    view.clearAhead = clearAhead(bus, view.forward, std::min(kLookRange, pilot_.remaining(view.position)));
    frame_.controls = pilot_.drive(view);
    return frame_;
}

}  // namespace cb
