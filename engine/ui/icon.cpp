/*
 * Passes an icon's shape to the visitor by name, after the fields of Graphic.
 */
#include "engine/ui/icon.h"

#include <iterator>

namespace cb {

namespace {
// Keep this in the order of Icon::Shape: the assert below checks the count, not the order.
const char* const kShapes[] = {"Pause", "Play",  "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Restart", "Home",
                               "Music", "Pedal", "Door",      "Fuel",       "Coin",    "Person",    "Video",     "SteeringWheel"};
static_assert(std::size(kShapes) == static_cast<std::size_t>(Icon::Shape::Count));
}  // namespace

void Icon::fields(FieldVisitor& f) {
    Graphic::fields(f);
    f("shape", shape, names(kShapes));
}

}  // namespace cb
