/*
 * Hands the text's fields to a visitor, with a bound on the font size.
 */
#include "engine/ui/text.h"

#include "engine/ui/ui_fields.h"

namespace cb {

namespace {
// In the order of Alignment's values, row by row: MiddleRight is entry 5.
const char* const kAlignments[] = {"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                   "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
}  // namespace

void Text::fields(FieldVisitor& f) {
    Graphic::fields(f);
    f("text", text);
    f("fontSize", fontSize, above(0));
    f("alignment", alignment, names(kAlignments));
}

}  // namespace cb
