#pragma once
// Runs the rules a field list declares (see FieldRule in reflection.h) over
// the values a component or record holds.
#include <string>

#include "engine/core/reflection.h"

namespace cb {

class Component;

// Empty when every declared rule holds; otherwise the first broken one, as
// "field 'states[1].length': must be at least 0, got -1".
std::string checkDeclaredRules(Component& c);
// The rules about one value (ranges, names, plain names): empty, or what is
// wrong ("must be between 1 and 179, got 200").
std::string checkValueRules(std::span<const FieldRule> rules, ValueKind kind, const void* p);
// The same for a record, its field names given `prefix` ("controller.").
std::string checkDeclaredRules(const RecordAdapter& r, const std::string& prefix);
template <Record T>
std::string checkDeclaredRules(T& record, const std::string& prefix) {
    return checkDeclaredRules(RecordAdapter{&record, [](void* p, FieldVisitor& f) { static_cast<T*>(p)->fields(f); }},
                              prefix);
}

}  // namespace cb
