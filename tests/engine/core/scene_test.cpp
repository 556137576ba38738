// Asynchronous scene loading, input, time and the application settings.
#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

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
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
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
    Ref<Recorder> first = findObjectOfType<Recorder>();
    auto b = SceneManager::loadSceneAsync("core_A", LoadSceneMode::Additive);
    frames(2);
    ASSERT_TRUE(b->isDone());
    EXPECT_TRUE(first);
    EXPECT_EQ(SceneManager::loadedScenes().size(), 2u);
    EXPECT_EQ(SceneManager::activeScene()->name, "core_B");  // additive keeps the active scene
    auto c = SceneManager::loadSceneAsync("core_B", LoadSceneMode::Single);
    frames(2);
    EXPECT_FALSE(first);
    EXPECT_EQ(SceneManager::loadedScenes().size(), 1u);
    EXPECT_EQ(engine().findByPath("Root"), nullptr);
}

TEST_F(SceneTest, UnknownOrUnsafeSceneNamesFailWithAnError) {
    for (const char* name : {"NoSuchScene", "../config/app"}) {
        auto op = SceneManager::loadSceneAsync(name, LoadSceneMode::Single);
        frames(2);
        EXPECT_FALSE(op->isDone());
        EXPECT_NE(op->error().find("does not exist"), std::string::npos) << name;
    }
    EXPECT_TRUE(Log::contains("scene 'NoSuchScene' does not exist", LogLevel::Error));
}

TEST_F(SceneTest, KeyDownLastsOneFrame) {
    engine().input().queueKeyPress(Key::Z);
    EXPECT_FALSE(Input::getKeyDown(Key::Z));
    frames(1);
    EXPECT_TRUE(Input::getKeyDown(Key::Z));
    EXPECT_TRUE(Input::getKey(Key::Z));
    frames(1);
    EXPECT_FALSE(Input::getKeyDown(Key::Z));
    EXPECT_TRUE(Input::getKeyUp(Key::Z));
    EXPECT_EQ(keyFromName("M"), Key::M);
    EXPECT_FALSE(keyFromName("Hyper").has_value());
}

TEST_F(SceneTest, TimeScaleSplitsScaledFromUnscaledTime) {
    frames(30);
    Time::setTimeScale(0.5f);
    frames(30);
    EXPECT_NEAR(Time::time(), 0.75f, 1e-5);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-5);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 120.0f, 1e-6);
    EXPECT_EQ(Time::frameCount(), 60u);
    Time::setTimeScale(-3);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(SceneTest, ApplicationSettingsComeFromAppJson) {
    EXPECT_EQ(Application::identifier(), "com.citybus.test");
    EXPECT_EQ(Application::version(), "9.8.7");
    EXPECT_EQ(Application::targetFrameRate(), 30);
    EXPECT_EQ(Application::qualityLevel(), 2);
    Application::setQualityLevel(7);
    EXPECT_EQ(Application::qualityLevel(), 2);  // clamped to the named levels
    Application::setSleepTimeout(AppSettings::kNeverSleep);
    EXPECT_EQ(Application::sleepTimeout(), AppSettings::kNeverSleep);
    Application::openURL("market://details?id=com.citybus.test");
    EXPECT_EQ(engine().app().openedUrls.back(), "market://details?id=com.citybus.test");
    EXPECT_FALSE(Application::quitRequested());
    Application::quit();
    EXPECT_TRUE(Application::quitRequested());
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
