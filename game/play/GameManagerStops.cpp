// GameManager: arriving at a stop, the stop scene, boarding and alighting.
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "game/audio/SoundManager.h"
#include "game/core/StaticObjects.h"
#include "game/play/GameManager.h"
#include "game/vehicle/M_CarController.h"
#include "game/vehicle/NavMeshPathDraw.h"
#include "packages/vehicle/chase_camera.h"
#include "packages/walker/spline_walker.h"
#include "packages/walker/walk_animation_driver.h"

namespace cb {
namespace {

// Plays the scene at each stop, from the door button to the bus driving on. DoorController opens
// the door and calls CutScene, which freezes the bus and starts boarding and alighting side by
// side. Walkers report back through waypoint call-backs: AssignPosition seats a boarder, SetPath
// sends an alighter away. The passengers list carries riders between stops, oldest first. The last
// boarder releases the bus and makes the next stop current, while the last alighter at the final
// stop completes the level.
constexpr float kAlightingSpeed = 1.7f;
constexpr float kWalkAwaySpeed = 2.0f;
// Waypoint on the unloading path at which SetPath takes the passenger off the path and MoveAway
// takes over.
constexpr int kWalkAwayWaypoint = 3;

void playState(GameObject* go, const char* state) {
    if (!go) return;
    if (auto* a = go->getComponentInChildren<Animator>(true)) a->play(state);
}

// Puts a passenger's walker on a path with a single call-back at `waypoint`.
// Earlier call-backs go: a boarding call-back left on a walker that later
// alights would seat somebody when that walker passed the same index.
void walkPath(GameObject* p, WalkPath* path, int waypoint, std::function<void()> fn) {
    auto* walker = p->getComponent<SplineWalker>();
    if (!walker || !path) {
        Log::error(cat("passenger '", p->name, "' has no walker or the bus has no path"));
        return;
    }
    walker->removeAllListeners();
    walker->setPath(path);
    walker->setEnabled(true);
    walker->start();
    if (auto* driver = p->getComponent<WalkAnimationDriver>()) driver->setEnabled(true);
    walker->addListener(waypoint, std::move(fn));
}

}  // namespace

// Clears the driving display and the stop's marker, then leaves the door button as the way on to
// DoorController. The index is checked because it is used directly on the stop list.
void GameManager::BusPointCutscene() {
    show(doorButton, true);
    show(gameplayPanel, false);
    if (carController) carController->isParked = false;
    if (_levelInfoCarrier && BussStopNumber < static_cast<int>(_levelInfoCarrier->Busspoints.size()))
        show(_levelInfoCarrier->Busspoints[static_cast<std::size_t>(BussStopNumber)], false);
    if (parkingFillBar) {
        parkingFillBar->gameObject()->setActive(false);
        parkingFillBar->fillAmount = 0;
    }
}

void GameManager::DoorController() {
    SoundManager* sound = SoundManager::instance.get();
    if (sound) sound->PlayOneShotClip(sound->bussDoor);
    if (carController) {
        carController->isDoorOpen = !carController->isDoorOpen;
        carController->_mDoorControllers();
    }
    show(doorButton, false);
    if (_busPointInfo && !_busPointInfo->islastStop && sound) sound->navigationSounds();
    CutScene();
}

// The counters must be zero before the routines start, since AssignPosition uses NoToLoad as both
// passenger and seat index. The bus stays kinematic until boarding completes.
void GameManager::CutScene() {
    if (!_busPointInfo) return;
    NoToLoad = 0;
    NoToUnload = 0;
    if (Rigidbody* body = busBody()) body->setIsKinematic(true);
    placeBus(_busPointInfo->truckPos.get());
    show(gameplayPanel, false);
    // Switched off before the camera is moved, so that the chase does not pull it away from the
    // stop's view.
    if (chaseCamera) chaseCamera->setEnabled(false);
    if (Transform* cam = cameraTransform(); cam && _busPointInfo->cameraPos)
        cam->setPositionAndRotation(_busPointInfo->cameraPos->position(), _busPointInfo->cameraPos->rotation());
    // Saved now because _busPointInfo already points to the next stop by the time seatAdd needs
    // the number.
    seatstadd = _busPointInfo->HumansToLoad;
    startCoroutine(LoadPassengers(_busPointInfo));
    startCoroutine(UnloadPassengers(_busPointInfo, BussStopNumber));
}

// The routines keep the stop they began at: boarding completes (and moves the
// route on) while alighting may still run, and the next stop's passengers are
// not this stop's to board.
Routine GameManager::LoadPassengers(Ref<BusPointInfo> stop) {
    co_await StaticObjects::waitOneSecond;
    co_await StaticObjects::waitOneSecond;
    for (int i = 0; stop && i < stop->HumansToLoad; ++i) {
        if (i >= static_cast<int>(stop->Humans.size())) {
            Log::error(cat("stop '", stop->name(), "' boards ", stop->HumansToLoad, " but has ", stop->Humans.size(),
                           " passengers"));
            co_return;
        }
        SetParent();
        // The call-back sits on the path's last waypoint and does not say who arrived. Boarders
        // set off two seconds apart on one path, and AssignPosition relies on their arriving in
        // that same order.
        if (GameObject* h = stop->Humans[static_cast<std::size_t>(i)].get(); h && loadingpath)
            walkPath(h, loadingpath.get(), loadingpath->count() - 1, [this] { AssignPosition(); });
        co_await StaticObjects::waitOneSecond;
        co_await StaticObjects::waitOneSecond;
    }
}

// Only the current stop's passengers are attached to the bus, so repeating this for each boarder
// does not pull back riders from earlier stops who have just got off.
void GameManager::SetParent() {
    if (!_busPointInfo || !carController || !carController->cageObj) return;
    for (const Ref<GameObject>& h : _busPointInfo->Humans)
        if (h) h->transform()->setParent(carController->cageObj.get(), true);
}

void GameManager::AssignPosition() {
    // Ignores surplus call-backs, which would otherwise index past the stop's passengers.
    if (!_busPointInfo || NoToLoad >= _busPointInfo->HumansToLoad ||
        NoToLoad >= static_cast<int>(_busPointInfo->Humans.size()))
        return;
    GameObject* p = _busPointInfo->Humans[static_cast<std::size_t>(NoToLoad)].get();
    if (p) {
        // Appending keeps boarding order, and UnloadPassengers takes from the front, so those who
        // boarded first leave first.
        passengers.emplace_back(p);
        if (auto* walker = p->getComponent<SplineWalker>()) {
            // The walker is stopped before the passenger is placed, or it could move them off the
            // seat again.
            walker->stop();
            walker->setEnabled(false);
        }
        if (auto* driver = p->getComponent<WalkAnimationDriver>()) driver->setEnabled(false);
        Transform* s = carController && NoToLoad < static_cast<int>(carController->animalPositions.size())
                           ? carController->animalPositions[static_cast<std::size_t>(NoToLoad)].get()
                           : nullptr;
        if (s) {
            p->transform()->setPositionAndRotation(s->position(), s->rotation());
        } else {
            Log::error(cat("the bus has no seat ", NoToLoad, " for '", p->name, "'"));
        }
        playState(p, "Sittng idle");
    }
    ++NoToLoad;
    passengerBoarded.emit();
    // Boarding is complete only when everyone in Humans is seated, so HumansToLoad has to match
    // that list's size. With 3 to load and 4 listed, the count stops at 3 and the bus is not
    // released.
    if (NoToLoad < static_cast<int>(_busPointInfo->Humans.size())) return;

    // Boarding done: hand the bus back and make the next stop current.
    if (carController) {
        // Raised for the door controller and cleared two seconds later by doorclosed.
        carController->isDoorClose = true;
        carController->isDoorOpen = false;
        carController->isParked = false;
        carController->_mDoorControllers();
    }
    if (Rigidbody* body = busBody()) body->setIsKinematic(false);
    show(gameplayPanel, true);
    if (chaseCamera) chaseCamera->setEnabled(true);
    startCoroutine(doorclosed());
    startCoroutine(seatAdd(seatstadd));
    // Each stop that finishes boarding in mode 1 adds 300 to the timed reward, so two stops add
    // 600. CompletionRoutine reads the sum.
    if (currentMode == 1 && _levelInfoCarrier) _levelInfoCarrier->TimelevelReward += 300;
    // The route advances here, so a stop that boards passengers needs another one after it.
    if (_levelInfoCarrier && BussStopNumber + 1 < static_cast<int>(_levelInfoCarrier->Busspoints.size())) {
        ++BussStopNumber;
        makeStopCurrent(BussStopNumber);
    } else {
        Log::error("GameManager: boarding completed at the final stop; the route has nowhere to go");
    }
}

Routine GameManager::doorclosed() {
    co_await WaitForSeconds{2.0f};
    if (carController) carController->isDoorClose = false;
}

Routine GameManager::seatAdd(int count) {
    co_await StaticObjects::waitOneSecond;
    for (int i = 0; i < count; ++i) {
        show(seat, true);
        if (seat) playState(seat.get(), "seat");
        co_await StaticObjects::waitHalfSecond;
        ++_SeatNUMBER;
        setText(_SeatNO, std::to_string(_SeatNUMBER));
        show(seat, false);
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlayOneShotClip(sound->Seatcollect);
    }
}

Routine GameManager::UnloadPassengers(Ref<BusPointInfo> stop, int stopIndex) {
    co_await WaitForSeconds{0.04f};
    // Without level data this is -1, which no stop index matches, so the completion branch is not
    // taken.
    const int lastStop = _levelInfoCarrier ? static_cast<int>(_levelInfoCarrier->Busspoints.size()) - 1 : -1;
    for (int i = 0; stop && i < stop->HumansToUnload; ++i) {
        if (!passengers.empty()) {
            GameObject* p = passengers[0].get();
            if (p && unloadingpath) {
                walkPath(p, unloadingpath.get(), kWalkAwayWaypoint, [this] { SetPath(); });
                // Set after walkPath, once the walker has its new path.
                if (auto* walker = p->getComponent<SplineWalker>()) walker->setSpeed(kAlightingSpeed);
            }
            // Both queues are filled together and before RemoveParent, which erases entry 0 and so
            // brings the next rider to the front.
            unloadedPessangers.push_back(passengers[0]);
            alightings_.push_back(Alighting{stop, i});
            RemoveParent(0);
            co_await StaticObjects::waitOneSecond;
            co_await StaticObjects::waitOneSecond;
        }
        // Checked even when no rider was left, so an empty bus still finishes the level. The final
        // stop needs a HumansToUnload of at least 1, or the loop never gets here. With two
        // alighting, completion comes about nine seconds after the start: two for each, three
        // before the door closes and two after.
        if (stopIndex == lastStop && i == stop->HumansToUnload - 1) {
            co_await WaitForSeconds{3.0f};
            if (carController) {
                carController->isDoorOpen = false;
                carController->isDoorClose = true;
                carController->_mDoorControllers();
            }
            co_await StaticObjects::waitOneSecond;
            co_await StaticObjects::waitOneSecond;
            MissionComplete();
        }
    }
}

void GameManager::RemoveParent(int index) {
    if (index < 0 || index >= static_cast<int>(passengers.size())) return;
    if (GameObject* p = passengers[static_cast<std::size_t>(index)].get()) {
        // Detached with nothing above it, so the passenger no longer moves with the bus.
        p->transform()->setParent(nullptr, true);
        playState(p, "Walk");
    }
    passengers.erase(passengers.begin() + index);
    passengerAlighted.emit();
}

// Takes the front of both queues, as the call-back does not name its walker; alighters must reach
// the waypoint in the order they left. Both entries go before the null test, so a missing
// passenger cannot put the queues out of step.
void GameManager::SetPath() {
    if (unloadedPessangers.empty() || alightings_.empty()) return;
    Ref<GameObject> t = unloadedPessangers.front();
    const Alighting a = alightings_.front();
    unloadedPessangers.erase(unloadedPessangers.begin());
    alightings_.erase(alightings_.begin());
    if (!t) return;
    if (auto* walker = t->getComponent<SplineWalker>()) {
        walker->stop();
        walker->setEnabled(false);
    }
    if (auto* driver = t->getComponent<WalkAnimationDriver>()) driver->setEnabled(false);
    ++NoToUnload;
    if (!a.stop || a.index >= static_cast<int>(a.stop->path.size()) || !a.stop->path[static_cast<std::size_t>(a.index)]) {
        // Level data with too few walk-away targets: the passenger stands.
        Log::error(cat("stop '", a.stop ? a.stop->name() : std::string("?"), "' has no walk-away target ", a.index,
                       " for '", t->name, "'"));
        return;
    }
    startCoroutine(MoveAway(t, a.stop->path[static_cast<std::size_t>(a.index)]->position()));
}

// Moves at 2 units per second and stops within 1 unit of the target, so a passenger 5 units away
// walks for about two seconds. The reference is tested every frame because the passenger may
// disappear in between. The seat count drops on arrival, not when the passenger leaves the bus.
Routine GameManager::MoveAway(Ref<GameObject> t, Vec3 target) {
    while (t && glm::distance(t->transform()->position(), target) > 1.0f) {
        t->transform()->setPosition(moveTowards(t->transform()->position(), target, kWalkAwaySpeed * Time::deltaTime()));
        co_await NextFrame{};
    }
    if (!t) co_return;
    if (auto* a = t->getComponentInChildren<Animator>(true)) a->setFloat("Speed", 0);
    --_SeatNUMBER;
    setText(_SeatNO, std::to_string(_SeatNUMBER));
}

}  // namespace cb
