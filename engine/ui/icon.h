#pragma once
// A small drawn symbol in a rectangle (pause bars, arrows, a pedal, a door…),
// in the graphic's colour, so controls say what they do without picture files.
// Symbols keep their proportions in the largest centred square of the
// rectangle and turn with the object's rotation about z (a steering wheel);
// a pedal plate fills the whole rectangle.
#include "engine/ui/graphic.h"

namespace cb {

class Icon : public Graphic {
public:
    enum class Shape : int {
        Pause = 0, Play, ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Restart, Home, Music,
        Pedal, Door, Fuel, Coin, Person, Video, SteeringWheel, Count
    };

    Shape shape = Shape::Play;

    void fields(FieldVisitor& f) override;
};

}  // namespace cb
