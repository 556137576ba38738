#pragma once
// Conversions between the 1280 x 720 reference layout and the screen, and
// switches for groups of objects.
#include <vector>

#include "engine/core/engine.h"

namespace cb {

class AppController_Veldra {
public:
    static float getMWidth(float pWidth);
    static float getMHeight(float pHeight);
    static float getRWidth(float pWidth);
    static float getRHeight(float pHeight);
    static void ButtonsOff(const std::vector<Ref<GameObject>>& offButton, bool trueOrFalse);
    static void CollidersOff(const std::vector<Ref<GameObject>>& offCollider, bool trueOrFalse);
};

}  // namespace cb
