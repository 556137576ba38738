#pragma once
// A bindable event such as a button's click: calls bound in data (target
// object or component + operation name + optional argument) and listeners
// added in code.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/method_table.h"
#include "engine/core/object.h"

namespace cb {

struct PersistentCall {
    RefBase target;          // a component or a game object
    std::string method;
    Arg arg;                 // monostate: pass the event's own value, if any
};

class Event {
public:
    using Listener = std::function<void(const Arg&)>;

    std::vector<PersistentCall> persistent;

    int addListener(std::function<void()> fn);
    int addValueListener(Listener fn);
    void removeListener(int token);
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    // Room for this many listeners, so adding them later allocates nothing.
    void reserveListeners(std::size_t n) { listeners_.reserve(n); }

    // Calls every bound operation whose target still exists, then the
    // listeners, as they all were when the call began.
    void invoke(const Arg& value = {});

    // One listener: added without the value (`plain`) or with it (`valued`).
    struct Entry {
        int token = 0;
        std::function<void()> plain;
        Listener valued;
    };

private:
    std::vector<Entry> listeners_;
    int lastToken_ = 0;
};

// Finds the operation `name` on `target` (a component's own type, or the game
// object operations); null when there is none.
const Method* findMethod(const Object& target, const std::string& name);

}  // namespace cb
