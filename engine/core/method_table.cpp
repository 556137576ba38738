/*
 * Holds named callables, one per name, and fits arguments to them. Callers look a method up with
 * find, pass the argument through convertArg for the method's kind, then invoke it; the wrappers
 * built by add use std::get, which throws if the variant holds another type.
 */
#include "engine/core/method_table.h"

namespace cb {

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::Bool: return "a bool";
        case ArgKind::String: return "a string";
    }
    return "?";
}

// On failure `out` is left untouched.
bool convertArg(const Arg& a, ArgKind to, Arg& out) {
    switch (to) {
        // A method without a parameter accepts any argument and drops it.
        case ArgKind::None: out = std::monostate{}; return true;
        case ArgKind::Int:
            if (auto* i = std::get_if<int>(&a)) { out = *i; return true; }
            return false;
        case ArgKind::Float:
            if (auto* f = std::get_if<float>(&a)) { out = *f; return true; }
            // Int widens to float, so 3 becomes 3.0f; a float is refused where an int is wanted.
            if (auto* i = std::get_if<int>(&a)) { out = static_cast<float>(*i); return true; }
            return false;
        case ArgKind::Bool:
            if (auto* b = std::get_if<bool>(&a)) { out = *b; return true; }
            return false;
        case ArgKind::String:
            if (auto* s = std::get_if<std::string>(&a)) { out = *s; return true; }
            return false;
    }
    return false;
}

const Method* MethodTable::find(std::string_view name) const {
    for (const Method& m : methods_)
        if (m.name == name) return &m;
    return nullptr;
}

void MethodTable::put(const char* name, ArgKind kind, std::function<void(Object&, const Arg&)> fn) {
    for (Method& m : methods_) {
        if (m.name == name) {  // a derived class re-binding a name replaces the base's
            m.arg = kind;
            m.call = std::move(fn);
            return;
        }
    }
    // Growing the vector can move its elements, so a pointer from find should not be kept across
    // later additions.
    methods_.push_back(Method{name, kind, std::move(fn)});
}

}  // namespace cb
