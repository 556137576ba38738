/*
 * Counts down a timer and, when it runs out, measures this object's distance to the player against
 * the radius held by the shared AIContoller, whose population counters it lowers.
 */
#include "game/city/DestroyTrafficObject.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "game/city/AIContoller.h"

namespace cb {

void DestroyTrafficObject::fields(FieldVisitor& f) {
    f("myRoot", myRoot, required);
    f("myBody", myBody);
    f("human", human);
    f("vehicle", vehicle);
    f("doDebug", doDebug);
}

void DestroyTrafficObject::Update() {
    waitTime = std::max(0.0f, waitTime - Time::deltaTime());
    // The clamp ends the countdown at exactly 0, so this comparison is reliable; waitTime starts
    // at 0, so the first Update tests at once.
    if (waitTime != 0) return;
    waitTime = recheckWaitTime;
    AIContoller* ai = AIContoller::instance.get();
    if (!ai || !ai->player) return;
    const float distance = glm::distance(transform()->position(), ai->player->position());
    if (doDebug) {
        Log::error(cat("Distance ", distance));
        Log::error(cat("clearDistance ", ai->areaRadiusToDisableTraffic));
    }
    // Without a myBody, distance alone decides.
    if (distance > ai->areaRadiusToDisableTraffic && !(myBody && myBody->isVisible())) {
        if (myRoot) myRoot->setActive(false);
        if (human) --ai->currentHumans;
        if (vehicle) --ai->currentVehicles;
    }
}

}  // namespace cb
