#include "engine/ui/image.h"

#include "engine/ui/ui_fields.h"

namespace cb {

void Image::fields(FieldVisitor& f) {
    Graphic::fields(f);
    f("sprite", sprite);
    // Not "type": that key names the component in scene data.
    enumField(f, *this, "imageType", imageType, 4);
    enumField(f, *this, "fillMethod", fillMethod, 5);
    int origin = fillOrigin;
    f("fillOrigin", origin);
    if (origin != fillOrigin && acceptEnumValue(*this, "fillOrigin", origin, 4)) fillOrigin = origin;
    f("fillClockwise", fillClockwise);
    unitField(f, "fillAmount", fillAmount);
    f("preserveAspect", preserveAspect);
}

}  // namespace cb
