/*
 * Reacts to the bus touching tagged trigger zones: OnTriggerEnter picks a branch by tag and mostly
 * hands the rest to a coroutine, which changes the level's UI, the vehicle input or the zone over
 * time. Stops share one dwell routine, held in parkingRoutine, that fills a bar and then emits a
 * LevelRun signal. Flags such as isToolplaza and isnavigationsound keep sounds from repeating
 * while their routines run. Since disabling the bus ends its coroutines, OnDisable and OnEnable
 * must account for whatever a routine leaves half done.
 */
#include "game/vehicle/M_CarController.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/audio/SoundManager.h"
#include "game/core/Data_Container.h"
#include "game/core/LevelRun.h"
#include "game/core/StaticObjects.h"
#include "packages/vehicle/vehicle_controller.h"

namespace cb {
namespace {

Animator* animatorOf(GameObject* go) { return go ? go->getComponentInChildren<Animator>(true) : nullptr; }

void playOneShot(const std::shared_ptr<AudioClip>& clip) {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayOneShotClip(clip);
}

GameObject* firstChild(GameObject& zone) {
    Transform* c = zone.transform()->getChild(0);
    return c ? c->gameObject() : nullptr;
}

// Puts the countdown display back to its idle look: white text, panel hidden.
void bonusTimerDone(LevelRun* gm) {
    if (!gm) return;
    if (gm->timerText) gm->timerText->color = Color::white();
    if (gm->timer) gm->timer->setActive(false);
}

}  // namespace

void M_CarController::fields(FieldVisitor& f) {
    f("isParked", isParked);
    f("cageObj", cageObj, required);
    f("animalPositions", animalPositions, required);
    f("door1", door1);
    f("door2", door2);
    f("Is2ndDoor", Is2ndDoor);
    f("isDoorOpen", isDoorOpen);
    f("isDoorClose", isDoorClose);
    f("loadingPath", loadingPath);
    f("UnloadingPath", UnloadingPath);
    f("blinking", blinking);
    f("blinkingLight", blinkingLight);
}

void M_CarController::methods(MethodTable& m) {
    m.add("LightBlinking", &M_CarController::LightBlinking);
    m.add("_mDoorControllers", &M_CarController::_mDoorControllers);
}

VehicleController* M_CarController::vehicle() const { return getComponent<VehicleController>(); }

void M_CarController::Awake() {
    if (!instance) instance = this;
    if (blinkingLight) blinkingLight->setActive(false);
}

void M_CarController::OnEnable() {
    // The blinking flag outlives a disable but its coroutine does not, so the loop is started
    // anew.
    if (blinking) startCoroutine(LightBlinkingRoutine());
    for (const HiddenBonus& b : bonusZonesHidden_) startCoroutine(bonusZoneReturn(b.zone, b.showsAt));
}

// Hiding the bus (pause) stops its routines. What they would have undone at
// their end is undone here, so nothing stays blocked after it shows again: the
// toll hold, the hint lock, a green countdown. A taken time bonus stays hidden
// for the rest of its time (OnEnable picks it up); game time stands still
// while paused. A dwell begins again when the bus, shown again inside the
// zone, enters it anew.
void M_CarController::OnDisable() {
    isToolplaza = false;
    isnavigationsound = false;
    parkingRoutine = {};
    // The toll routine that would release the brake is gone by now; without this the bus would
    // stay held.
    if (VehicleController* v = vehicle()) v->setHandbrakeInput(0);
    for (const Ref<GameObject>& zone : tollZonesWaiting_)
        if (Animator* a = animatorOf(zone.get())) a->play("up");
    // The stopped routines can no longer remove their own entries.
    tollZonesWaiting_.clear();
    // A hidden zone means its countdown may still be on show. The list itself is kept, because
    // OnEnable needs the times in it.
    if (!bonusZonesHidden_.empty()) bonusTimerDone(LevelRun::current());
}

void M_CarController::OnTriggerEnter(Collider& other) {
    GameObject* zone = other.gameObject();
    if (!zone) return;
    const std::string& tag = zone->tag;
    LevelRun* gm = LevelRun::current();
    SoundManager* sound = SoundManager::instance.get();
    // A stop counts only while the bus is not parked and no dwell is running, so touching a second
    // stop zone cannot start a competing fill. This class sets isParked but does not clear it.
    const bool stopFree = !isParked && !parkingRoutine.isRunning();

    if (tag == StaticObjects::FillfuleTag) {
        if (gm && gm->fuelfill) gm->fuelfill->setActive(true);
        startCoroutine(RefuelTankerRoutine());
    } else if (tag == StaticObjects::AreaTriggerTag) {
        if (GameObject* c = firstChild(*zone)) c->setActive(true);
    } else if (tag == StaticObjects::WaterTag) {
        // The flag is never reset here, so the water signal goes out once per bus however often it
        // touches water.
        if (!isWaterEnter) {
            isWaterEnter = true;
            LevelRun::waterEntered.emit();
        }
    } else if (tag == "turnleft" || tag == "turnright" || tag == "stayforward") {
        // A hint zone entered while the lock is on stays silent; navZoneEnter lifts the lock after
        // its wait.
        if (!isnavigationsound && sound)
            playOneShot(tag == "turnleft" ? sound->turnleft : tag == "turnright" ? sound->turnright : sound->stayforward);
        isnavigationsound = true;
        startCoroutine(navZoneEnter());
    } else if (tag == "toolplaza") {
        if (!isToolplaza && sound) playOneShot(sound->beepClip);
        isToolplaza = true;
        startCoroutine(toolPlazaEnter(zone));
    } else if (tag == "timer") {
        if (sound) playOneShot(sound->beepClip);
        startCoroutine(timer(zone));
    } else if (tag == "Coins") {
        if (sound) playOneShot(sound->coinPickClip);
        if (Data_Container* wallet = Data_Container::Instance()) {
            // The text is read back from the wallet after adding, so it shows the new total and
            // not just the 100.
            wallet->AddCoins(100);
            if (gm && gm->coinsTextGameplay) gm->coinsTextGameplay->text = std::to_string(wallet->Coins());
        }
        // Hidden at once so the same coins cannot be collected again on the next contact.
        zone->setActive(false);
    } else if (tag == StaticObjects::PickPointTag) {
        // The step is added once per frame, so it sets the dwell length: 0.01 takes about 99
        // frames to fill an empty bar, while the 0.05 used for BusPoint takes about 20.
        if (stopFree) parkingRoutine = startCoroutine(DwellRoutine(0.01f, LevelRun::pickPointReached));
    } else if (tag == "BusPoint") {
        if (stopFree) parkingRoutine = startCoroutine(DwellRoutine(0.05f, LevelRun::busPointReached));
    } else if (tag == StaticObjects::ParkingPointTag) {
        if (stopFree) parkingRoutine = startCoroutine(DwellRoutine(0.01f, LevelRun::truckParked));
    }
}

void M_CarController::OnTriggerExit(Collider& other) {
    GameObject* zone = other.gameObject();
    if (!zone) return;
    const std::string& tag = zone->tag;
    if (tag == StaticObjects::AreaTriggerTag) {
        if (GameObject* c = firstChild(*zone)) c->setActive(false);
    } else if (tag == StaticObjects::ParkingPointTag || tag == StaticObjects::PickPointTag) {
        if (LevelRun* gm = LevelRun::current(); gm && gm->parkingFillBar) {
            // Leaving early throws away the progress; the next dwell continues from the bar's
            // current fill, so it has to be emptied here.
            gm->parkingFillBar->fillAmount = 0;
            gm->parkingFillBar->gameObject()->setActive(false);
        }
        if (parkingRoutine.isRunning()) stopCoroutine(parkingRoutine);
        // Clearing the handle lets the next contact start a fresh dwell.
        parkingRoutine = {};
    }
}

// Fills the parking bar frame by frame, then marks the bus parked and emits the given signal. The
// signal is held by reference across frames, so it must outlive the routine; the callers pass
// static LevelRun signals. Without a level or a bar it ends at once, and the bus is not parked.
Routine M_CarController::DwellRoutine(float step, Signal& done) {
    LevelRun* gm = LevelRun::current();
    if (!gm || !gm->parkingFillBar) co_return;
    Ref<Image> bar = gm->parkingFillBar;
    bar->gameObject()->setActive(true);
    while (bar && bar->fillAmount < 0.99f) {
        bar->fillAmount = bar->fillAmount + step;
        co_await NextFrame{};
    }
    // The handle and isParked are updated before the signal, so its listeners already see a parked
    // bus with no dwell running.
    parkingRoutine = {};
    isParked = true;
    if (LevelRun::current()) done.emit();
}

Routine M_CarController::RefuelTankerRoutine() {
    if (LevelRun* gm = LevelRun::current()) {
        if (gm->fuelfill) gm->fuelfill->setActive(false);
        co_await gm->RefuelSequence(true);
    }
}

Routine M_CarController::toolPlazaEnter(Ref<GameObject> zone) {
    // Noted before the wait so that OnDisable can raise the barrier if the routine is cut short.
    tollZonesWaiting_.push_back(zone);
    if (VehicleController* v = vehicle()) {
        v->setThrottleInput(0);
        v->setHandbrakeInput(1);
    }
    co_await WaitForSeconds{2.0f};
    // The component is looked up again because it may have gone during the two seconds.
    if (VehicleController* v = vehicle()) v->setHandbrakeInput(0);
    if (Animator* a = animatorOf(zone.get())) a->play("up");
    std::erase(tollZonesWaiting_, zone);
    // The barrier stays up for 15 seconds, and the beep stays blocked for that time too, 17
    // seconds after entry in all.
    co_await WaitForSeconds{15.0f};
    isToolplaza = false;
    if (Animator* a = animatorOf(zone.get())) a->play("down");
}

Routine M_CarController::timer(Ref<GameObject> zone) {
    LevelRun* gm = LevelRun::current();
    if (zone) zone->setActive(false);
    // The 8.5 is the sum of the waits below: a half second, then 2, then 6. Change them together,
    // or a zone resumed after a pause returns at a different time from an undisturbed one.
    const double showsAt = Time::timeExact() + 8.5;
    bonusZonesHidden_.push_back({zone, showsAt});
    if (gm) {
        gm->timeLeft += 30;
        if (gm->timer) {
            gm->timer->setActive(true);
            if (Animator* a = animatorOf(gm->timer.get())) a->play("timer");
        }
    }
    co_await StaticObjects::waitHalfSecond;
    // The level may have ended or been replaced during the wait. The pointer is compared with the
    // current level before it is used, so an old one is not dereferenced.
    if (gm && LevelRun::current() == gm) {
        if (gm->timerText) gm->timerText->color = Color::green();
        if (gm->timer) gm->timer->setActive(false);
    }
    co_await WaitForSeconds{2.0f};
    if (gm && LevelRun::current() == gm && gm->timerText) gm->timerText->color = Color::white();
    co_await WaitForSeconds{6.0f};
    showBonusZone(zone, showsAt);
}

// The rest of a bonus zone's hidden time after a pause.
Routine M_CarController::bonusZoneReturn(Ref<GameObject> zone, double at) {
    // A zone taken at 100 has a return time of 108.5; if the bus is enabled again at 103, 5.5
    // seconds remain. A time already past shows the zone without waiting.
    if (const double left = at - Time::timeExact(); left > 0) co_await WaitForSeconds{static_cast<float>(left)};
    showBonusZone(zone, at);
}

void M_CarController::showBonusZone(const Ref<GameObject>& zone, double at) {
    if (zone) zone->setActive(true);
    // Both zone and time must match, so an entry from a later pickup of the same zone, with its
    // own return time, is left in the list.
    std::erase_if(bonusZonesHidden_, [&](const HiddenBonus& b) { return b.zone == zone && b.showsAt == at; });
}

Routine M_CarController::navZoneEnter() {
    co_await WaitForSeconds{3.0f};
    isnavigationsound = false;
}

void M_CarController::_mDoorControllers() {
    // The two flags act as a request: exactly one of them must be set. With both set or both clear
    // the doors are left as they are.
    if (isDoorOpen && !isDoorClose) fireDoors("open");
    else if (!isDoorOpen && isDoorClose) fireDoors("close");
}

void M_CarController::fireDoors(const char* trigger) {
    if (Animator* a = animatorOf(door1.get())) a->setTrigger(trigger);
    if (Is2ndDoor)
        if (Animator* a = animatorOf(door2.get())) a->setTrigger(trigger);
}

void M_CarController::LightBlinking() {
    blinking = true;
    startCoroutine(LightBlinkingRoutine());
}

Routine M_CarController::LightBlinkingRoutine() {
    for (;;) {
        // Clearing the blinking flag is how the loop is stopped. It is noticed at the next step,
        // which also leaves the light off.
        if (!blinking) {
            if (blinkingLight) blinkingLight->setActive(false);
            co_return;
        }
        SoundManager* sound = SoundManager::instance.get();
        if (blinkingLight && blinkingLight->activeSelf()) {
            blinkingLight->setActive(false);
        } else {
            if (blinkingLight) blinkingLight->setActive(true);
            if (sound) playOneShot(sound->ReverseBeep);
        }
        // Each on or off phase lasts as long as the beep clip, so the beep started with the light
        // has ended before the light comes on again.
        const float period = sound && sound->ReverseBeep ? sound->ReverseBeep->length() : 0.0f;
        co_await WaitForSeconds{period};
    }
}

void M_CarController::placeAtCurrentStop() {
    LevelRun* gm = LevelRun::current();
    if (!gm || !gm->_busPointInfo || !gm->_busPointInfo->truckPos) return;
    // The whole chain down to the stop's position is checked above, since a level may have no
    // current stop.
    Transform* p = gm->_busPointInfo->truckPos.get();
    transform()->setPositionAndRotation(p->position(), p->rotation());
}

void M_CarController::Update() {
    if (Input::getKeyDown(Key::M)) placeAtCurrentStop();
    // These keys fire the door triggers directly and bypass the flags that _mDoorControllers
    // reads.
    if (Input::getKeyDown(Key::F)) fireDoors("open");
    if (Input::getKeyDown(Key::G)) fireDoors("close");
}

}  // namespace cb
