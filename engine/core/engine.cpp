#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <fstream>

#include "engine/core/data_paths.h"
#include "engine/core/json_values.h"
#include "engine/core/log.h"
#include "engine/core/object_clone.h"
#include "engine/core/scene_builder.h"

namespace cb {
namespace fs = std::filesystem;

Engine* Engine::current_ = nullptr;

namespace {

Behaviour* asBehaviour(Component* c) { return c->type().isBehaviour ? static_cast<Behaviour*>(c) : nullptr; }

bool readJsonFile(const fs::path& file, Json& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = cat("cannot read '", file.string(), "'");
        return false;
    }
    out = Json::parse(in, nullptr, false);
    if (out.is_discarded()) {
        // Parse again with exceptions to get the position of the fault.
        in.clear();
        in.seekg(0);
        try {
            Json ignored = Json::parse(in);
            (void)ignored;
        } catch (const Json::exception& e) {  // also a number too large for a double
            error = cat(file.filename().string(), ": not valid JSON: ", e.what());
            return false;
        }
        error = cat(file.filename().string(), ": not valid JSON");
        return false;
    }
    return true;
}

}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)), routines_(time_), random_(config_.seed) {
    assert(!current_ && "only one engine at a time");
    current_ = this;
    loadAppConfig();
    store_ = std::make_unique<KeyValueStore>(config_.saveDir.empty() ? std::string()
                                                                     : (fs::path(config_.saveDir) / "save.db").string());
    auto ddol = std::make_unique<Scene>();
    ddol->name = "DontDestroyOnLoad";
    ddol->handle = nextSceneHandle_++;
    ddol->live_ = true;
    ddolScene_ = ddol.get();
    scenes_.push_back(std::move(ddol));
    createScene("Untitled");
    updateList_.reserve(1024);
    lateUpdateList_.reserve(256);
    fixedUpdateList_.reserve(256);
    startQueue_.reserve(256);
    destroyQueue_.reserve(256);
}

Engine::~Engine() {
    store_->commit();
    // Objects first (their OnDisable/OnDestroy may still use systems), then
    // templates, then the systems themselves.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) unloadScene(**it);
    scenes_.clear();
    for (auto& [path, t] : templates_) delete t;
    templates_.clear();
    systems_.clear();
    systemIndex_.clear();
    assets_.clear();
    current_ = nullptr;
}

Engine& Engine::current() {
    assert(current_ && "no engine is running");
    return *current_;
}

bool Engine::exists() { return current_ != nullptr; }

void Engine::loadAppConfig() {
    const fs::path file = fs::path(config_.dataDir) / "config" / "app.json";
    appConfig_ = std::make_unique<Json>(Json::object());
    Json& appConfig = *appConfig_;
    std::string err;
    if (fs::exists(file)) {
        if (!readJsonFile(file, appConfig, err)) {
            Log::error(cat("config/app.json: ", err));
            appConfig = Json::object();
        }
    }
    auto str = [&](const char* k, const char* def) {
        return appConfig.contains(k) && appConfig[k].is_string() ? appConfig[k].get<std::string>() : std::string(def);
    };
    app_.identifier = str("identifier", "com.citybus.game");
    app_.version = str("version", "0.0");
    app_.productName = str("productName", "citybus");
    if (appConfig.contains("targetFrameRate") && appConfig["targetFrameRate"].is_number_integer())
        app_.targetFrameRate = appConfig["targetFrameRate"].get<int>();
    if (appConfig.contains("qualityNames") && appConfig["qualityNames"].is_array())
        for (const Json& q : appConfig["qualityNames"])
            if (q.is_string()) app_.qualityNames.push_back(q.get<std::string>());
    if (appConfig.contains("qualityLevel") && appConfig["qualityLevel"].is_number_integer())
        app_.qualityLevel = appConfig["qualityLevel"].get<int>();
    if (appConfig.contains("platform") && appConfig["platform"].is_string()) {
        const std::string p = appConfig["platform"].get<std::string>();
        app_.platform = p == "Android" ? Platform::Android : p == "IPhone" ? Platform::IPhone : Platform::Linux;
    }
    app_.config = appConfig_.get();
}

// ---- the frame ----

