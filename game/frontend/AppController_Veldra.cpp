/*
 * Scales lengths between layout and screen by simple proportion, width and height separately, and
 * switches groups of objects or their colliders. The getM functions go from layout to screen and
 * the getR functions reverse them.
 */
#include "game/frontend/AppController_Veldra.h"

#include "engine/core/screen.h"
#include "engine/physics/collider.h"

namespace cb {

// Single precision, in the order written: the results match the layout's own
// rounding.
float AppController_Veldra::getMWidth(float pWidth) {
    // On a screen 1920 wide, 640 becomes 640 * 100 / 1280 / 100 * 1920 = 960.
    return pWidth * 100.0f / 1280.0f / 100.0f * static_cast<float>(Screen::width());
}
float AppController_Veldra::getMHeight(float pHeight) {
    return pHeight * 100.0f / 720.0f / 100.0f * static_cast<float>(Screen::height());
}
float AppController_Veldra::getRWidth(float pWidth) {
    return pWidth * 100.0f / static_cast<float>(Screen::width()) / 100.0f * 1280.0f;
}
float AppController_Veldra::getRHeight(float pHeight) {
    return pHeight * 100.0f / static_cast<float>(Screen::height()) / 100.0f * 720.0f;
}

// The flag is the new state, so true switches the objects on; empty references are skipped.
void AppController_Veldra::ButtonsOff(const std::vector<Ref<GameObject>>& offButton, bool trueOrFalse) {
    for (const Ref<GameObject>& o : offButton)
        if (o) o->setActive(trueOrFalse);
}

void AppController_Veldra::CollidersOff(const std::vector<Ref<GameObject>>& offCollider, bool trueOrFalse) {
    for (const Ref<GameObject>& o : offCollider)
        if (o)
            if (auto* c = o->getComponent<Collider>()) c->setEnabled(trueOrFalse);
}

}  // namespace cb
