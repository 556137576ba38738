#pragma once
// typeOf<T>(): builds a TypeInfo from T's own declarations.
#include <type_traits>

#include "engine/core/component.h"

namespace cb {

class GameObject;
class Transform;
template <> const TypeInfo& typeOf<GameObject>();
template <> const TypeInfo& typeOf<Transform>();

template <class T>
const TypeInfo& typeOf() {
    static_assert(std::is_base_of_v<Component, T>, "typeOf<T> needs a component type");
    static TypeInfo info = [] {
        TypeInfo t;
        t.name = typeid(T).name();
        t.kind = TypeInfo::Kind::Component;
        t.isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            t.create = []() -> Component* { return new T(); };
        }
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            t.isBehaviour = true;
            // An inherited hook has the type void (Behaviour::*)(), while one redeclared by T or a
            // class between has that class in its type, so comparing types detects an override
            // without making an object.
            t.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
            t.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
            t.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
        }
        if constexpr (requires(MethodTable& m) { T::methods(m); }) T::methods(t.methods);
        return t;
    }();
    return info;
}

// Makes T creatable from data under `name`.
template <class T>
void registerComponent(const char* name) {
    // The static behind typeOf is not const itself, so the cast may replace its typeid name.
    addComponentType(const_cast<TypeInfo&>(typeOf<T>()), name);
}

// Makes T creatable from data under `name`, as a part of how an object looks.
template <class T>
void registerLookComponent(const char* name) {
    registerComponent<T>(name);
    const_cast<TypeInfo&>(typeOf<T>()).partOfLook = true;
}

}  // namespace cb
