#include "engine/ui/text.h"

#include "engine/ui/ui_fields.h"

namespace cb {

void Text::fields(FieldVisitor& f) {
    Graphic::fields(f);
    f("text", text);
    f("fontSize", fontSize);
    enumField(f, *this, "alignment", alignment, 9);
}

}  // namespace cb
