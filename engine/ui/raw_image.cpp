/*
 * Hands the inherited graphic fields, then its own, to a visitor.
 */
#include "engine/ui/raw_image.h"

namespace cb {

void RawImage::fields(FieldVisitor& f) {
    Graphic::fields(f);
    f("texture", texture);
    f("uvRect", uvRect);
    f("renderTexture", renderTexture);
}

}  // namespace cb