void Engine::tick(float dt) {
    if (dt < 0) dt = 0;
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;

    input_.beginFrame();
    // Systems are walked by index: a hook may install another system.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterInput();
    processSceneLoads();
    runStarts();
    runFixedSteps();
    runUpdateList(updateList_, updateDirty_, &Behaviour::updateIndex_, &Behaviour::Update);
    routines_.resumeFrameWaits();
    routines_.runInvokes();
    runUpdateList(lateUpdateList_, lateUpdateDirty_, &Behaviour::lateUpdateIndex_, &Behaviour::LateUpdate);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterLateUpdate();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->draw();
    routines_.resumeEndOfFrame();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->endOfFrame();
    processDestroyQueue();
    store_->commit();
}

void Engine::runStarts() {
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {  // Start may queue more
        Behaviour* b = startQueue_[i].get();
        if (!b) continue;
        b->startQueued_ = false;
        if (b->started_ || !b->activeAndEnabled_ || b->pendingDestroy_) continue;
        b->started_ = true;
        b->Start();
        if (b->activeAndEnabled_) addToFrameLists(*b);
    }
    startQueue_.clear();
}

void Engine::runFixedSteps() {
    if (time_.timeScale <= 0) return;
    fixedAccumulator_ += std::min(time_.deltaTime, time_.maximumDeltaTime * time_.timeScale);
    const float step = time_.fixedDeltaTime;
    while (fixedAccumulator_ + 1e-6f >= step) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        runUpdateList(fixedUpdateList_, fixedUpdateDirty_, &Behaviour::fixedUpdateIndex_, &Behaviour::FixedUpdate);
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(step);
        routines_.resumeFixedStep();
        time_.inFixedStep = false;
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

void Engine::runUpdateList(std::vector<Behaviour*>& list, bool& dirty, std::uint32_t Behaviour::*index,
                           void (Behaviour::*hook)()) {
    // Behaviours enabled during the pass join from the next frame.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Behaviour* b = list[i]) (b->*hook)();
    if (dirty) {
        compact(list, index);
        dirty = false;
    }
}

void Engine::compact(std::vector<Behaviour*>& list, std::uint32_t Behaviour::*index) {
    std::size_t j = 0;
    for (Behaviour* b : list) {
        if (!b) continue;
        b->*index = static_cast<std::uint32_t>(j);
        list[j++] = b;
    }
    list.resize(j);
}

void Engine::addToFrameLists(Behaviour& b) {
    if (b.inFrameLists_) return;
    b.inFrameLists_ = true;
    const TypeInfo& t = b.type();
    auto add = [&](std::vector<Behaviour*>& list, std::uint32_t Behaviour::*index) {
        b.*index = static_cast<std::uint32_t>(list.size());
        list.push_back(&b);
    };
    if (t.hasUpdate) add(updateList_, &Behaviour::updateIndex_);
    if (t.hasLateUpdate) add(lateUpdateList_, &Behaviour::lateUpdateIndex_);
    if (t.hasFixedUpdate) add(fixedUpdateList_, &Behaviour::fixedUpdateIndex_);
}

void Engine::removeFromFrameLists(Behaviour& b) {
    if (!b.inFrameLists_) return;
    b.inFrameLists_ = false;
    auto remove = [&](std::vector<Behaviour*>& list, std::uint32_t Behaviour::*index, bool& dirty) {
        if (b.*index < list.size() && list[b.*index] == &b) {
            list[b.*index] = nullptr;
            dirty = true;
        }
        b.*index = UINT32_MAX;
    };
    remove(updateList_, &Behaviour::updateIndex_, updateDirty_);
    remove(lateUpdateList_, &Behaviour::lateUpdateIndex_, lateUpdateDirty_);
    remove(fixedUpdateList_, &Behaviour::fixedUpdateIndex_, fixedUpdateDirty_);
}

// ---- activation ----

bool Engine::shouldBeActive(const GameObject& go) const {
    const Transform* parent = go.transform_->parent_;
    const bool parentActive = parent ? parent->gameObject()->activeInHierarchy_ : (go.scene_ && go.scene_->live_);
    return go.activeSelf_ && parentActive && !go.dying_;
}

// Activation is two-phase, like loading: the whole subtree counts as active
// before the first Awake runs, so an Awake may use any object of it.
void Engine::markActiveTree(GameObject& go) {
    go.activeInHierarchy_ = true;
    for (Transform* c : go.transform_->children_)
        if (shouldBeActive(*c->gameObject())) markActiveTree(*c->gameObject());
}

void Engine::wakeTree(GameObject& go) {
    for (std::size_t i = 1; i < go.components_.size(); ++i) {  // Awake may add components
        if (!go.activeInHierarchy_) return;                      // or deactivate the object
        Behaviour* b = asBehaviour(go.components_[i].get());
        if (!b) continue;
        if (!b->awoken_) {
            b->awoken_ = true;
            b->Awake();
        }
        if (go.activeInHierarchy_) syncEnabled(*b);
    }
    for (std::size_t i = 0; i < go.transform_->children_.size(); ++i) {
        GameObject& child = *go.transform_->children_[i]->gameObject();
        if (child.activeInHierarchy_) wakeTree(child);
    }
}

void Engine::refreshActive(GameObject& go) {
    const bool now = shouldBeActive(go);
    if (now == go.activeInHierarchy_) return;
    if (now) {
        markActiveTree(go);
        wakeTree(go);
        return;
    }
    go.activeInHierarchy_ = false;
    for (std::size_t i = 1; i < go.components_.size(); ++i) {
        Behaviour* b = asBehaviour(go.components_[i].get());
        if (!b) continue;
        syncEnabled(*b);
        routines_.stopAll(*b);
    }
    for (std::size_t i = 0; i < go.transform_->children_.size(); ++i)
        refreshActive(*go.transform_->children_[i]->gameObject());
}

void Engine::syncEnabled(Behaviour& b) {
    GameObject* go = b.gameObject_;
    const bool want = b.enabled_ && b.awoken_ && go->activeInHierarchy_ && !go->dying_;
    if (want == b.activeAndEnabled_) return;
    b.activeAndEnabled_ = want;
    if (want) {
        b.OnEnable();
        if (!b.activeAndEnabled_) return;  // OnEnable switched it off again
        if (!b.started_) {
            if (!b.startQueued_) {
                b.startQueued_ = true;
                startQueue_.emplace_back(&b);
            }
        } else {
            addToFrameLists(b);
        }
    } else {
        removeFromFrameLists(b);
        b.OnDisable();
    }
}

void Engine::onActiveSelfChanged(GameObject& go) { refreshActive(go); }
void Engine::onEnabledChanged(Behaviour& b) {
    if (b.awoken_) syncEnabled(b);
}

void Engine::onComponentAdded(GameObject& go, Component& c) {
    Behaviour* b = asBehaviour(&c);
    if (!b || !go.activeInHierarchy_) return;
    b->awoken_ = true;
    b->Awake();
    if (go.activeInHierarchy_) syncEnabled(*b);
}

// ---- objects ----

GameObject* Engine::createObject(const std::string& name, Transform* parent) {
    auto* go = new GameObject(name);
    if (parent) {
        parent->gameObject()->adoptChild(go);
    } else {
        go->setSceneRecursive(activeScene_);
        activeScene_->addRoot(go);
    }
    refreshActive(*go);
    return go;
}

GameObject* Engine::instantiate(const GameObject& original, Transform* parent, const Vec3* position,
                                const Quat* rotation) {
    GameObject* copy = cloneObjectTree(original);
    if (parent) {
        parent->gameObject()->adoptChild(copy);
    } else {
        copy->setSceneRecursive(activeScene_);
        activeScene_->addRoot(copy);
    }
    if (position) copy->transform()->setPosition(*position);
    if (rotation) copy->transform()->setRotation(*rotation);
    refreshActive(*copy);
    return copy;
}

void Engine::destroy(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (go->pendingDestroy_) return;
        markPendingDestroy(*go);
        destroyQueue_.emplace_back(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::error(cat("cannot destroy the Transform of '", c->name(), "'; destroy the object instead"));
            return;
        }
        if (c->pendingDestroy_) return;
        c->pendingDestroy_ = true;
        destroyQueue_.emplace_back(c);
    }
}

