#pragma once
// Run-time description of object types: what data names them, how to make one,
// which of the frame hooks it overrides, and the operations it offers by name.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/method_table.h"

namespace cb {

class Object;
class Component;

struct TypeInfo {
    enum class Kind { GameObject, Transform, Component };

    std::string name;
    Kind kind = Kind::Component;
    bool (*isInstance)(const Object*) = nullptr;
    Component* (*create)() = nullptr;                  // null for abstract types
    bool isBehaviour = false;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool hasFixedUpdate = false;
    // How an object is drawn (its mesh, its renderer): all that a copy of a
    // template's look keeps (cloneObjectLook).
    bool partOfLook = false;
    MethodTable methods;

    bool accepts(const Object* o) const { return o && isInstance(o); }
};

// The description of T, built on first use.
template <class T>
const TypeInfo& typeOf();

// Component types that data may name; filled by each layer's registration.
const TypeInfo* findComponentType(std::string_view name);
void addComponentType(TypeInfo& info, const char* name);
std::vector<const TypeInfo*> componentTypes();

}  // namespace cb
