#pragma once
// The bus: turns its contacts with tagged trigger zones into game events, runs
// the stop dwells, doors, refuel sequence and warning light, and holds the
// bus-side references the passenger sequence uses.
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/signal.h"
#include "packages/walker/walk_path.h"

namespace cb {

class Collider;
class VehicleController;

class M_CarController : public Behaviour {
public:
    static inline Ref<M_CarController> instance;

    bool isParked = false;
    Ref<Transform> cageObj;
    std::vector<Ref<Transform>> animalPositions;
    Ref<GameObject> door1;
    Ref<GameObject> door2;
    bool Is2ndDoor = false;
    bool isDoorOpen = false;
    bool isDoorClose = false;
    Ref<WalkPath> loadingPath;
    Ref<WalkPath> UnloadingPath;
    bool blinking = false;
    Ref<GameObject> blinkingLight;

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void _mDoorControllers();
    void LightBlinking();
    Routine RefuelTankerRoutine();

    // Read by tests and the developer overlay.
    bool dwellRunning() const { return parkingRoutine.isRunning(); }
    bool waterEntered() const { return isWaterEnter; }
    bool navigationSoundBlocked() const { return isnavigationsound; }
    bool inTollPlaza() const { return isToolplaza; }
    VehicleController* vehicle() const;

private:
    Routine DwellRoutine(float step, Signal& done);
    Routine toolPlazaEnter(Ref<GameObject> zone);
    Routine timer(Ref<GameObject> zone);
    Routine bonusZoneReturn(Ref<GameObject> zone, double at);
    void showBonusZone(const Ref<GameObject>& zone, double at);
    Routine navZoneEnter();
    Routine LightBlinkingRoutine();
    void fireDoors(const char* trigger);
    void placeAtCurrentStop();

    RoutineHandle parkingRoutine;
    bool isWaterEnter = false;
    bool isnavigationsound = false;
    bool isToolplaza = false;
    // Zones whose timed sequences a pause (the bus hidden) may cut short.
    std::vector<Ref<GameObject>> tollZonesWaiting_;
    // A taken time bonus and the game time at which its zone shows again; a
    // pause keeps it hidden that long, or pause-resume would re-arm it at once.
    struct HiddenBonus {
        Ref<GameObject> zone;
        double showsAt = 0;
    };
    std::vector<HiddenBonus> bonusZonesHidden_;
};

}  // namespace cb