void Engine::markPendingDestroy(GameObject& g) {
    g.pendingDestroy_ = true;
    for (Transform* c : g.transform_->children_) markPendingDestroy(*c->gameObject());
}

void Engine::processDestroyQueue() {
    if (destroyQueue_.empty()) return;
    inDestroyPass_ = true;
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {  // OnDestroy may destroy more
        Object* o = destroyQueue_[i].object();
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) destroyNow(*go);
        else destroyComponentNow(*static_cast<Component*>(o));
    }
    destroyQueue_.clear();
    inDestroyPass_ = false;
    for (auto& s : scenes_) s->compactRoots();
}

void Engine::disableBehaviour(Behaviour& b) {
    if (b.activeAndEnabled_) {
        b.activeAndEnabled_ = false;
        removeFromFrameLists(b);
        b.OnDisable();
    }
    routines_.stopAll(b);
    routines_.cancelInvoke(b, nullptr);
}

void Engine::disableTree(GameObject& go) {
    go.dying_ = true;
    go.activeInHierarchy_ = false;
    for (std::size_t i = 1; i < go.components_.size(); ++i)
        if (Behaviour* b = asBehaviour(go.components_[i].get())) disableBehaviour(*b);
    for (std::size_t i = 0; i < go.transform_->children_.size(); ++i) disableTree(*go.transform_->children_[i]->gameObject());
}

