#pragma once
// A plain event: listeners added and removed by token, raised in the order added.
#include <functional>
#include <utility>
#include <vector>

namespace cb {

class Signal {
public:
    using Token = int;
    Token connect(std::function<void()> fn) {
        listeners_.emplace_back(++lastToken_, std::move(fn));
        return lastToken_;
    }
    void disconnect(Token t) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == t) { listeners_.erase(it); return; }
    }
    void emit() {
        // Copy so a listener may disconnect itself (or others) while raised.
        auto snapshot = listeners_;
        for (auto& [token, fn] : snapshot) fn();
    }
    std::size_t size() const { return listeners_.size(); }
    void clear() { listeners_.clear(); }

private:
    std::vector<std::pair<Token, std::function<void()>>> listeners_;
    Token lastToken_ = 0;
};

}  // namespace cb
