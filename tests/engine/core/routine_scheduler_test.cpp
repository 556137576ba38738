/*
 * Steps a headless engine frame by frame and checks on which frame each kind of wait lets a
 * coroutine go on. Each test starts its routines on a fresh runner, and they leave frame numbers
 * or counters behind to be compared. Frames last 1/60 s, so half a second is 30 frames. A lambda's
 * captures live in the lambda and not in the coroutine's frame, so every coroutine lambda is kept
 * in a named local that outlasts the frames it runs in.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

// Adds nothing to Behaviour; it is only something to start routines on.
class Runner : public Behaviour {};

class RoutineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        runner = engine().createObject("runner")->addComponent<Runner>();
    }
    Runner* runner = nullptr;
    std::vector<std::uint64_t> marks;
    // Gives 0 before the first frame has run, which shows that a body began inside startCoroutine.
    void mark() { marks.push_back(engine().time().frameCount); }
};

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWaitThenOncePerFrame) {
    auto body = [this]() -> Routine {
        mark();
        co_await NextFrame{};
        mark();
        co_await NextFrame{};
        mark();
    };
    RoutineHandle h = runner->startCoroutine(body());
    EXPECT_EQ(marks, (std::vector<std::uint64_t>{0}));
    EXPECT_TRUE(h.isRunning());
    frames(2);
    EXPECT_EQ(marks, (std::vector<std::uint64_t>{0, 1, 2}));
    EXPECT_FALSE(h.isRunning());
}

// The second wait counts from the frame on which the first ended, so the marks are 60 and 60 + 2.
TEST_F(RoutineTest, SecondsEndOnTheFirstFrameAtWhichTheyHavePassed) {
    auto body = [this]() -> Routine {
        co_await WaitForSeconds{1.0f};
        mark();
        co_await WaitForSeconds{0.02f};  // 1.2 frames at 60 per second: 2 frames
        mark();
    };
    runner->startCoroutine(body());
    frames(62);
    EXPECT_EQ(marks, (std::vector<std::uint64_t>{60, 62}));
}

TEST_F(RoutineTest, TimeScaleZeroFreezesEveryWaitButRealtime) {
    int frameWaits = 0, realtime = 0;
    auto frameLoop = [&]() -> Routine { for (;;) { co_await NextFrame{}; ++frameWaits; } };
    // Even a wait of zero seconds gives up the rest of the frame. Otherwise this loop would never
    // return; instead it counts once a frame, 10 in 10 frames.
    auto realLoop = [&]() -> Routine { for (;;) { co_await WaitForSecondsRealtime{0.0f}; ++realtime; } };
    runner->startCoroutine(frameLoop());
    runner->startCoroutine(realLoop());
    // Both loops have already run to their first wait by now, so only the waiting is affected.
    Time::setTimeScale(0);
    frames(10);
    EXPECT_EQ(frameWaits, 0);
    EXPECT_EQ(realtime, 10);
    EXPECT_EQ(engine().time().time, 0.0);
    Time::setTimeScale(1);
    frames(1);
    EXPECT_EQ(frameWaits, 1);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesDisablingDoesNot) {
    int ticks = 0;
    auto loop = [&]() -> Routine { for (;;) { co_await NextFrame{}; ++ticks; } };
    RoutineHandle h = runner->startCoroutine(loop());
    runner->setEnabled(false);
    frames(2);
    EXPECT_EQ(ticks, 2);
    runner->gameObject()->setActive(false);
    EXPECT_FALSE(h.isRunning());
    runner->gameObject()->setActive(true);
    frames(2);
    // Still 2: activating the object again does not bring back the routines its deactivation
    // stopped.
    EXPECT_EQ(ticks, 2);
    // Starting on an inactive object is refused.
    runner->gameObject()->setActive(false);
    EXPECT_FALSE(runner->startCoroutine(loop()).isRunning());
    EXPECT_TRUE(Log::contains("the object is inactive", LogLevel::Error));
}

// The parent waits first on a routine directly and then on the handle of a started one. Each time
// the child marks first and the parent goes on within the same frame, which gives 30, 30 and then
// 60, 60.
TEST_F(RoutineTest, AwaitingARoutineResumesWhenItEnds) {
    auto child = [this]() -> Routine { co_await WaitForSeconds{0.5f}; mark(); };
    auto parent = [&]() -> Routine {
        co_await child();
        mark();
        RoutineHandle h = runner->startCoroutine(child());
        co_await h;
        mark();
    };
    runner->startCoroutine(parent());
    frames(60);
    EXPECT_EQ(marks, (std::vector<std::uint64_t>{30, 30, 60, 60}));
}

TEST_F(RoutineTest, StopEndsARoutineAndItsWaitersGoOn) {
    auto forever = []() -> Routine { for (;;) co_await NextFrame{}; };
    RoutineHandle inner = runner->startCoroutine(forever());
    auto waiter = [&]() -> Routine { co_await inner; mark(); };
    runner->startCoroutine(waiter());
    frames(3);
    EXPECT_TRUE(marks.empty());
    // The inner routine never ends by itself, so being stopped is the only thing that can release
    // the waiter.
    inner.stop();
    frames(1);
    EXPECT_EQ(marks.size(), 1u);
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    RoutineHandle self;
    int after = 0;
    auto body = [&]() -> Routine {
        // This wait is needed: self is assigned only when startCoroutine returns, and the body
        // runs up to here before that.
        co_await NextFrame{};
        // The body is still running when it stops itself. It gets as far as the next wait and is
        // not resumed from there.
        self.stop();
        co_await NextFrame{};
        ++after;
    };
    self = runner->startCoroutine(body());
    frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(self.isRunning());
}

TEST_F(RoutineTest, EndOfFrameConditionAndFixedStep) {
    std::vector<std::string> order;
    bool flag = false;
    auto eof = [&]() -> Routine { co_await WaitForEndOfFrame{}; order.push_back("eof"); };
    auto cond = [&]() -> Routine { co_await WaitUntil{[&] { return flag; }}; order.push_back("cond"); };
    auto fixed = [&]() -> Routine { co_await WaitForFixedUpdate{}; order.push_back("fixed"); };
    runner->startCoroutine(eof());
    runner->startCoroutine(cond());
    runner->startCoroutine(fixed());
    frames(1);  // 1/60 s < 0.02 s: no fixed step yet
    EXPECT_EQ(order, (std::vector<std::string>{"eof"}));
    flag = true;
    frames(1);
    // Two frames make 0.033 s, enough for one fixed step. Fixed comes before cond although cond
    // was started first, so the order follows the stages of a frame and not the order of starting.
    EXPECT_EQ(order, (std::vector<std::string>{"eof", "fixed", "cond"}));
}

TEST_F(RoutineTest, AConditionKeepsItsStateAndIsNotAskedOnceItsRoutineStops) {
    int asked = 0;
    bool done = false;
    // A stateful condition: true on its third call. It lives in the routine's
    // frame, so its count carries from frame to frame.
    auto counting = [&]() -> Routine {
        co_await WaitUntil{[&asked, n = 0]() mutable { ++asked; return ++n == 3; }};
        done = true;
    };
    runner->startCoroutine(counting());
    // One frame more than the condition needs, to show that it is not asked again once it has been
    // true.
    frames(4);
    EXPECT_TRUE(done);
    EXPECT_EQ(asked, 3);

    asked = 0;
    auto never = [&]() -> Routine { co_await WaitUntil{[&asked] { ++asked; return false; }}; };
    RoutineHandle h = runner->startCoroutine(never());
    frames(2);
    // Two frames, two calls: starting the routine does not ask the condition by itself.
    EXPECT_EQ(asked, 2);
    h.stop();
    frames(2);
    EXPECT_EQ(asked, 2) << "a stopped routine's condition (gone with its frame) is not called";
}

// A condition too big for std::function's inline room, waited on afresh every
// frame: its capture was once freed twice, by the scheduler and by the frame.
class Poller : public Behaviour {
public:
    // The values a and b stay 0 and serve to make the capture three pointers wide. The sum is then
    // just polls, at least 1, so each wait ends the first time it is asked.
    int a = 0, b = 0, polls = 0;
    Routine Poll() {
        for (;;) co_await WaitUntil{[this, pa = &a, pb = &b] { return ++polls + *pa + *pb > 0; }};
    }
};

TEST_F(RoutineTest, ALargeConditionIsWaitedOnAgainEveryFrame) {
    std::vector<Poller*> pollers;
    for (int i = 0; i < 10; ++i) {
        pollers.push_back(engine().createObject("p")->addComponent<Poller>());
        pollers.back()->startCoroutine(pollers.back()->Poll());
    }
    frames(5);
    for (const Poller* p : pollers) EXPECT_EQ(p->polls, 5);
}

TEST_F(RoutineTest, InvokeCallsByNameAfterADelay) {
    registerTestComponents();
    journal().clear();
    auto* r = engine().createObject("x")->addComponent<Recorder>();
    // Over 120 frames this one fires at 0.5 s and the repeating one at 1 s and 2 s, three calls in
    // all. Both go by the same name, so one cancelInvoke covers whatever is still pending.
    r->invoke("Ping", 0.5f);
    r->invokeRepeating("Ping", 1.0f, 1.0f);
    EXPECT_TRUE(r->isInvoking("Ping"));
    frames(30);
    EXPECT_EQ(journal().lines.back(), "r.Ping");
    frames(90);  // 2 s: the repeating one ran at 1 and 2
    EXPECT_EQ(std::count(journal().lines.begin(), journal().lines.end(), "r.Ping"), 3);
    r->cancelInvoke("Ping");
    frames(120);
    EXPECT_EQ(std::count(journal().lines.begin(), journal().lines.end(), "r.Ping"), 3);
    // An unknown name is reported by the call itself; no frame has to pass first.
    r->invoke("Nope", 0);
    EXPECT_TRUE(Log::contains("has no operation 'Nope'", LogLevel::Error));
}

}  // namespace cb::test
