/*
 * Finds the control that answers for an object by climbing its parents.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"

namespace cb {

void Selectable::fields(FieldVisitor& f) { f("interactable", interactable); }

Selectable* Selectable::handlerFor(GameObject& go) {
    for (Transform* t = go.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled()) return s;
    // Null when neither `go` nor an ancestor has an enabled one.
    return nullptr;
}

}  // namespace cb
