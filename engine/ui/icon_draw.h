#pragma once
// Draws an Icon's symbol with Dear ImGui shapes into a draw list, inside the
// box `min`..`max` (ImGui pixels: y grows down), turned `turn` radians
// clockwise about the box's centre (a pedal plate does not turn). Kept apart
// from the rest of the UI painter: one function a symbol, each drawn in a unit square.
#include <imgui.h>

#include "engine/ui/icon.h"

namespace cb {

void drawIcon(ImDrawList& dl, Icon::Shape shape, ImVec2 min, ImVec2 max, ImU32 col, float turn = 0);

}  // namespace cb
