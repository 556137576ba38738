#pragma once
// A driver that follows a path over the ground: it steers toward a point a
// little ahead on the path, holds a cruising speed that drops before bends,
// slows so that it stands at the path's end, and brakes for anything ahead.
// It reads only what it is shown and writes only a controls record, as every
// other driver of a vehicle does.
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "packages/vehicle/vehicle_controller.h"

namespace cb {

// What the driver sees this frame.
struct AutopilotView {
    Vec3 position{0, 0, 0};
    Vec3 forward{0, 0, 1};
    Vec3 right{1, 0, 0};  // the side a positive steering turns toward
    float speed = 0;      // m/s along forward, negative backwards
    // Free road ahead, in metres, before something that must not be hit.
    float clearAhead = std::numeric_limits<float>::infinity();
};

class Autopilot {
public:
    float cruiseSpeed = 11;       // m/s on a straight road
    float cornerSpeed = 3;        // m/s through a right-angle bend, and while far off the aim
    float deceleration = 2.5f;    // m/s², what it plans to brake with
    float lookAhead = 10;         // m along the path to the point it steers at (about a bus's turning circle)
    float arriveDistance = 1.0f;  // m before the end at which it stands
    float keepClear = 5;          // m it keeps from anything ahead
    float steerGain = 2.2f;       // steering per radian off the aim
    float speedGain = 0.6f;       // pedal per m/s off the wanted speed

    // The path in world space, from about where the driver is to the end; a
    // copy is kept, in storage reused from path to path.
    void setPath(const std::vector<Vec3>& corners);
    void clearPath() { path_.clear(); }
    bool hasPath() const { return path_.size() >= 2; }

    // The controls for this frame. Without a path, or once it is at the end
    // of it, it stands on the brakes.
    VehicleControls drive(const AutopilotView& v) const;

    // Metres still to go along the path from the point of it nearest `p`.
    float remaining(const Vec3& p) const;
    // The speed it aims for at `p`, before anything ahead is seen.
    float wantedSpeed(const Vec3& p) const;

private:
    struct Spot {
        std::size_t segment = 0;  // path_[segment] to path_[segment + 1]
        float along = 0;          // metres from path_[segment]
    };
    Spot nearest(const Vec3& p) const;
    Vec3 pointAhead(Spot s, float metres) const;

    std::vector<Vec3> path_;
};

}  // namespace cb
