#include "app/lifecycle.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/play/GameManager.h"

namespace cb {

bool pauseRunningLevel(Engine& engine) {
    GameManager* gm = GameManager::instance.get();
    // Running: the driving panel is up, the level is not over and time flows
    // (a paused level, the intro's objective panel and the end panels are left alone).
    if (!gm || gm->isGameOver || !gm->gameplayPanel || !gm->gameplayPanel->activeInHierarchy()) return false;
    if (engine.time().timeScale == 0) return false;
    gm->Pause();
    return true;
}

void onBack(Engine& engine) {
    if (pauseRunningLevel(engine)) return;
    GameManager* gm = GameManager::instance.get();
    if (gm && !gm->isGameOver && gm->pausePanel && gm->pausePanel->activeInHierarchy()) gm->Resume();
}

void onFocusLost(Engine& engine) {
    if (pauseRunningLevel(engine)) Log::info("the window lost the focus: the level is paused");
}

void onBackground(Engine& engine) {
    if (!engine.store().commit()) Log::warning("the save store could not be written; it is tried again at the next frame");
}

void onClose(Engine& engine) {
    engine.store().commit();
    engine.app().quitRequested = true;
}

}  // namespace cb
