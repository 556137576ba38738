#include "game/missions/pickpointcontroller.h"

#include "engine/core/log.h"
#include "packages/walker/spline_walker.h"
#include "packages/walker/walk_animation_driver.h"

namespace cb {

void pickpointcontroller::fields(FieldVisitor& f) {
    f("Humans", Humans);
    f("pickHumansPOs", pickHumansPOs);
}

void pickpointcontroller::Awake() {
    // Too short a list in the data would have been written past its end: it
    // grows to fit instead.
    if (pickHumansPOs.size() < Humans.size()) {
        Log::warning(cat("pickpointcontroller on '", gameObject()->path(), "': pickHumansPOs has ", pickHumansPOs.size(),
                         " entries for ", Humans.size(), " people"));
        pickHumansPOs.resize(Humans.size());
    }
    for (std::size_t n = 0; n < Humans.size(); ++n) {
        GameObject* h = Humans[n].get();
        if (!h) continue;
        if (auto* w = h->getComponent<SplineWalker>()) w->setEnabled(false);
        if (auto* d = h->getComponent<WalkAnimationDriver>()) d->setEnabled(false);
        pickHumansPOs[n] = h->transform();
    }
}

}  // namespace cb
