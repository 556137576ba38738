#pragma once
// Copies an object tree: names, flags, transforms and every component, with
// references that point inside the tree redirected to the copies.
#include "engine/core/game_object.h"

namespace cb {

// The copy has no scene and no parent, and no lifecycle has run on it.
GameObject* cloneObjectTree(const GameObject& original);

}  // namespace cb
