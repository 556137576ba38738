#pragma once
// The engine: owns the scenes, the clock, input, routines, resources, the
// store and the systems, and runs one frame per tick.
//
// Frame order of tick(dt): time → input → systems' afterInput → scene loads →
// pending Starts → fixed steps (FixedUpdate, systems' fixedStep, fixed-step
// waits) → Update → routines and delayed calls → LateUpdate → systems'
// afterLateUpdate → systems' draw → end-of-frame routines → systems'
// endOfFrame → deferred destruction → store commit. docs/frame-order.md lists
// the systems of each phase.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/application.h"
#include "engine/core/assets.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/system.h"
#include "engine/core/time.h"
#include "engine/store/kv_store.h"

namespace cb {

class SliceBudget;

struct EngineConfig {
    std::string dataDir = "data";
    std::string saveDir;          // empty: the store lives in memory only
    bool headless = true;
    std::uint64_t seed = 1;
    SceneLoadSettings sceneLoad = SceneLoadSettings::deterministic();
    // The systems to build, in the order they run within each phase. Empty:
    // a bare engine (objects, scenes, routines and the store only).
    std::vector<SystemEntry> systems;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    void tick(float dt);

    const EngineConfig& config() const { return config_; }
    TimeState& time() { return time_; }
    InputState& input() { return input_; }
    RoutineScheduler& routines() { return routines_; }
    RandomSource& random() { return random_; }
    AssetCache& assets() { return assets_; }
    KeyValueStore& store() { return *store_; }
    AppSettings& app() { return app_; }
    // Calendar time: a SystemClock for a windowed run, a ManualClock standing
    // at a fixed date when headless, whatever a test or the app sets.
    Clock& clock() { return *clock_; }
    void setClock(std::unique_ptr<Clock> c) { clock_ = std::move(c); }

    // The engine's system of type S, or null when its list has none.
    template <class S>
    S* system() const {
        return static_cast<S*>(systemSlots_[SystemSlot<S>::id]);
    }
    // The names of the systems of a phase, in the order they run.
    std::vector<std::string> phaseSystems(SystemPhase p) const;

    // ---- scenes ----
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name, LoadSceneMode mode);
    Scene* activeScene() const { return activeScene_; }
    Scene* sceneByName(const std::string& name) const;
    std::vector<Scene*> loadedScenes() const;
    bool sceneExists(const std::string& name) const;
    std::string scenePath(const std::string& name) const;
    // Creates an empty live scene (tests and tools build scenes in code).
    Scene& createScene(const std::string& name);
    // Builds a scene from a JSON document and switches it in at once (tests).
    Scene* loadSceneFromJson(const nlohmann::json& doc, const std::string& name, LoadSceneMode mode,
                             std::string& error);
    Scene& dontDestroyOnLoadScene() { return *ddolScene_; }

    // ---- objects ----
    GameObject* createObject(const std::string& name, Transform* parent = nullptr);
    GameObject* instantiate(const GameObject& original, Transform* parent, const Vec3* position = nullptr,
                            const Quat* rotation = nullptr);
    void destroy(Object* o);
    void dontDestroyOnLoad(GameObject& go);
    // Object at "Root/Child/…" in the loaded scenes (inactive ones included).
    GameObject* findByPath(const std::string& path) const;
    // Visits every object of the loaded scenes, depth first.
    void forEachObject(const std::function<void(GameObject&)>& fn) const;

    // ---- resources ----
    GameObject* loadResource(const std::string& path, std::string& error);
    bool resourceExists(const std::string& path) const;

    // Validates every scene and resource under the data folder, which must
    // hold the scene `startScene`; returns the errors found (one line each).
    std::vector<std::string> validateData(const std::string& startScene);
    // Settings of config/app.json that were refused (wrong kind or out of
    // range) and left at their defaults; one line each.
    const std::vector<std::string>& configErrors() const { return configErrors_; }

private:
    friend class SceneBuilder;
    // Objects, components and transforms report their own changes here.
    friend class GameObject;
    friend class Behaviour;
    friend class Transform;
    void reparent(GameObject& go, GameObject* newParent);
    void onActiveSelfChanged(GameObject& go);
    void onEnabledChanged(Behaviour& b);
    void onComponentAdded(GameObject& go, Component& c);
    void refreshActive(GameObject& go);
    bool shouldBeActive(const GameObject& go) const;
    void markActiveTree(GameObject& go);
    void wakeTree(GameObject& go);
    void syncEnabled(Behaviour& b);
    void addToFrameLists(Behaviour& b);
    void removeFromFrameLists(Behaviour& b);
    void runStarts();
    void runFixedSteps();
    void runUpdateList(std::vector<Behaviour*>& list, bool& dirty, std::uint32_t Behaviour::*index,
                       void (Behaviour::*hook)());
    void compact(std::vector<Behaviour*>& list, std::uint32_t Behaviour::*index);
    void processSceneLoads();
    bool buildStagedScene(AsyncOperation& op, SliceBudget& budget);
    void activateScene(AsyncOperation& op);
    void unloadScene(Scene& s);
    void processDestroyQueue();
    void markPendingDestroy(GameObject& g);
    void destroyNow(GameObject& go);
    void destroyComponentNow(Component& c);
    void disableTree(GameObject& go);
    void destroyHooks(GameObject& go);
    void disableBehaviour(Behaviour& b);
    void unlink(GameObject& go);
    void loadAppConfig();

    EngineConfig config_;
    TimeState time_;
    InputState input_;
    RoutineScheduler routines_;
    RandomSource random_;
    AssetCache assets_;
    AppSettings app_;
    std::unique_ptr<nlohmann::json> appConfig_;
    std::vector<std::string> configErrors_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Clock> clock_;

    void buildSystems();
    std::vector<std::unique_ptr<EngineSystem>> systems_;  // in list order
    std::array<EngineSystem*, kMaxSystemSlots> systemSlots_{};
    std::array<std::vector<EngineSystem*>, kSystemPhaseCount> phases_;

    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded, in load order; [0] is the survivors' scene
    Scene* ddolScene_ = nullptr;
    Scene* activeScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::vector<std::shared_ptr<AsyncOperation>> sceneOps_;

    std::map<std::string, GameObject*> templates_;
    std::vector<std::string> templatesLoading_;  // to refuse templates that contain themselves

    std::vector<Behaviour*> updateList_, lateUpdateList_, fixedUpdateList_;
    bool updateDirty_ = false, lateUpdateDirty_ = false, fixedUpdateDirty_ = false;
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<RefBase> destroyQueue_;
    float fixedAccumulator_ = 0;
    bool inDestroyPass_ = false;

    static Engine* current_;
};

// Components on their way out (destroyed this frame) are not found.
template <class T>
std::vector<T*> findObjectsOfType() {
    std::vector<T*> out;
    Engine::current().forEachObject([&](GameObject& go) {
        if (!go.activeInHierarchy() || go.isPendingDestroy()) return;
        for (const auto& c : go.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isPendingDestroy()) out.push_back(t);
    });
    return out;
}

template <class T>
T* findObjectOfType() {
    T* found = nullptr;
    Engine::current().forEachObject([&](GameObject& go) {
        if (found || !go.activeInHierarchy() || go.isPendingDestroy()) return;
        for (const auto& c : go.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isPendingDestroy()) {
                found = t;
                return;
            }
    });
    return found;
}

}  // namespace cb
