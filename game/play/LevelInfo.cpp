/*
 * Binds the fields of the level record to their names for a FieldVisitor, and switches off the
 * animals' spline walkers in Awake.
 */
#include "game/play/LevelInfo.h"

#include "packages/walker/spline_walker.h"

namespace cb {

void LevelInfo::fields(FieldVisitor& f) {
    f("levelReward", levelReward);
    f("envNo", envNo);
    f("objective", objective);
    f("truckStartPos", truckStartPos);
    f("truckCutsecenePos", truckCutsecenePos);
    f("truckEndPos", truckEndPos);
    f("camStartPos", camStartPos);
    f("camEndPos", camEndPos);
    f("animalLoadingPos", animalLoadingPos);
    f("animalUnloadingPos", animalUnloadingPos);
    f("animalEndPos", animalEndPos);
    f("animals", animals);
    f("parkingPoint", parkingPoint);
    f("pickUpPoint", pickUpPoint);
    f("starttoPick", starttoPick);
    f("picktodrop", picktodrop);
}

// Empty entries and animals without a SplineWalker are skipped. Only the walker is disabled, not
// the animal's object, so the animal itself is left as it was.
void LevelInfo::Awake() {
    for (const Ref<GameObject>& a : animals)
        if (a)
            if (auto* w = a->getComponent<SplineWalker>()) w->setEnabled(false);
}

}  // namespace cb
