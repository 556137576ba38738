#pragma once
// Reflection helper for UI fields held in a UnitFloat (clamped on every write
// by code, as the element's own rule); data must already lie in 0 … 1.
#include "engine/core/component.h"
#include "engine/ui/unit_float.h"

namespace cb {

inline void unitField(FieldVisitor& f, const char* name, UnitFloat& v) {
    float x = v;
    f(name, x, range(0, 1));
    v = x;
}

}  // namespace cb
