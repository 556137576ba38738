#include "engine/core/event.h"

#include <memory>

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
    listeners_.push_back(Entry{++lastToken_, std::move(fn), {}});
    return lastToken_;
}

int Event::addValueListener(Listener fn) {
    listeners_.push_back(Entry{++lastToken_, {}, std::move(fn)});
    return lastToken_;
}

void Event::removeListener(int token) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->token == token) {
            listeners_.erase(it);
            return;
        }
}

namespace {

// What one invoke calls, copied first: a handler may rebind this event or
// free it together with its owner. One per nesting depth, kept for reuse, so
// an invoke allocates nothing once the copies have had their size.
struct Snapshot {
    std::vector<PersistentCall> calls;
    std::vector<Event::Entry> listeners;
    std::size_t callCount = 0, listenerCount = 0;
};

template <class T>
void copyInto(std::vector<T>& to, std::size_t& count, const T& item) {
    if (count < to.size()) to[count] = item;  // assignment reuses the strings' storage
    else to.push_back(item);
    ++count;
}

thread_local std::vector<std::unique_ptr<Snapshot>> t_snapshots;
thread_local std::size_t t_depth = 0;

struct DepthGuard {
    Snapshot& s;
    DepthGuard() : s(take()) {}
    ~DepthGuard() {
        // Callables let go now (they may hold what they captured); the slots stay.
        for (std::size_t i = 0; i < s.listenerCount; ++i) s.listeners[i] = Event::Entry{};
        --t_depth;
    }
    static Snapshot& take() {
        if (t_snapshots.size() <= t_depth) t_snapshots.push_back(std::make_unique<Snapshot>());
        Snapshot& s = *t_snapshots[t_depth++];
        s.callCount = s.listenerCount = 0;
        return s;
    }
};

}  // namespace

void Event::invoke(const Arg& value) {
    DepthGuard guard;
    Snapshot& s = guard.s;
    for (const PersistentCall& c : persistent) copyInto(s.calls, s.callCount, c);
    for (const Entry& l : listeners_) copyInto(s.listeners, s.listenerCount, l);
    // From here on only the copies are used: `this` may be gone.
    for (std::size_t i = 0; i < s.callCount; ++i) {
        const PersistentCall& c = s.calls[i];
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
    for (std::size_t i = 0; i < s.listenerCount; ++i) {
        const Entry& l = s.listeners[i];
        if (l.plain) l.plain();
        else if (l.valued) l.valued(value);
    }
}

}  // namespace cb
