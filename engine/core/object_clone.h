#pragma once
// Copies an object tree: names, flags, transforms and every component, with
// references that point inside the tree redirected to the copies.
#include "engine/core/game_object.h"

namespace cb {

// The copy has no scene and no parent, and no lifecycle has run on it.
GameObject* cloneObjectTree(const GameObject& original);

// The same copy of how the tree looks and nothing of what it does: only the
// components marked part of the look (meshes, renderers), and only the objects
// that draw something or hold something that does. The copy's root is left
// untagged on layer 0: a look takes on no role of the original.
GameObject* cloneObjectLook(const GameObject& original);

}  // namespace cb
