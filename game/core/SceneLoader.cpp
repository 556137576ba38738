/*
 * Runs a timed loading panel: Update counts the seconds since the panel was enabled, and a
 * coroutine turns that count into bar and text while the scene loads with its switch held back.
 * The LoadScene overloads all end in that same routine, differing in label, load mode and whether
 * the panel hides afterwards. TapToContinue only raises a flag, which the running routine reads
 * each frame.
 */
#include "game/core/SceneLoader.h"

#include "engine/core/log.h"

namespace cb {
namespace {
constexpr const char* kSceneLabel = "LOADING...     ";
constexpr const char* kAssetsLabel = "LOADING Assets...     ";
}  // namespace

void SceneLoader::fields(FieldVisitor& f) {
    // A bar-less or zero-length panel would divide by zero or write through nothing.
    f("sceneName_s", sceneName_s, plainName);
    f("loadingBar_I", loadingBar_I, required);
    f("loadingValue_T", loadingValue_T);
    f("executeInStart", executeInStart);
    f("autoLoadNextSceneOnComplete", autoLoadNextSceneOnComplete);
    f("waitTimeToLoad", waitTimeToLoad, above(0));
    f("sceneLoaderEnabledTime", sceneLoaderEnabledTime, notCopied);
}

void SceneLoader::methods(MethodTable& m) {
    // The casts pick one overload each; callers by name reach the one taking a scene name as
    // "LoadSceneNamed".
    m.add("LoadScene", static_cast<void (SceneLoader::*)()>(&SceneLoader::LoadScene));
    m.add("LoadSceneNamed", static_cast<void (SceneLoader::*)(const std::string&)>(&SceneLoader::LoadScene));
    m.add("TapToContinue", &SceneLoader::TapToContinue);
}

void SceneLoader::OnEnable() { sceneLoaderEnabledTime = 0; }

void SceneLoader::Start() {
    if (executeInStart) LoadScene();
}

void SceneLoader::Update() { sceneLoaderEnabledTime += Time::deltaTime(); }

void SceneLoader::LoadScene() { startCoroutine(LoadRoutine(kSceneLabel, LoadSceneMode::Single, false)); }

void SceneLoader::LoadScene(const std::string& sceneName) {
    sceneName_s = sceneName;
    LoadScene();
}

void SceneLoader::LoadScene(const std::string& sceneName, LoadSceneMode loadSceneMode) {
    sceneName_s = sceneName;
    startCoroutine(LoadRoutine(kAssetsLabel, loadSceneMode, true));
}

void SceneLoader::TapToContinue() { autoLoadNextSceneOnComplete = true; }

Routine SceneLoader::LoadRoutine(const char* label, LoadSceneMode mode, bool hidePanelWhenDone) {
    co_await NextFrame{};
    std::shared_ptr<AsyncOperation> op = SceneManager::loadSceneAsync(sceneName_s, mode);
    // Held back before the loop, so a fast load cannot switch scenes ahead of the minimum time.
    op->allowSceneActivation = false;
    for (;;) {
        if (op->isDone()) {
            if (hidePanelWhenDone) gameObject()->setActive(false);
            co_return;
        }
        if (!op->error().empty()) co_return;  // already in the log; the panel stays
        if (sceneLoaderEnabledTime > waitTimeToLoad) {
            // Clamping frame: the text keeps the last percentage computed.
            sceneLoaderEnabledTime = waitTimeToLoad;
        } else if (loadingValue_T) {
            // With a wait of 5 seconds, 2 seconds shown gives 40%, and 4.98 gives 99% because the
            // cast drops the fraction.
            const int percent = static_cast<int>(sceneLoaderEnabledTime / waitTimeToLoad * 100.0f);
            loadingValue_T->text = cat(label, percent, "%");
        }
        if (loadingBar_I) loadingBar_I->fillAmount = sceneLoaderEnabledTime / waitTimeToLoad;
        // The clamp above sets the count to exactly the wait time, so this test can pass on a
        // clamping frame too.
        if (op->progress() >= 0.9f && autoLoadNextSceneOnComplete && sceneLoaderEnabledTime >= waitTimeToLoad)
            op->allowSceneActivation = true;
        co_await NextFrame{};
    }
}

}  // namespace cb
