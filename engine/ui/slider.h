#pragma once
// A value between a minimum and a maximum, set by code or by dragging across
// the control. The value follows the pointer from the moment it goes down.
#include "engine/core/event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace cb {

class Slider : public Selectable {
public:
    enum class Direction : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    // Optional parts kept in step with the value: the fill grows from the
    // start edge; the handle sits at the value. The pointer is measured across
    // the handle's parent, else the fill's parent, else the slider itself.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Event onValueChanged;  // raised with the new value (float) when it changes

    // Always within the range (between minValue and maxValue, whichever is
    // larger) and whole when wholeNumbers is set, even after the range changed.
    float value() const { return clampValue(value_); }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float n);

    void fields(FieldVisitor& f) override;
    std::string checkFields() const override;
    void OnEnable() override;

protected:
    void pointerPressed(Vec2 p) override;
    void pointerDragged(Vec2 p) override;

private:
    float clampValue(float v) const;
    void setFromPointer(Vec2 p);
    void updateParts();
    float value_ = 0;
};

}  // namespace cb
