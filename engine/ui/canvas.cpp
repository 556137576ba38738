#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/ui_fields.h"
#include "engine/ui/ui_root.h"

namespace cb {

float Canvas::screenScale(Vec2 screen) const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    Vec2 ref = referenceResolution;
    if (!(ref.x > 0 && ref.y > 0)) ref = Vec2{1280, 720};
    if (!(screen.x > 0 && screen.y > 0)) return 1.0f;
    // Blended in log space, so a screen twice as wide and half as high keeps
    // a scale of 1 at a match of 0.5.
    const float w = std::log2(screen.x / ref.x), h = std::log2(screen.y / ref.y);
    return std::exp2(w + (h - w) * matchWidthOrHeight);
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->getComponent<Canvas>()) return false;
    return true;
}

namespace {
const char* const kScaleModes[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
}  // namespace

void Canvas::fields(FieldVisitor& f) {
    f("sortingOrder", sortingOrder);
    f("scaleMode", scaleMode, names(kScaleModes));
    f("referenceResolution", referenceResolution, above(0));
    unitField(f, "matchWidthOrHeight", matchWidthOrHeight);
    f("scaleFactor", scaleFactor, above(0));
}

void Canvas::OnEnable() {
    if (UiRoot* r = Engine::current().system<UiRoot>()) r->addCanvas(*this);  // inert in an engine without UI
}

void Canvas::OnDisable() {
    if (UiRoot* r = Engine::current().system<UiRoot>()) r->removeCanvas(*this);
}

}  // namespace cb
