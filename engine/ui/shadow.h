#pragma once
// Draws every graphic of its object a second time, behind and offset, in one
// colour: a drop shadow under a button, or a dark edge that keeps a text
// readable over a bright sky.
#include "engine/core/component.h"

namespace cb {

class Shadow : public Behaviour {
public:
    Color effectColor{0, 0, 0, 0.5f};
    // In the canvas's reference units; y up, so (2, -2) falls to the lower right.
    Vec2 effectDistance{2, -2};

    void fields(FieldVisitor& f) override;
};

}  // namespace cb
