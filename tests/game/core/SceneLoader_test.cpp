// The loading panel: a bar that follows the time shown, the 0.9 hold, the tap,
// the additive assets load, and a paused clock freezing it all.
#include <gtest/gtest.h>

#include "engine/core/json_values.h"
#include "engine/ui/ui_elements.h"
#include "game/core/SceneLoader.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

class SceneLoaderTest : public GameTest {
protected:
    SceneLoader* panel() { return find<SceneLoader>("Panel"); }
    bool switched() { return engine().sceneByName("game_Target") != nullptr; }
    // Frames until a timer at `from` reaches `limit`, adding 1/60 s in single
    // precision as the loader does; the switch comes one frame after.
    static int framesToReach(float from, float limit) {
        int n = 0;
        for (; from < limit; ++n) from += 1.0f / 60.0f;
        return n;
    }
    // Frames until the new scene is in (or `limit` frames pass).
    int framesUntilSwitch(int limit) {
        for (int n = 1; n <= limit; ++n) {
            frames(1);
            if (switched()) return n;
        }
        return -1;
    }
};

TEST_F(SceneLoaderTest, SwitchesOnlyAfterTheMinimumDisplayTime) {
    load("loader_Panel");
    // The scene itself is ready after two frames; the panel holds it for 5 s.
    const int expected = framesToReach(panel()->sceneLoaderEnabledTime, 5.0f) + 1;
    EXPECT_GE(expected, 299);
    EXPECT_EQ(framesUntilSwitch(400), expected);
}

TEST_F(SceneLoaderTest, TextStopsOnTheClampingFrameWhileTheBarShowsFull) {
    load("loader_Panel");
    Ref<SceneLoader> loader = panel();
    Ref<Text> text = find<Text>("Panel/Value");
    Ref<Image> bar = find<Image>("Panel/Bar");
    loader->autoLoadNextSceneOnComplete = false;
    seconds(2.1f);
    EXPECT_EQ(text->text, "LOADING...     42%");
    seconds(4);
    EXPECT_EQ(text->text, "LOADING...     99%");  // never 100 at 60 frames a second
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(loader->sceneLoaderEnabledTime, 5.0f);
    EXPECT_FALSE(switched());
    loader->TapToContinue();
    EXPECT_EQ(framesUntilSwitch(5), 2);  // allowed in the next frame's pass, switched in the frame after
}

TEST_F(SceneLoaderTest, AnEarlyTapDoesNotShortenTheWait) {
    load("loader_Panel");
    panel()->autoLoadNextSceneOnComplete = false;
    frames(10);
    panel()->TapToContinue();
    EXPECT_EQ(framesUntilSwitch(400), framesToReach(panel()->sceneLoaderEnabledTime, 5.0f) + 1);
}

TEST_F(SceneLoaderTest, TimeScaleZeroFreezesTheLoadingScreen) {
    load("loader_Panel");
    seconds(1);
    Time::setTimeScale(0);
    const float before = panel()->sceneLoaderEnabledTime;
    seconds(10);
    EXPECT_FALSE(switched());
    EXPECT_EQ(panel()->sceneLoaderEnabledTime, before);
    Time::setTimeScale(1);
    EXPECT_EQ(framesUntilSwitch(400), framesToReach(before, 5.0f) + 1);
}

TEST_F(SceneLoaderTest, AdditiveLoadHidesThePanelWhenDoneAndKeepsItsScene) {
    load("loader_Panel");
    panel()->gameObject()->setActive(false);  // not this one
    GameObject* assets = engine().findByPath("Assets");
    assets->setActive(true);
    auto* loader = assets->getComponent<SceneLoader>();
    loader->LoadScene("game_Target", LoadSceneMode::Additive);
    EXPECT_EQ(loader->sceneName_s, "game_Target");
    EXPECT_EQ(framesUntilSwitch(400), framesToReach(0.0f, 2.0f) + 1);
    // The frame after the switch was allowed sees the load done and hides the panel.
    EXPECT_FALSE(assets->activeSelf());
    EXPECT_TRUE(engine().findByPath("Target"));
    EXPECT_TRUE(engine().sceneByName("loader_Panel"));
}

TEST_F(SceneLoaderTest, ShowingThePanelAgainDoesNotLoadAgain) {
    load("loader_Panel");
    panel()->autoLoadNextSceneOnComplete = false;
    frames(2);
    panel()->gameObject()->setActive(false);  // stops the running load with it
    panel()->gameObject()->setActive(true);
    panel()->autoLoadNextSceneOnComplete = true;
    seconds(10);
    EXPECT_FALSE(switched());
    panel()->LoadScene();
    // The timer is already past 5 s: one frame to ask, one to load, one to switch.
    EXPECT_EQ(framesUntilSwitch(400), 3);
}

TEST_F(SceneLoaderTest, BadSettingsStopTheLoad) {
    struct Case { const char* fields; const char* message; };
    const Case cases[] = {
        {R"("waitTimeToLoad": 1)", "field 'loadingBar_I': must refer to an object, got none"},
        {R"("loadingBar_I": {"ref": "P"}, "waitTimeToLoad": 0)", "field 'waitTimeToLoad': must be above 0, got 0"},
        {R"("loadingBar_I": {"ref": "P"}, "sceneName_s": "../x")", "field 'sceneName_s': must be a plain relative name"},
    };
    for (const Case& c : cases) {
        std::string err;
        const auto doc = Json::parse(cat(R"({"objects": [{"name": "P", "components": [{"type": "Image"}, {"type": "SceneLoader", )",
                                         c.fields, "}]}]}"));
        EXPECT_EQ(engine().loadSceneFromJson(doc, "P", LoadSceneMode::Single, err), nullptr) << c.fields;
        EXPECT_NE(err.find(cat("object 'P': component 'SceneLoader': ", c.message)), std::string::npos) << err;
    }
}

}  // namespace cb::test
