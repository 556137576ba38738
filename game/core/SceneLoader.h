#pragma once
// The loading panel: loads one scene in the background while the panel shows a
// bar and a percentage that follow the time shown, not the real progress. The
// new scene is switched in once it is loaded, the minimum display time has
// passed and switching is allowed.
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui_elements.h"

namespace cb {

class SceneLoader : public Behaviour {
public:
    std::string sceneName_s;
    Ref<Image> loadingBar_I;
    Ref<Text> loadingValue_T;
    bool executeInStart = false;
    bool autoLoadNextSceneOnComplete = false;
    float waitTimeToLoad = 5.0f;
    float sceneLoaderEnabledTime = 0.0f;

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);

    void LoadScene();
    void LoadScene(const std::string& sceneName);
    void LoadScene(const std::string& sceneName, LoadSceneMode loadSceneMode);
    void TapToContinue();

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    Routine LoadRoutine(const char* label, LoadSceneMode mode, bool hidePanelWhenDone);
};

}  // namespace cb
