/*
 * Two handlers, registered by name, switch the kids object on and the bus's own object off.
 */
#include "game/missions/SchoolBus.h"

namespace cb {

void SchoolBus::methods(MethodTable& m) {
    m.add("enableKids", &SchoolBus::enableKids);
    m.add("disableaBus", &SchoolBus::disableaBus);
}

void SchoolBus::enableKids() {
    if (kids) kids->setActive(true);
}

void SchoolBus::disableaBus() { gameObject()->setActive(false); }

}  // namespace cb
