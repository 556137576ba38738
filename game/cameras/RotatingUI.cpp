/*
 * Turns the element by the same step each frame, whatever the frame time.
 */
#include "game/cameras/RotatingUI.h"

namespace cb {

void RotatingUI::Update() { transform()->rotate(Vec3{0, 0, 1}, rotationSpeed); }

}  // namespace cb
