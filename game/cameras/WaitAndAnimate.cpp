/*
 * Repeats an animator trigger on a timer: Start schedules Animate by the name registered in
 * methods, so both strings must match.
 */
#include "game/cameras/WaitAndAnimate.h"

namespace cb {

void WaitAndAnimate::fields(FieldVisitor& f) {
    f("_animator", _animator);
    f("waitTime", waitTime, atLeast(0));
    f("repeateTime", repeateTime, above(0));
}

void WaitAndAnimate::methods(MethodTable& m) { m.add("Animate", &WaitAndAnimate::Animate); }

// With the defaults, the first call is due after 1 second, then every 5.
void WaitAndAnimate::Start() { invokeRepeating("Animate", waitTime, repeateTime); }

void WaitAndAnimate::Animate() {
    if (_animator && _animator->gameObject()->activeInHierarchy()) _animator->setTrigger("Animate");
}

}  // namespace cb