void Engine::destroyHooks(GameObject& go) {
    for (std::size_t i = 1; i < go.components_.size(); ++i) {
        Behaviour* b = asBehaviour(go.components_[i].get());
        if (b && b->awoken_) {
            b->awoken_ = false;  // once
            b->OnDestroy();
            routines_.stopAll(*b);  // in case OnDestroy started one
        }
    }
    for (std::size_t i = 0; i < go.transform_->children_.size(); ++i) destroyHooks(*go.transform_->children_[i]->gameObject());
}

void Engine::unlink(GameObject& go) {
    if (Transform* p = go.transform_->parent_) {
        auto& kids = p->children_;
        kids.erase(std::remove(kids.begin(), kids.end(), go.transform_), kids.end());
        go.transform_->parent_ = nullptr;
    } else if (go.scene_) {
        go.scene_->removeRoot(&go, inDestroyPass_);
    }
}

void Engine::destroyNow(GameObject& go) {
    disableTree(go);
    destroyHooks(go);
    unlink(go);
    delete &go;
}

void Engine::destroyComponentNow(Component& c) {
    GameObject* go = c.gameObject_;
    if (Behaviour* b = asBehaviour(&c)) {
        disableBehaviour(*b);
        if (b->awoken_) {
            b->awoken_ = false;
            b->OnDestroy();
            routines_.stopAll(*b);
        }
    }
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == &c) {
            comps.erase(it);
            break;
        }
}

void Engine::dontDestroyOnLoad(GameObject& go) {
    if (go.transform_->parent_) {
        Log::warning(cat("'", go.path(), "' is not a root object and cannot survive scene changes by itself"));
        return;
    }
    if (go.scene_ == ddolScene_) return;
    unlink(go);
    go.setSceneRecursive(ddolScene_);
    ddolScene_->addRoot(&go);
    refreshActive(go);
}

void Engine::reparent(GameObject& go, GameObject* newParent) {
    Scene* scene = go.scene_ ? go.scene_ : activeScene_;
    unlink(go);
    if (newParent) {
        newParent->adoptChild(&go);
    } else {
        go.setSceneRecursive(scene);
        if (scene) scene->addRoot(&go);
    }
    refreshActive(go);
}

