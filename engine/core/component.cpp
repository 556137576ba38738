/*
 * Passes a behaviour's requests for enabling, routines and delayed calls on to the current engine
 * and its routine scheduler, which act on them. The calls that use the scheduler need a running
 * engine.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace cb {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    return gameObject_ ? gameObject_->name : none;
}

void Behaviour::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Without an object only the flag is stored; syncEnabled reads it once the behaviour has
    // woken.
    if (gameObject()) Engine::current().onEnabledChanged(*this);
}

RoutineHandle Behaviour::startCoroutine(Routine r) {
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Log::error(cat("cannot start a routine on '", name(), "': the object is inactive"));
        return {};
    }
    return Engine::current().routines().start(*this, std::move(r));
}

void Behaviour::stopCoroutine(RoutineHandle& h) {
    h.stop();
    // The caller's handle is emptied too, so it no longer refers to the stopped routine.
    h = {};
}

void Behaviour::stopAllCoroutines() { Engine::current().routines().stopAll(*this); }

void Behaviour::invoke(const std::string& method, float delay) {
    Engine::current().routines().invoke(*this, method, delay, -1.0f);
}

void Behaviour::invokeRepeating(const std::string& method, float delay, float rate) {
    Engine::current().routines().invoke(*this, method, delay, rate);
}

void Behaviour::cancelInvoke(const std::string& method) { Engine::current().routines().cancelInvoke(*this, &method); }
void Behaviour::cancelInvoke() { Engine::current().routines().cancelInvoke(*this, nullptr); }
bool Behaviour::isInvoking(const std::string& method) const {
    return Engine::current().routines().isInvoking(*this, method);
}

}  // namespace cb
