#pragma once
// Reflection helpers for UI fields whose values have a range. Data can only
// say "a number" for these; out-of-range numbers are reported and the field
// keeps its value, so a bad scene never leaves an element in a state no code
// expects.
#include "engine/core/component.h"
#include "engine/ui/unit_float.h"

namespace cb {

// True when `value` is a valid choice (0 … count-1); otherwise logs an error
// naming the component and field.
bool acceptEnumValue(const Component& owner, const char* field, int value, int count);

template <class E>
void enumField(FieldVisitor& f, const Component& owner, const char* name, E& v, int count) {
    int i = static_cast<int>(v);
    f(name, i);
    if (i != static_cast<int>(v) && acceptEnumValue(owner, name, i, count)) v = static_cast<E>(i);
}

inline void unitField(FieldVisitor& f, const char* name, UnitFloat& v) {
    float x = v;
    f(name, x);
    v = x;
}

}  // namespace cb
