/*
 * Keeps a number within a range and mirrors it in the anchors of the fill and the handle. Pointer
 * input becomes a fraction of the measured area, then a value, and ends in setValue like a change
 * made by code. The stored value may fall outside a range edited later, so the code reads it
 * through value(), which clamps again.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_fields.h"

namespace cb {

float Slider::clampValue(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // std::clamp would let a NaN through, so it becomes the lower end.
    v = std::isnan(v) ? lo : std::clamp(v, lo, hi);
    if (!wholeNumbers) return v;
    // The nearest whole number inside the range (a range holding none keeps v).
    const float w = std::round(v);
    // In 0..2.7, 2.7 rounds to 3 and comes back as 2; in 0.2..0.8, 0.7 rounds to 1, finds no whole
    // number and stays 0.7.
    if (w > hi) return std::floor(hi) >= lo ? std::floor(hi) : v;
    if (w < lo) return std::ceil(lo) <= hi ? std::ceil(lo) : v;
    return w;
}

void Slider::setValue(float v) {
    const float before = value();
    setValueWithoutNotify(v);
    // Clamped values are compared, so setting 5 on a 0..1 slider already at 1 raises nothing.
    if (value() != before) onValueChanged.invoke(value());
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateParts();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (minValue == maxValue) return 0;
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * n); }

void Slider::updateParts() {
    const float n = normalizedValue();
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        // With n = 0.3 a reversed fill spans 0.7 to 1 and the handle sits at 0.7.
        fill->anchorMin[axis] = reversed ? 1 - n : 0;
        fill->anchorMax[axis] = reversed ? 1 : n;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1 - n : n;
    }
}

void Slider::setFromPointer(Vec2 p) {
    const GameObject* area = gameObject();
    if (RectTransform* h = handleRect.get(); h && h->transform()->parent())
        area = h->transform()->parent()->gameObject();
    else if (RectTransform* f = fillRect.get(); f && f->transform()->parent())
        area = f->transform()->parent()->gameObject();
    const UiRect r = placementOf(*area).screen();
    const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    const float length = r.size()[axis];
    // An area without length gives no fraction, so the value stays as it is.
    if (!(length > 0)) return;
    float n = std::clamp((p[axis] - r.min[axis]) / length, 0.0f, 1.0f);
    // Mirrors updateParts: a pointer 0.2 along a reversed axis means 0.8.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
    setNormalizedValue(n);
}

void Slider::pointerPressed(Vec2 p) { setFromPointer(p); }
void Slider::pointerDragged(Vec2 p) {
    if (isInteractable()) setFromPointer(p);
}

// A visitor reaches value_ directly, past the setters, so the parts are brought into line here.
void Slider::OnEnable() { updateParts(); }

namespace {
const char* const kDirections[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
}  // namespace

// Code setting the value is clamped to the range (the slider's own rule);
// data must give a value that already fits.
std::string Slider::checkFields() const {
    if (minValue > maxValue) return cat("field 'maxValue': must be at least minValue (", minValue, "), got ", maxValue);
    // A value that clamping would alter does not fit: 2.5 with wholeNumbers in 0..10 would become
    // 3. The range order is checked first because clampValue accepts swapped ends.
    if (clampValue(value_) != value_)
        return cat("field 'value': must lie between minValue and maxValue", wholeNumbers ? " and be a whole number" : "",
                   ", got ", value_);
    return {};
}

void Slider::fields(FieldVisitor& f) {
    Selectable::fields(f);
    f("direction", direction, names(kDirections));
    f("minValue", minValue, finite());
    f("maxValue", maxValue, finite());
    f("wholeNumbers", wholeNumbers);
    f("value", value_, finite());
    f("fillRect", fillRect);
    f("handleRect", handleRect);
    f("onValueChanged", onValueChanged);
}

}  // namespace cb
