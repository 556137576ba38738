// SceneManager: scene loading and lookup, forwarded to the running engine.
#include "engine/core/scene.h"

#include "engine/core/engine.h"

namespace cb {

// Nothing is cached here: each call asks Engine::current() again, so a result belongs to the
// engine current at that moment. The caller shares ownership of the returned operation, whereas
// the scene lookups below give plain pointers.
std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name, LoadSceneMode mode) {
    return Engine::current().loadSceneAsync(name, mode);
}
Scene* SceneManager::activeScene() { return Engine::current().activeScene(); }
Scene* SceneManager::getSceneByName(const std::string& name) { return Engine::current().sceneByName(name); }
std::vector<Scene*> SceneManager::loadedScenes() { return Engine::current().loadedScenes(); }
bool SceneManager::sceneExists(const std::string& name) { return Engine::current().sceneExists(name); }

}  // namespace cb
