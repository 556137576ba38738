#pragma once
// Engine-internal: the steps of assembling an object tree outside any scene
// (copying a template), where none of the lifecycle may run. Game code builds
// objects through Engine and GameObject instead.
#include "engine/core/game_object.h"

namespace cb {

struct ObjectAssembly {
    static void adoptComponent(GameObject& go, Component* c, const TypeInfo& type) { go.adoptComponent(c, type); }
    static void adoptChild(GameObject& parent, GameObject* child) { parent.adoptChild(child); }
    static void initActiveSelf(GameObject& go, bool active) { go.initActiveSelf(active); }
};

}  // namespace cb
