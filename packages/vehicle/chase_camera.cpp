/*
 * Each frame it measures where the camera stands around the bus, then closes a share of the gaps
 * in bearing, ground distance and height. Nothing is remembered between frames, so the easing
 * resumes from wherever the camera was last put.
 */
#include "packages/vehicle/chase_camera.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace cb {

void ChaseCamera::fields(FieldVisitor& f) {
    f("target", target);
    f("distance", distance, atLeast(0));
    f("height", height, finite());
    f("lookAtHeight", lookAtHeight, finite());
    f("positionDamping", positionDamping, atLeast(0));
    f("rotationDamping", rotationDamping, atLeast(0));
}

void ChaseCamera::LateUpdate() {
    const VehicleController* v = target.get();
    if (!v) return;
    const Transform* bus = v->transform();
    Transform* cam = transform();
    const float dt = Time::deltaTime();
    // Frame-rate independent easing: the same share of the gap per second.
    const float posT = 1 - std::exp(-positionDamping * dt);
    // With damping 3 and dt 0.1 the share is 1 - e^-0.3, about 0.26. It stays below 1 in exact
    // arithmetic, so a long frame does not overshoot.
    const float rotT = 1 - std::exp(-rotationDamping * dt);

    const Vec3 focus = bus->position();
    const Vec3 f = bus->forward();
    const Vec3 busHeading(f.x, 0, f.z);
    const Vec3 camPos = cam->position();
    Vec3 offset(camPos.x - focus.x, 0, camPos.z - focus.z);  // from the bus to the camera, on the ground

    // Swing round from where the camera is now towards straight behind.
    const float wantYaw = glm::length(busHeading) > 1e-4f ? std::atan2(-busHeading.x, -busHeading.z)
                                                          : std::atan2(offset.x, offset.z);
    // Straight above the bus there is no bearing to measure, so the camera counts as already
    // behind.
    const float nowYaw = glm::length(offset) > 1e-4f ? std::atan2(offset.x, offset.z) : wantYaw;
    // Brings the turn into -π..π: from 170° to -170° it is 20°, not -340°.
    float turn = std::remainder(wantYaw - nowYaw, 2.0f * glm::pi<float>());
    const float yaw = nowYaw + turn * rotT;

    const float nowDistance = glm::length(offset);
    const float dist = nowDistance + (distance - nowDistance) * posT;
    const float y = camPos.y + (focus.y + height - camPos.y) * posT;

    // Position first, since lookAt aims from where the camera now stands.
    cam->setPosition(Vec3(focus.x + std::sin(yaw) * dist, y, focus.z + std::cos(yaw) * dist));
    cam->lookAt(focus + Vec3(0, lookAtHeight, 0));
}

}  // namespace cb
