#pragma once
// The systems of the game's engine, in the order they run within each phase
// of the frame (docs/frame-order.md lists them; a test keeps the two alike).
#include <vector>

#include "engine/core/system.h"

namespace cb {
const std::vector<SystemEntry>& systemList();
}  // namespace cb
