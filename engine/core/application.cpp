// The static entry points game code uses (Time, SceneManager, Resources,
// Application, PlayerPrefs), forwarding to the running engine.
#include <SDL2/SDL.h>

#include "engine/core/engine.h"
#include "engine/core/json_values.h"
#include "engine/core/log.h"
#include "engine/core/player_prefs.h"
#include "engine/core/screen.h"

namespace cb {

// ---- Time ----
float Time::time() { return static_cast<float>(Engine::current().time().time); }
double Time::timeExact() { return Engine::current().time().time; }
float Time::deltaTime() {
    const TimeState& t = Engine::current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::current().time().unscaledDeltaTime; }
float Time::unscaledTime() { return static_cast<float>(Engine::current().time().unscaledTime); }
float Time::timeScale() { return Engine::current().time().timeScale; }
void Time::setTimeScale(float s) { Engine::current().time().timeScale = s < 0 ? 0 : s; }
float Time::fixedDeltaTime() { return Engine::current().time().fixedDeltaTime; }
std::uint64_t Time::frameCount() { return Engine::current().time().frameCount; }

// ---- SceneManager ----
std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name, LoadSceneMode mode) {
    return Engine::current().loadSceneAsync(name, mode);
}
Scene* SceneManager::activeScene() { return Engine::current().activeScene(); }
Scene* SceneManager::getSceneByName(const std::string& name) { return Engine::current().sceneByName(name); }
std::vector<Scene*> SceneManager::loadedScenes() { return Engine::current().loadedScenes(); }
bool SceneManager::sceneExists(const std::string& name) { return Engine::current().sceneExists(name); }

// ---- Resources and objects ----
GameObject* Resources::load(const std::string& path) {
    std::string err;
    GameObject* t = Engine::current().loadResource(path, err);
    if (!t) Log::error(cat("Resources.load: ", err));
    return t;
}
bool Resources::exists(const std::string& path) { return Engine::current().resourceExists(path); }

GameObject* instantiate(const GameObject& original, Transform* parent) {
    return Engine::current().instantiate(original, parent);
}

GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
    // Place the copy before it wakes, so Awake already sees where it stands.
    GameObject* copy = Engine::current().instantiate(original, parent, &position, &rotation);
    return copy;
}

void destroy(Object* o) {
    if (o) Engine::current().destroy(o);
}
void destroy(const RefBase& r) { destroy(r.object()); }
void dontDestroyOnLoad(GameObject* go) {
    if (go) Engine::current().dontDestroyOnLoad(*go);
}

// ---- Application ----
const std::string& Application::identifier() { return Engine::current().app().identifier; }
const std::string& Application::version() { return Engine::current().app().version; }
Platform Application::platform() { return Engine::current().app().platform; }
NetworkReachability Application::internetReachability() { return Engine::current().app().reachability; }
bool Application::isInternetReachable() {
    return internetReachability() != NetworkReachability::NotReachable;
}
int Application::targetFrameRate() { return Engine::current().app().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { Engine::current().app().targetFrameRate = fps; }
int Application::sleepTimeout() { return Engine::current().app().sleepTimeout; }
void Application::setSleepTimeout(int t) { Engine::current().app().sleepTimeout = t; }
int Application::qualityLevel() { return Engine::current().app().qualityLevel; }
void Application::setQualityLevel(int level) {
    AppSettings& a = Engine::current().app();
    const int top = a.qualityNames.empty() ? 5 : static_cast<int>(a.qualityNames.size()) - 1;
    a.qualityLevel = level < 0 ? 0 : (level > top ? top : level);
}
void Application::quit() { Engine::current().app().quitRequested = true; }
bool Application::quitRequested() { return Engine::current().app().quitRequested; }
void Application::openURL(const std::string& url) {
    Engine& e = Engine::current();
    e.app().openedUrls.push_back(url);
    Log::info(cat("open address: ", url));
    // Handing the address to the desktop is the job here; SDL passes it as a
    // single argument, never through a shell.
    if (!e.config().headless && SDL_WasInit(SDL_INIT_VIDEO)) SDL_OpenURL(url.c_str());
}
std::string Application::setting(const std::string& pointer) {
    const AppSettings& a = Engine::current().app();
    if (!a.config) return {};
    const Json::json_pointer p(pointer);
    if (!a.config->contains(p)) return {};
    const Json& v = (*a.config)[p];
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// ---- Screen ----
int Screen::width() { return Engine::exists() ? Engine::current().app().screenWidth : kDefaultWidth; }
int Screen::height() { return Engine::exists() ? Engine::current().app().screenHeight : kDefaultHeight; }
Vec2 Screen::size() { return Vec2{static_cast<float>(width()), static_cast<float>(height())}; }
bool Screen::setSize(int w, int h) {
    AppSettings& a = Engine::current().app();
    if (w < 1 || h < 1) {
        Log::error(cat("screen size ", w, " x ", h, " refused; keeping ", a.screenWidth, " x ", a.screenHeight));
        return false;
    }
    a.screenWidth = w;
    a.screenHeight = h;
    return true;
}

// ---- PlayerPrefs ----
int PlayerPrefs::getInt(const std::string& key, int def) { return Engine::current().store().getInt(key, def); }
float PlayerPrefs::getFloat(const std::string& key, float def) { return Engine::current().store().getFloat(key, def); }
std::string PlayerPrefs::getString(const std::string& key, const std::string& def) {
    return Engine::current().store().getString(key, def);
}
bool PlayerPrefs::hasKey(const std::string& key) { return Engine::current().store().hasKey(key); }
void PlayerPrefs::setInt(const std::string& key, int v) { Engine::current().store().setInt(key, v); }
void PlayerPrefs::setFloat(const std::string& key, float v) { Engine::current().store().setFloat(key, v); }
void PlayerPrefs::setString(const std::string& key, const std::string& v) { Engine::current().store().setString(key, v); }
void PlayerPrefs::deleteKey(const std::string& key) { Engine::current().store().deleteKey(key); }
void PlayerPrefs::deleteAll() { Engine::current().store().deleteAll(); }
void PlayerPrefs::save() { Engine::current().store().commit(); }

}  // namespace cb
