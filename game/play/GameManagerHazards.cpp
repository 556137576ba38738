// GameManager: pause and resume, home and restart, the bus reset, water, the
// refuel button and the music switch.
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "game/audio/SoundManager.h"
#include "game/core/StaticObjects.h"
#include "game/play/GameManager.h"
#include "packages/vehicle/chase_camera.h"
#include "packages/vehicle/vehicle_controller.h"

namespace cb {
namespace {
// Handles the pause menu buttons, the bus reset, driving into water and the refuel scene. Pause
// and Resume work as a pair through the saved velocity, while Home and Restart leave through
// leaveTo. Water leads to a delayed failure, and refuelling ends in MissionComplete.
void click() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayOneShotClip(sound->buttonClickClip);
}
}  // namespace

void GameManager::Pause() {
    Time::setTimeScale(0);
    show(pausePanel, true);
    show(gameplayPanel, false);
    // Read before the bus is hidden; Resume shows the bus first and then gives this velocity back,
    // so it carries on at its old speed.
    if (Rigidbody* body = busBody()) velocity = body->velocity();
    show(vehicleObj, false);
    click();
}

void GameManager::Resume() {
    Time::setTimeScale(1);
    show(pausePanel, false);
    show(gameplayPanel, true);
    click();
    show(vehicleObj, true);
    if (Rigidbody* body = busBody()) body->setVelocity(velocity);
}

void GameManager::Home() {
    // Undoes the zero time scale set by Pause, since this can be pressed while the game is
    // stopped.
    Time::setTimeScale(1);
    leaveTo("MainMenu");
    click();
}

void GameManager::Restart() {
    Time::setTimeScale(1);
    leaveTo("GamePlay");
    click();
}

void GameManager::ResetCar() {
    // Three-second cooldown: a reset at time 10 blocks further ones until 13. The field starts at
    // 3, so requests before that time are ignored too.
    if (Time::time() < resetTime) return;
    resetTime = Time::time() + 3;
    if (VehicleController* v = busVehicle_.get()) v->resetVehicle();
}

// The message stays up for about four seconds: three until MissionFail runs and one more until
// FailRoutine hides it.
void GameManager::WaterEnter() {
    if (failText) {
        failText->gameObject()->setActive(true);
        failText->text = "You Can't Drive Bus in Water";
    }
    show(gameplayPanel, false);
    CallMissionFail(0);
}

void GameManager::RefuelTanker() {
    show(fuelfill, false);
    click();
    startCoroutine(RefuelSequence(false));
}

// The refuel cut-scene, shared with the bus's own; only the bus's shows the
// fuel particles.
Routine GameManager::RefuelSequence(bool withParticles) {
    LevelInfoCarrier* level = LevelInfoCarrier::instance.get();
    // Made kinematic before being placed so that physics does not move the bus during the scene.
    // It is not released here, because the scene ends the level.
    if (Rigidbody* body = busBody()) body->setIsKinematic(true);
    if (level) placeBus(level->truckendPos.get());
    show(gameplayPanel, false);
    if (chaseCamera) chaseCamera->gameObject()->setActive(false);
    if (level) show(level->camerendPos, true);
    co_await StaticObjects::waitOneSecond;
    co_await StaticObjects::waitOneSecond;
    co_await StaticObjects::waitOneSecond;
    GameObject* panel = refulerTankerBar && refulerTankerBar->transform()->parent()
                            ? refulerTankerBar->transform()->parent()->gameObject()
                            : nullptr;
    if (panel) panel->setActive(true);
    if (withParticles && level) show(level->partical, true);
    float counter = 0;
    if (refulerTankerBar) refulerTankerBar->fillAmount = 0;
    // Adds 0.01 every two frames, so filling takes about 200 frames, or some 3.3 seconds at 60
    // frames per second. The test comes before the write, so the bar is never given 1 or more.
    for (;;) {
        co_await NextFrame{};
        co_await NextFrame{};
        counter += 0.01f;
        if (!(counter < 1.0f)) break;
        if (refulerTankerBar) refulerTankerBar->fillAmount = counter;
    }
    if (withParticles && level) show(level->partical, false);
    co_await StaticObjects::waitOneSecond;
    co_await StaticObjects::waitOneSecond;
    co_await StaticObjects::waitOneSecond;
    if (panel) panel->setActive(false);
    MissionComplete();
}

void GameManager::PlayMusic() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->ChangeMusic();
}

}  // namespace cb