GameObject* Engine::findByPath(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    auto search = [&](const Scene& s) -> GameObject* {
        if (!s.live_) return nullptr;
        for (GameObject* r : s.roots_) {
            if (!r || r->name != first) continue;
            if (slash == std::string::npos) return r;
            if (Transform* t = r->transform()->find(path.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    };
    for (std::size_t i = 1; i < scenes_.size(); ++i)
        if (GameObject* g = search(*scenes_[i])) return g;
    return search(*ddolScene_);
}

void Engine::forEachObject(const std::function<void(GameObject&)>& fn) const {
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        fn(g);
        for (std::size_t i = 0; i < g.transform()->children().size(); ++i) walk(*g.transform()->children()[i]->gameObject());
    };
    for (std::size_t i = 1; i <= scenes_.size(); ++i) {
        const Scene& s = *scenes_[i % scenes_.size()];  // the survivors' scene last
        if (!s.live_) continue;
        for (std::size_t r = 0; r < s.roots_.size(); ++r)
            if (GameObject* g = s.roots_[r]) walk(*g);
    }
}

// ---- scenes ----

Scene& Engine::createScene(const std::string& name) {
    auto s = std::make_unique<Scene>();
    s->name = name;
    s->handle = nextSceneHandle_++;
    s->live_ = true;
    Scene& ref = *s;
    scenes_.push_back(std::move(s));
    if (!activeScene_) activeScene_ = &ref;
    return ref;
}

std::string Engine::scenePath(const std::string& name) const {
    return (fs::path(config_.dataDir) / "scenes" / (name + ".json")).string();
}

bool Engine::sceneExists(const std::string& name) const {
    return isSafeDataPath(name) && fs::exists(scenePath(name));
}

Scene* Engine::sceneByName(const std::string& name) const {
    for (std::size_t i = 1; i < scenes_.size(); ++i)
        if (scenes_[i]->name == name && scenes_[i]->live_) return scenes_[i].get();
    return nullptr;
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (std::size_t i = 1; i < scenes_.size(); ++i)
        if (scenes_[i]->live_) out.push_back(scenes_[i].get());
    return out;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    op->mode = mode;
    op->requestFrame_ = time_.frameCount;
    if (!sceneExists(name)) {
        op->stage_ = AsyncOperation::Stage::Failed;
        op->error_ = cat("scene '", name, "' does not exist");
        Log::error(cat("loading a scene: ", op->error_));
        return op;
    }
    sceneOps_.push_back(op);
    return op;
}

void Engine::processSceneLoads() {
    if (sceneOps_.empty()) return;
    const auto ops = sceneOps_;  // activation may request further loads
    for (const auto& op : ops)
        if (op->stage_ == AsyncOperation::Stage::Loaded && op->allowSceneActivation) activateScene(*op);
    for (const auto& op : ops)
        if (op->stage_ == AsyncOperation::Stage::Requested) buildStagedScene(*op);
    std::erase_if(sceneOps_, [](const auto& op) {
        return op->stage_ == AsyncOperation::Stage::Done || op->stage_ == AsyncOperation::Stage::Failed;
    });
}

bool Engine::buildStagedScene(AsyncOperation& op) {
    Json doc;
    std::string err;
    if (!readJsonFile(scenePath(op.sceneName), doc, err)) {
        op.stage_ = AsyncOperation::Stage::Failed;
        op.error_ = cat("scenes/", err);
        Log::error(op.error_);
        return false;
    }
    auto scene = std::make_unique<Scene>();
    scene->name = op.sceneName;
    scene->handle = nextSceneHandle_++;
    SceneBuilder builder(*this, cat("scenes/", op.sceneName, ".json"));
    std::vector<GameObject*> roots;
    if (!builder.build(doc, scene.get(), roots)) {
        op.stage_ = AsyncOperation::Stage::Failed;
        op.error_ = builder.error();
        Log::error(op.error_);
        return false;
    }
    scene->setRoots(std::move(roots));
    op.staged_ = std::move(scene);
    op.stage_ = AsyncOperation::Stage::Loaded;
    op.progress_ = 0.9f;
    return true;
}

void Engine::activateScene(AsyncOperation& op) {
    if (op.mode == LoadSceneMode::Single) {
        // The old scenes go first, so their OnDestroy cannot undo what the
        // new scene's Awake registers.
        for (std::size_t i = scenes_.size(); i-- > 1;) unloadScene(*scenes_[i]);
        scenes_.resize(1);
        activeScene_ = nullptr;
    }
    Scene* s = op.staged_.get();
    scenes_.push_back(std::move(op.staged_));
    s->live_ = true;
    if (!activeScene_) activeScene_ = s;
    op.stage_ = AsyncOperation::Stage::Done;
    op.progress_ = 1.0f;
    op.done_ = true;
    Log::info(cat("scene '", s->name, "' is active"));
    const auto roots = s->roots_;
    for (GameObject* r : roots)
        if (r && shouldBeActive(*r)) markActiveTree(*r);
    for (GameObject* r : roots)
        if (r && r->activeInHierarchy_) wakeTree(*r);
}

void Engine::unloadScene(Scene& s) {
    s.compactRoots();
    const auto roots = s.roots_;
    for (GameObject* r : roots) disableTree(*r);
    for (GameObject* r : roots) destroyHooks(*r);
    for (GameObject* r : s.roots_) delete r;
    s.roots_.clear();
    s.live_ = false;
    if (activeScene_ == &s) activeScene_ = nullptr;
}

Scene* Engine::loadSceneFromJson(const Json& doc, const std::string& name, LoadSceneMode mode, std::string& error) {
    AsyncOperation op;
    op.sceneName = name;
    op.mode = mode;
    auto scene = std::make_unique<Scene>();
    scene->name = name;
    scene->handle = nextSceneHandle_++;
    SceneBuilder builder(*this, cat("scenes/", name, ".json"));
    std::vector<GameObject*> roots;
    if (!builder.build(doc, scene.get(), roots)) {
        error = builder.error();
        return nullptr;
    }
    scene->setRoots(std::move(roots));
    Scene* s = scene.get();
    op.staged_ = std::move(scene);
    activateScene(op);
    return s;
}

// ---- resources ----

bool Engine::resourceExists(const std::string& path) const {
    return isSafeDataPath(path) && fs::exists(fs::path(config_.dataDir) / "resources" / (path + ".json"));
}

GameObject* Engine::loadResource(const std::string& path, std::string& error) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second;
    if (!isSafeDataPath(path)) {
        error = cat("'", path, "' is not a valid resource path");
        return nullptr;
    }
    const fs::path file = fs::path(config_.dataDir) / "resources" / (path + ".json");
    if (!fs::exists(file)) {
        error = cat("there is no resource '", path, "'");
        return nullptr;
    }
    if (std::find(templatesLoading_.begin(), templatesLoading_.end(), path) != templatesLoading_.end()) {
        error = cat("resource '", path, "' contains itself");
        return nullptr;
    }
    Json doc;
    if (!readJsonFile(file, doc, error)) {
        error = cat("resources/", path, ": ", error);
        return nullptr;
    }
    templatesLoading_.push_back(path);
    SceneBuilder builder(*this, cat("resources/", path, ".json"));
    std::vector<GameObject*> roots;
    const bool ok = builder.build(doc, nullptr, roots);
    templatesLoading_.pop_back();
    if (!ok) {
        error = builder.error();
        return nullptr;
    }
    if (roots.size() != 1) {
        for (GameObject* r : roots) delete r;
        error = cat("resources/", path, ".json: a resource holds exactly one root object, found ", roots.size());
        return nullptr;
    }
    templates_[path] = roots[0];
    return roots[0];
}

std::vector<std::string> Engine::validateData() {
    std::vector<std::string> errors;
    const fs::path data(config_.dataDir);
    std::error_code ec;
    if (!fs::is_directory(data, ec)) return {cat("data folder '", config_.dataDir, "' does not exist")};
    const fs::path appFile = data / "config" / "app.json";
    if (fs::exists(appFile)) {
        Json doc;
        std::string err;
        if (!readJsonFile(appFile, doc, err)) errors.push_back(cat("config/", err));
    }
    if (fs::is_directory(data / "resources"))
        for (const auto& e : fs::recursive_directory_iterator(data / "resources")) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            std::string rel = fs::relative(e.path(), data / "resources").replace_extension().generic_string();
            std::string err;
            if (!loadResource(rel, err)) errors.push_back(err);
        }
    if (fs::is_directory(data / "scenes"))
        for (const auto& e : fs::directory_iterator(data / "scenes")) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            Json doc;
            std::string err;
            if (!readJsonFile(e.path(), doc, err)) {
                errors.push_back(cat("scenes/", err));
                continue;
            }
            Scene scratch;
            SceneBuilder builder(*this, cat("scenes/", e.path().filename().string()));
            std::vector<GameObject*> roots;
            if (!builder.build(doc, &scratch, roots)) errors.push_back(builder.error());
            for (GameObject* r : roots) delete r;
        }
    return errors;
}

}  // namespace cb
