/*
 * Looks up the graphic's rectangle afresh on each call and hands its fields to a visitor.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace cb {

RectTransform* Graphic::rectTransform() const { return getComponent<RectTransform>(); }

void Graphic::fields(FieldVisitor& f) {
    f("color", color);
    f("raycastTarget", raycastTarget);
}

}  // namespace cb
