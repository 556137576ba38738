#pragma once
// Anything drawn in the UI, and what a pointer press lands on: the topmost
// active raycast-target graphic under the pointer takes the press (see
// UiRoot::raycast). A fully transparent graphic still takes it.
#include "engine/core/component.h"

namespace cb {

class RectTransform;

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    void fields(FieldVisitor& f) override;
};

}  // namespace cb
