/*
 * Binds a stop's data by name; the positions and people are marked required, the path, counts and
 * last-stop flag are not.
 */
#include "game/core/BusPointInfo.h"

namespace cb {

void BusPointInfo::fields(FieldVisitor& f) {
    f("cameraPos", cameraPos, required);
    f("truckPos", truckPos, required);
    f("Humans", Humans, required);
    f("path", path);
    f("HumansToLoad", HumansToLoad);
    f("HumansToUnload", HumansToUnload);
    f("islastStop", islastStop);
}

}  // namespace cb
