#pragma once
// Plays a level run the way a player would, with nothing but the player's
// controls: it presses the objective panel's start button, drives the bus
// along the route line to the current stop (or, on a level without stops, to
// its fuel station), stands in the stop zone until the dwell completes,
// presses the door and refuel buttons when they show, and keeps its foot on
// the brake while the game has the bus (stop scenes, the refuel, the end).
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "packages/vehicle/autopilot.h"
#include "packages/vehicle/drive_record.h"

namespace cb {

class AutoPlayer {
public:
    AutoPlayer();
    // What to do before the next frame, from the state the last one left.
    const DriveFrame& decide();

    Autopilot& pilot() { return pilot_; }

    // The run the save store is set up for, as a drive record names it
    // ("career level 2 (Level2)", "time mode (TimeMode)"); read once the
    // gameplay scene is loaded.
    static std::string runName();

private:
    Transform* target();
    float clearAhead(GameObject& bus, const Vec3& forward, float range) const;
    bool pressFirstButton(const Ref<GameObject>& under);
    void stand(float speed);

    Autopilot pilot_;
    DriveFrame frame_;
    std::vector<Vec3> corners_;
    Ref<GameObject> fuelZone_;
    bool fuelZoneSought_ = false;
};

}  // namespace cb
