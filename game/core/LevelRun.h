#pragma once
// The level run as the subsystems under the gameplay controller see it. The
// bus, the route line, the minimap camera and the wallet read the run's state
// here and report to it through signals, so none of them names the controller
// that sits above them. The gameplay controller is the one LevelRun: it owns
// these members (its data sets them) and registers itself when it wakes.
#include "engine/core/engine.h"
#include "engine/core/signal.h"
#include "engine/ui/ui_elements.h"
#include "game/core/BusPointInfo.h"

namespace cb {

class LevelRun {
public:
    // The run being played; null before the controller wakes and once it is gone.
    static LevelRun* current() { return dynamic_cast<LevelRun*>(current_.get()); }

    bool IsEnvLoaded = false;
    Ref<GameObject> vehicleObj;
    Ref<GameObject> fuelfill, timer;
    Ref<Text> timerText, coinsTextGameplay;
    Ref<Image> parkingFillBar;
    Ref<BusPointInfo> _busPointInfo;
    int timeLeft = 0;

    // What happens below, raised for the controller to act on.
    static inline Signal waterEntered;       // the bus drove into water
    static inline Signal busPointReached;    // a stop's dwell bar filled
    static inline Signal pickPointReached;   // a pick point's dwell bar filled
    static inline Signal truckParked;        // a parking point's dwell bar filled
    static inline Signal tripleCoinsEarned;  // a rewarded video paid the completion bonus
    static inline Signal skipLevelEarned;    // a rewarded video paid the level skip

    // The tanker refuel, which the bus awaits inside its own routine (a
    // signal cannot hand back something to wait on).
    virtual Routine RefuelSequence(bool withParticles) = 0;

protected:
    LevelRun() = default;
    LevelRun(const LevelRun&) = default;
    LevelRun& operator=(const LevelRun&) = default;
    ~LevelRun() = default;
    static inline Ref<Behaviour> current_;
};

}  // namespace cb
