#pragma once
// Templates read from data/resources and their instantiation.
#include <string>

#include "engine/core/game_object.h"

namespace cb {

class Resources {
public:
    // The template at data/resources/<path>.json (cached); empty and an error
    // in the log when it does not exist or is broken.
    static GameObject* load(const std::string& path);
    static bool exists(const std::string& path);
};

// Clones an object (a template or a live object) with all its children into the
// active scene, or under `parent`. Awake and OnEnable of the clone run during
// the call if it is active.
GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

// Destruction happens at the end of the frame.
void destroy(Object* o);
void destroy(const RefBase& r);
void dontDestroyOnLoad(GameObject* go);

// First component of type T on an active object in any loaded scene.
template <class T>
T* findObjectOfType();

}  // namespace cb
