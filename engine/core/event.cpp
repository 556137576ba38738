#include "engine/core/event.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace cb {

const Method* findMethod(const Object& target, const std::string& name) {
    if (auto* c = dynamic_cast<const Component*>(&target)) return c->type().methods.find(name);
    if (dynamic_cast<const GameObject*>(&target)) return typeOf<GameObject>().methods.find(name);
    return nullptr;
}

int Event::addListener(std::function<void()> fn) {
    listeners_.emplace_back(++lastToken_, [fn = std::move(fn)](const Arg&) { fn(); });
    return lastToken_;
}

int Event::addValueListener(Listener fn) {
    listeners_.emplace_back(++lastToken_, std::move(fn));
    return lastToken_;
}

void Event::removeListener(int token) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->first == token) {
            listeners_.erase(it);
            return;
        }
}

void Event::invoke(const Arg& value) {
    // Copies, both taken first: a handler may rebind this event or free it
    // together with its owner.
    const auto calls = persistent;
    const auto listeners = listeners_;
    for (const PersistentCall& c : calls) {
        Object* target = c.target.object();
        if (!target) continue;  // bound to something that no longer exists
        const Method* m = findMethod(*target, c.method);
        if (!m) continue;
        Arg arg;
        const Arg& given = std::holds_alternative<std::monostate>(c.arg) ? value : c.arg;
        if (!convertArg(given, m->arg, arg)) {
            Log::error(cat("event: '", c.method, "' takes ", argKindName(m->arg), "; call skipped"));
            continue;
        }
        m->call(*target, arg);
    }
    for (const auto& [token, fn] : listeners) fn(value);
}

}  // namespace cb
