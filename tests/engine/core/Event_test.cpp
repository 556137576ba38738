// An event calls what was bound when the call began, whatever the calls do
// to it meanwhile: rebind it, add to it, or free it with its owner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace cb::test {

TEST(EventTest, CallsTheListenersOfTheMomentItWasRaised) {
    Event e;
    std::vector<std::string> calls;
    int second = 0;
    e.addListener([&] {
        calls.push_back("first");
        e.removeListener(second);                                // still called this time
        e.addListener([&] { calls.push_back("added"); });       // only from the next time
    });
    second = e.addListener([&] { calls.push_back("second"); });
    e.addValueListener([&](const Arg& v) { calls.push_back("value " + std::to_string(std::get<int>(v))); });
    e.invoke(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "value 7"}));
    calls.clear();
    e.removeAllListeners();
    e.addListener([&] { calls.push_back("alone"); });
    e.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"alone"}));
}

TEST(EventTest, NestedCallsAndAnEventFreedByItsOwnListener) {
    auto owned = std::make_unique<Event>();
    Event outer;
    std::vector<std::string> calls;
    // Raising one event from inside another keeps each one's list apart.
    outer.addListener([&] {
        calls.push_back("outer");
        owned->invoke();
        calls.push_back("outer again");
    });
    owned->addListener([&] {
        calls.push_back("owned");
        owned.reset();  // frees the event it is being called from
    });
    owned->addListener([&] { calls.push_back("owned, after the free"); });
    outer.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "owned", "owned, after the free", "outer again"}));
    EXPECT_FALSE(owned);
}

}  // namespace cb::test
