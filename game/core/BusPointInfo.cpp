#include "game/core/BusPointInfo.h"

namespace cb {

void BusPointInfo::fields(FieldVisitor& f) {
    f("cameraPos", cameraPos);
    f("truckPos", truckPos);
    f("Humans", Humans);
    f("path", path);
    f("HumansToLoad", HumansToLoad);
    f("HumansToUnload", HumansToUnload);
    f("islastStop", islastStop);
}

}  // namespace cb
