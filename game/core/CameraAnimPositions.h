#pragma once
#include "engine/core/engine.h"

namespace cb {

// One segment of the level-intro camera flight.
struct CameraAnimPositions {
    Ref<Transform> startPos;
    Ref<Transform> endPos;
    void fields(FieldVisitor& f) {
        f("startPos", startPos, required);
        f("endPos", endPos, required);
    }
};

}  // namespace cb
