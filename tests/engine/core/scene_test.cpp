// Asynchronous scene loading: held at 0.9 until allowed, single and additive
// modes, refused names, and finding objects by tag and path across scenes.
#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

// Drives loads through SceneManager and counts frames. Under the fixture's settings a small scene
// takes two: one to build it and one to switch it in, which is why most loads here are followed by
// frames(2). The journal and object lookups show what is live at each point.
class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerTestComponents();
        journal().clear();
    }
};

TEST_F(SceneTest, LoadHoldsAtPointNineUntilActivationIsAllowed) {
    auto op = SceneManager::loadSceneAsync("core_B", LoadSceneMode::Single);
    op->allowSceneActivation = false;
    // The request itself does no visible work; progress starts with the next frame.
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    // Extra frames must not wear the hold down: the scene stays built but switched out for as long
    // as the flag is false.
    frames(5);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(findObjectOfType<Recorder>(), nullptr);  // built, not switched in
    EXPECT_TRUE(journal().lines.empty());
    op->allowSceneActivation = true;
    frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::activeScene()->name, "core_B");
    // Awake and OnEnable at the switch, Start in the same frame before Update.
    EXPECT_EQ(journal().joined(), "B.Awake B.OnEnable B.Start");
}

TEST_F(SceneTest, SingleReplacesScenesAdditiveAddsBeside) {
    auto a = SceneManager::loadSceneAsync("core_B", LoadSceneMode::Single);
    frames(2);
    ASSERT_TRUE(a->isDone());
    // A Ref turns false once its object is destroyed, so it can be tested after the scene is gone,
    // where a raw pointer would dangle.
    Ref<Recorder> first = findObjectOfType<Recorder>();
    auto b = SceneManager::loadSceneAsync("core_A", LoadSceneMode::Additive);
    frames(2);
    ASSERT_TRUE(b->isDone());
    EXPECT_TRUE(first);
    EXPECT_EQ(SceneManager::loadedScenes().size(), 2u);
    EXPECT_EQ(SceneManager::activeScene()->name, "core_B");  // additive keeps the active scene
    // The same scene name is loaded again on purpose: first turning false shows that the old
    // objects were replaced, not kept, and the missing Root shows that core_A went too.
    auto c = SceneManager::loadSceneAsync("core_B", LoadSceneMode::Single);
    frames(2);
    EXPECT_FALSE(first);
    EXPECT_EQ(SceneManager::loadedScenes().size(), 1u);
    EXPECT_EQ(engine().findByPath("Root"), nullptr);
}

TEST_F(SceneTest, UnknownOrUnsafeSceneNamesFailWithAnError) {
    // The second name tries to step out of the scenes folder and gets the same "does not exist"
    // answer as a name with no file.
    for (const char* name : {"NoSuchScene", "../config/app"}) {
        auto op = SceneManager::loadSceneAsync(name, LoadSceneMode::Single);
        frames(2);
        EXPECT_FALSE(op->isDone());
        EXPECT_NE(op->error().find("does not exist"), std::string::npos) << name;
    }
    EXPECT_TRUE(Log::contains("scene 'NoSuchScene' does not exist", LogLevel::Error));
}

TEST_F(SceneTest, TagsAndFindByPathAcrossScenes) {
    auto op = SceneManager::loadSceneAsync("core_A", LoadSceneMode::Single);
    frames(2);
    ASSERT_TRUE(op->isDone());
    GameObject* root = engine().findByPath("Root");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->compareTag("Respawn"));
    EXPECT_EQ(engine().findByPath("Root/Child")->path(), "Root/Child");
    EXPECT_EQ(engine().findByPath("Root/Nope"), nullptr);
    dontDestroyOnLoad(root);
    EXPECT_EQ(engine().findByPath("Root"), root);  // still found among the survivors
}

}  // namespace cb::test
