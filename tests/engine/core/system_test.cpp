// Systems are built with the engine, from its list, and run in the phases
// whose hooks they override, in list order.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace cb::test {
namespace {

// The test systems append a line to this shared list from the hooks they override, so the order of
// its entries is the order in which the engine called them. Stepper looks Early up while it is
// being built and so must come after it in systems(), while Unlisted stands for a lookup that
// finds nothing. The fixture builds its engine from systems(); the last test builds a bare engine
// without the fixture.
std::vector<std::string> calls;

struct Early : EngineSystem {
    void afterInput() override { calls.push_back("early.afterInput"); }
    void afterLateUpdate() override { calls.push_back("early.afterLateUpdate"); }
    ~Early() override { calls.push_back("early.gone"); }
};

struct Stepper : EngineSystem {
    // The pointer is looked up once and not owned. It stays valid for Stepper's whole life,
    // because systems are destroyed in reverse order and Early goes later.
    explicit Stepper(Engine& e) : early(e.system<Early>()) {}
    Early* early;  // listed before, so already there
    void fixedStep(float) override { calls.push_back("stepper.fixedStep"); }
    void endOfFrame() override { calls.push_back("stepper.endOfFrame"); }
    ~Stepper() override { calls.push_back("stepper.gone"); }
};

struct Late : EngineSystem {
    void afterLateUpdate() override { calls.push_back("late.afterLateUpdate"); }
    void draw() override { calls.push_back("late.draw"); }
};

struct Unlisted : EngineSystem {};

class SystemTest : public EngineTest {
protected:
    std::vector<SystemEntry> systems() const override {
        return {systemEntry<Early>("Early"), systemEntry<Stepper>("Stepper"), systemEntry<Late>("Late")};
    }
    void SetUp() override {
        // Cleared before the engine is built, because the list is global and still holds what the
        // previous test's systems wrote, down to their destructors.
        calls.clear();
        EngineTest::SetUp();
    }
};

TEST_F(SystemTest, PhasesFollowTheOverriddenHooks) {
    const std::vector<SystemEntry> list = systems();
    // phases is a bit mask with one bit for each overridden hook, at the position of its
    // SystemPhase value. Early overrides two hooks, so exactly two bits are set; its destructor
    // does not count.
    EXPECT_EQ(list[0].phases, (1u << static_cast<unsigned>(SystemPhase::AfterInput)) |
                                  (1u << static_cast<unsigned>(SystemPhase::AfterLateUpdate)));
    EXPECT_EQ(list[1].phases, (1u << static_cast<unsigned>(SystemPhase::FixedStep)) |
                                  (1u << static_cast<unsigned>(SystemPhase::EndOfFrame)));
    EXPECT_EQ(engine().phaseSystems(SystemPhase::AfterLateUpdate), (std::vector<std::string>{"Early", "Late"}));
    EXPECT_TRUE(engine().phaseSystems(SystemPhase::Draw) == std::vector<std::string>{"Late"});
}

TEST_F(SystemTest, BuiltOnceInListOrderAndFoundBySlot) {
    ASSERT_NE(engine().system<Early>(), nullptr);
    ASSERT_NE(engine().system<Stepper>(), nullptr);
    EXPECT_EQ(engine().system<Stepper>()->early, engine().system<Early>()) << "a system sees those listed before it";
    EXPECT_EQ(engine().system<Unlisted>(), nullptr);
}

TEST_F(SystemTest, AFrameCallsEachPhaseInFrameOrderThenListOrder) {
    frames(1, 0.02f);  // exactly one fixed step
    EXPECT_EQ(calls, (std::vector<std::string>{"early.afterInput", "stepper.fixedStep", "early.afterLateUpdate",
                                               "late.afterLateUpdate", "late.draw", "stepper.endOfFrame"}));
}

TEST_F(SystemTest, TheLastBuiltGoesFirst) {
    engine_.reset();
    // No frame has run, so only destructor lines appear. Late writes none, which leaves two
    // entries for three systems.
    EXPECT_EQ(calls, (std::vector<std::string>{"stepper.gone", "early.gone"}));
}

TEST_F(SystemTest, AListedTwiceSystemIsLeftOutWithAnError) {
    EngineConfig c = defaultConfig();
    // The default config already lists Early, so this adds the duplicate at the end.
    c.systems.push_back(systemEntry<Early>("Early"));
    restart(c);
    EXPECT_TRUE(Log::contains("system 'Early' is listed twice", LogLevel::Error));
    // Drops the lines written when restart tore down the first engine.
    calls.clear();
    frames(1, 0.001f);
    // A duplicate that had been built after all would make this count 2.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "early.afterInput"), 1);
}

TEST(BareEngineTest, AnEngineWithoutSystemsRunsFrames) {
    // The echo setting is global and outlives the test, so it is switched back at the end. Only
    // EXPECT checks stand in between, since a failed ASSERT would return before that line.
    Log::setEcho(false);
    EngineConfig c;
    c.dataDir = repoPath("tests/data");
    Engine e(c);
    EXPECT_EQ(e.system<Early>(), nullptr);
    for (std::size_t p = 0; p < kSystemPhaseCount; ++p)
        EXPECT_TRUE(e.phaseSystems(static_cast<SystemPhase>(p)).empty());
    for (int i = 0; i < 3; ++i) e.tick(0.02f);
    EXPECT_EQ(e.time().frameCount, 3u);
    Log::setEcho(true);
}

}  // namespace
}  // namespace cb::test
