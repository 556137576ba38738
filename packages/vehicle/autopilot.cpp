#include "packages/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

namespace cb {
namespace {

// The driver works on the ground plane: slopes and the height of the path's
// corners above the road do not count as distance.
float flatLength(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// The speed from which braking at `decel` stops within `metres`, or reaches
// `end` m/s there.
float brakingSpeed(float metres, float decel, float end = 0) {
    return std::sqrt(std::max(0.0f, end * end + 2 * decel * std::max(0.0f, metres)));
}

}  // namespace

void Autopilot::setPath(const std::vector<Vec3>& corners) {
    path_.clear();
    for (const Vec3& c : corners)
        if (path_.empty() || flatLength(c - path_.back()) > 1e-3f) path_.push_back(c);
}

Autopilot::Spot Autopilot::nearest(const Vec3& p) const {
    Spot best;
    float bestDist = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i + 1 < path_.size(); ++i) {
        const Vec3 a = flat(path_[i]), ab = flat(path_[i + 1]) - a;
        const float len = flatLength(ab);
        const float t = std::clamp(glm::dot(flat(p) - a, ab) / (len * len), 0.0f, 1.0f);
        const float d = flatLength(flat(p) - (a + ab * t));
        if (d < bestDist) {
            bestDist = d;
            best = Spot{i, t * len};
        }
    }
    return best;
}

Vec3 Autopilot::pointAhead(Spot s, float metres) const {
    for (std::size_t i = s.segment; i + 1 < path_.size(); ++i) {
        const Vec3 ab = flat(path_[i + 1] - path_[i]);
        const float len = flatLength(ab);
        const float at = (i == s.segment ? s.along : 0) + metres;
        if (at <= len) return path_[i] + ab * (at / len);
        metres = at - len;
    }
    // Past the end: aim beyond it along the last leg, so the wheels stay
    // straight while the bus comes to stand on the end.
    const Vec3 last = flat(path_.back() - path_[path_.size() - 2]);
    return path_.back() + last * (metres / flatLength(last));
}

float Autopilot::remaining(const Vec3& p) const {
    if (!hasPath()) return 0;
    const Spot s = nearest(p);
    float left = -s.along;
    for (std::size_t i = s.segment; i + 1 < path_.size(); ++i) left += flatLength(path_[i + 1] - path_[i]);
    return std::max(0.0f, left);
}

float Autopilot::wantedSpeed(const Vec3& p) const {
    if (!hasPath()) return 0;
    const Spot s = nearest(p);
    float v = cruiseSpeed;
    // Each bend ahead allows less speed the sharper it turns; the bus brakes
    // early enough to be down to it there.
    float toCorner = -s.along;
    for (std::size_t i = s.segment; i + 1 < path_.size(); ++i) {
        const Vec3 in = flat(path_[i + 1] - path_[i]);
        toCorner += flatLength(in);
        if (i + 2 >= path_.size()) break;
        const Vec3 out = flat(path_[i + 2] - path_[i + 1]);
        const float cosTurn = glm::dot(in, out) / (flatLength(in) * flatLength(out));
        const float turn = std::acos(std::clamp(cosTurn, -1.0f, 1.0f));
        const float share = std::min(1.0f, turn / (glm::pi<float>() / 2));
        const float atCorner = cruiseSpeed + (cornerSpeed - cruiseSpeed) * share;
        v = std::min(v, brakingSpeed(toCorner, deceleration, atCorner));
    }
    const float left = remaining(p) - arriveDistance;
    return left <= 0 ? 0 : std::min(v, brakingSpeed(left, deceleration));
}

VehicleControls Autopilot::drive(const AutopilotView& v) const {
    VehicleControls c;
    float want = wantedSpeed(v.position);
    if (std::isfinite(v.clearAhead)) want = std::min(want, brakingSpeed(v.clearAhead - keepClear, deceleration));

    if (hasPath()) {
        const Vec3 aim = flat(pointAhead(nearest(v.position), lookAhead) - v.position);
        const float off = std::atan2(glm::dot(aim, flat(v.right)), glm::dot(aim, flat(v.forward)));
        c.steering = std::clamp(off * steerGain, -1.0f, 1.0f);
        // Pointing well away from the aim (in a bend, or off the path) it
        // turns at corner speed: faster, the turning circle grows and it
        // swings wide.
        const float share = std::min(1.0f, std::abs(off) / 0.5f);
        want = std::min(want, cruiseSpeed + (cornerSpeed - cruiseSpeed) * share);
    }

    if (want < 0.05f) {
        // Standing: full brakes, and the handbrake once it no longer rolls.
        c.brake = 1;
        c.handbrake = std::abs(v.speed) < 0.3f ? 1.0f : 0.0f;
        return c;
    }
    const float err = want - v.speed;
    if (err >= 0) c.throttle = std::clamp(err * speedGain, 0.0f, 1.0f);
    else if (err < -0.3f) c.brake = std::clamp(-err * speedGain * 0.5f, 0.0f, 1.0f);
    return c;
}

}  // namespace cb
