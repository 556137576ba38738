#pragma once
// A line or block of text in a rectangle.
#include <string>

#include "engine/ui/graphic.h"

namespace cb {

class Text : public Graphic {
public:
    // Where the text sits in its rectangle.
    enum class Alignment : int {
        UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
        MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
        LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
    };

    std::string text;
    int fontSize = 24;
    Alignment alignment = Alignment::UpperLeft;

    void fields(FieldVisitor& f) override;
};

}  // namespace cb
