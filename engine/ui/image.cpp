/*
 * Binds Image's fields to their data keys and checks the one rule that spans two of them: which
 * origins a fill method allows.
 */
#include "engine/ui/image.h"

#include "engine/core/log.h"
#include "engine/ui/ui_fields.h"

namespace cb {

namespace {
const char* const kTypes[] = {"Simple", "Sliced", "Tiled", "Filled"};
// Indexed by the enum's value in checkFields, so the order must follow FillMethod.
const char* const kFillMethods[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
}  // namespace

std::string Image::checkFields() const {
    // Applies whatever imageType is: Vertical with origin 2 fails, Radial90 with 2 passes.
    const int origins = fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical ? 2 : 4;
    if (fillOrigin >= origins)
        return cat("field 'fillOrigin': a ", kFillMethods[static_cast<int>(fillMethod)], " fill starts at 0 to ",
                   origins - 1, ", got ", fillOrigin);
    return {};
}

void Image::fields(FieldVisitor& f) {
    Graphic::fields(f);
    f("sprite", sprite);
    // Not "type": that key names the component in scene data.
    f("imageType", imageType, names(kTypes));
    f("fillMethod", fillMethod, names(kFillMethods));
    // The widest range; checkFields narrows it for Horizontal and Vertical.
    f("fillOrigin", fillOrigin, range(0, 3));
    f("fillClockwise", fillClockwise);
    unitField(f, "fillAmount", fillAmount);
    f("preserveAspect", preserveAspect);
    f("cornerRadius", cornerRadius, atLeast(0));
}

}  // namespace cb
