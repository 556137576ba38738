/*
 * Runs the game: owns scenes, resource templates and systems, and takes them through each frame.
 * tick advances time and input, activates loaded scenes, starts and updates behaviours, draws, and
 * only then deletes what was destroyed. Behaviours go on and off through syncEnabled and
 * disableBehaviour, which keep their flags and the per-frame lists in step. A scene load is
 * parsed, built in slices into a staged scene, and made live by activateScene.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <fstream>

#include "engine/core/data_paths.h"
#include "engine/core/json_file.h"
#include "engine/core/json_values.h"
#include "engine/core/log.h"
#include "engine/core/object_clone.h"
#include "engine/core/scene_builder.h"
#include "engine/core/scene_load_work.h"

namespace cb {
namespace fs = std::filesystem;

Engine* Engine::current_ = nullptr;

namespace {

// The type's own flag decides, so no dynamic_cast is needed; the component's type must already be
// set.
Behaviour* asBehaviour(Component* c) { return c->type().isBehaviour ? static_cast<Behaviour*>(c) : nullptr; }

}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)), routines_(time_), random_(config_.seed) {
    assert(!current_ && "only one engine at a time");
    current_ = this;
    loadAppConfig();
    if (config_.headless) clock_ = std::make_unique<ManualClock>();
    else clock_ = std::make_unique<SystemClock>();
    store_ = std::make_unique<KeyValueStore>(config_.saveDir.empty() ? std::string()
                                                                     : (fs::path(config_.saveDir) / "save.db").string());
    // This scene has to be pushed first. It holds index 0 for the engine's whole life: loops over
    // ordinary scenes start at 1, and a Single load shrinks the list to this one entry.
    auto ddol = std::make_unique<Scene>();
    ddol->name = "DontDestroyOnLoad";
    ddol->handle = nextSceneHandle_++;
    ddol->live_ = true;
    ddolScene_ = ddol.get();
    scenes_.push_back(std::move(ddol));
    // createScene makes the first scene it creates the active one, so root objects have a place to
    // go before any scene is loaded.
    createScene("Untitled");
    updateList_.reserve(1024);
    lateUpdateList_.reserve(256);
    fixedUpdateList_.reserve(256);
    startQueue_.reserve(256);
    destroyQueue_.reserve(256);
    buildSystems();
}

void Engine::buildSystems() {
    // Made in list order, after the scenes exist, so a system may look up the
    // ones listed before it.
    for (const SystemEntry& entry : config_.systems) {
        // Slot 0 counts as no system, so usable slots run from 1 to kMaxSystemSlots - 1. The last
        // test finds a slot that an earlier entry has already filled.
        if (entry.slot == 0 || entry.slot >= kMaxSystemSlots || !entry.make || systemSlots_[entry.slot]) {
            Log::error(cat("engine: system '", entry.name, "' is listed twice or is no system; left out"));
            continue;
        }
        std::unique_ptr<EngineSystem> made = entry.make(*this);
        EngineSystem* s = made.get();
        // systems_ owns the system; the slot table and the phase lists hold plain pointers to it,
        // which the destructor clears before the system goes.
        systems_.push_back(std::move(made));
        systemSlots_[entry.slot] = s;
        for (std::size_t p = 0; p < kSystemPhaseCount; ++p)
            if (entry.in(static_cast<SystemPhase>(p))) phases_[p].push_back(s);
    }
}

std::vector<std::string> Engine::phaseSystems(SystemPhase p) const {
    std::vector<std::string> out;
    for (const SystemEntry& entry : config_.systems)
        if (entry.in(p) && entry.slot < kMaxSystemSlots && systemSlots_[entry.slot]) out.emplace_back(entry.name);
    return out;
}

Engine::~Engine() {
    store_->commit();
    // Loads still in progress: their half-built objects go while the systems
    // they may use still exist, even if the game keeps hold of the operation.
    for (auto& op : sceneOps_) {
        op->work_.reset();
        op->staged_.reset();
    }
    sceneOps_.clear();
    // Objects first (their OnDisable/OnDestroy may still use systems), then
    // templates, then the systems themselves.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) unloadScene(**it);
    scenes_.clear();
    // Templates belong to no scene and were never woken, so they are deleted directly, without the
    // disable and destroy passes that scenes get.
    for (auto& [path, t] : templates_) delete t;
    templates_.clear();
    // Last made, first gone: a system may hold on to those listed before it.
    for (auto& list : phases_) list.clear();
    while (!systems_.empty()) {
        // The slot is emptied before its system is deleted, so the table does not point at an
        // object that is being destroyed.
        for (EngineSystem*& slot : systemSlots_)
            if (slot == systems_.back().get()) slot = nullptr;
        systems_.pop_back();
    }
    assets_.clear();
    // Stays set until here because hooks run above may call into the engine through current().
    current_ = nullptr;
}

// An engine must exist; ask exists() first where that is not certain.
Engine& Engine::current() {
    assert(current_ && "no engine is running");
    return *current_;
}

bool Engine::exists() { return current_ != nullptr; }

// Fills app_ from config/app.json. A missing file is no error and leaves the defaults. One that
// cannot be read is logged and replaced by an empty object, so that the lookups below find no
// settings in it.
void Engine::loadAppConfig() {
    const fs::path file = fs::path(config_.dataDir) / "config" / "app.json";
    appConfig_ = std::make_unique<Json>(Json::object());
    configErrors_.clear();
    Json& appConfig = *appConfig_;
    std::string err;
    std::error_code ec;
    const bool present = fs::exists(file, ec);
    if (ec) Log::error(cat("config/app.json: cannot be examined: ", ec.message()));
    if (present) {
        if (!readJsonFile(file, "config/app.json", appConfig, err)) {
            Log::error(err);
            appConfig = Json::object();
        }
    }
    // A setting of the wrong kind or out of range is refused, named, and left
    // at its default: the data check reports it and the game does not start.
    auto refuse = [&](const char* k, const std::string& why) {
        configErrors_.push_back(cat("config/app.json: ", k, " ", appConfig[k].dump(), " ", why));
    };
    auto str = [&](const char* k, const char* def) {
        if (!appConfig.contains(k)) return std::string(def);
        if (appConfig[k].is_string()) return appConfig[k].get<std::string>();
        refuse(k, "must be a string");
        return std::string(def);
    };
    // Whole numbers from lo to hi, compared before any conversion to int.
    auto integer = [&](const char* k, long long lo, long long hi, const std::string& range, int& into) {
        if (!appConfig.contains(k)) return;
        const Json& v = appConfig[k];
        const bool whole = v.is_number_integer();
        // Non-negative whole numbers are parsed as unsigned and must be compared that way:
        // 18446744073709551615 read as a signed number would become -1 and pass as a frame rate.
        // The unsigned branch does not test lo, which is enough because both calls pass 0 or less;
        // a positive lo would need a test of its own.
        const bool fits = whole && (v.is_number_unsigned() ? v.get<unsigned long long>() <= static_cast<unsigned long long>(hi)
                                                           : v.get<long long>() >= lo && v.get<long long>() <= hi);
        if (fits) into = static_cast<int>(v.get<long long>());
        else refuse(k, cat(whole ? "is out of range: " : "must be a whole number: ", range));
    };
    app_.identifier = str("identifier", "com.citybus.game");
    app_.version = str("version", "0.0");
    app_.productName = str("productName", "citybus");
    // A local copy, because 0 lies inside the range given to integer() but is refused afterwards.
    // app_ is written only once the value has passed both tests.
    int fps = app_.targetFrameRate;
    integer("targetFrameRate", -1, 1000, "-1 (the platform's default) or 1 to 1000", fps);
    if (fps == 0) refuse("targetFrameRate", "is out of range: -1 (the platform's default) or 1 to 1000");
    else app_.targetFrameRate = fps;
    if (appConfig.contains("qualityNames")) {
        const Json& names = appConfig["qualityNames"];
        // The whole list is checked before any name is copied, so one wrong element leaves no
        // partial list behind.
        const bool allStrings = names.is_array() && std::all_of(names.begin(), names.end(), [](const Json& q) { return q.is_string(); });
        if (allStrings) for (const Json& q : names) app_.qualityNames.push_back(q.get<std::string>());
        else refuse("qualityNames", "must be a list of strings");
    }
    // The level is an index into qualityNames, so the names must be read first. Three names allow
    // 0 to 2; with no names the limit is 1000.
    const long long topQuality = app_.qualityNames.empty() ? 1000 : static_cast<long long>(app_.qualityNames.size()) - 1;
    integer("qualityLevel", 0, topQuality, cat("0 to ", topQuality, app_.qualityNames.empty() ? "" : " (one of qualityNames)"),
            app_.qualityLevel);
    if (appConfig.contains("platform")) {
        // A value that is not a string becomes empty here and is refused by the same branch as an
        // unknown name.
        const std::string p = appConfig["platform"].is_string() ? appConfig["platform"].get<std::string>() : "";
        if (p == "Linux" || p == "Android" || p == "IPhone")
            app_.platform = p == "Android" ? Platform::Android : p == "IPhone" ? Platform::IPhone : Platform::Linux;
        else refuse("platform", "must be \"Linux\", \"Android\" or \"IPhone\"");
    }
    // Borrowed pointer: it is valid only as long as appConfig_ holds this document.
    app_.config = appConfig_.get();
}

// ---- the frame ----

void Engine::tick(float dt) {
    // A negative step counts as zero, so unscaled time never runs backwards.
    if (dt < 0) dt = 0;
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // With dt 0.02 and a time scale of 0.5, game time moves on by 0.01 while unscaled time moves
    // by 0.02.
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;

    input_.beginFrame();
    for (EngineSystem* s : phases_[static_cast<std::size_t>(SystemPhase::AfterInput)]) s->afterInput();
    // Before runStarts, so behaviours of a scene activated now get their Start in this same frame,
    // ahead of their first Update.
    processSceneLoads();
    runStarts();
    runFixedSteps();
    runUpdateList(updateList_, updateDirty_, &Behaviour::updateIndex_, &Behaviour::Update);
    routines_.resumeFrameWaits();
    routines_.runInvokes();
    runUpdateList(lateUpdateList_, lateUpdateDirty_, &Behaviour::lateUpdateIndex_, &Behaviour::LateUpdate);
    for (EngineSystem* s : phases_[static_cast<std::size_t>(SystemPhase::AfterLateUpdate)]) s->afterLateUpdate();
    for (EngineSystem* s : phases_[static_cast<std::size_t>(SystemPhase::Draw)]) s->draw();
    routines_.resumeEndOfFrame();
    for (EngineSystem* s : phases_[static_cast<std::size_t>(SystemPhase::EndOfFrame)]) s->endOfFrame();
    // destroy() only queues. Deleting here, after the update passes and drawing, keeps objects
    // destroyed during the frame in place until its other work is over.
    processDestroyQueue();
    // After the destroy pass, so that what OnDestroy hooks wrote to the store is part of this
    // commit.
    store_->commit();
}

// Gives each queued behaviour its one Start and only then enters it in the frame lists, which is
// why Update does not run before Start.
void Engine::runStarts() {
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {  // Start may queue more
        // Null when the behaviour was deleted while it waited in the queue.
        Behaviour* b = startQueue_[i].get();
        if (!b) continue;
        // Cleared before the tests below: a behaviour that is switched off when its turn comes is
        // dropped here, and its next OnEnable must be able to queue it again.
        b->startQueued_ = false;
        if (b->started_ || !b->activeAndEnabled_ || b->pendingDestroy_) continue;
        // Set before the call. If Start switches the behaviour off and on again, syncEnabled then
        // adds it to the frame lists instead of queueing a second Start.
        b->started_ = true;
        b->Start();
        if (b->activeAndEnabled_) addToFrameLists(*b);
    }
    startQueue_.clear();
}

void Engine::runFixedSteps() {
    // While the game is paused nothing is added, and the remainder is kept for when it resumes.
    if (time_.timeScale <= 0) return;
    // Caps the time one frame can add, so a long stall does not cause a long run of catch-up
    // steps. The cap is scaled like deltaTime: with a maximum of 0.1 and a time scale of 0.5, at
    // most 0.05 is added.
    fixedAccumulator_ += std::min(time_.deltaTime, time_.maximumDeltaTime * time_.timeScale);
    const float step = time_.fixedDeltaTime;
    // With a step of 0.02, an accumulated 0.05 gives two steps and leaves 0.01 for the next frame.
    // The small tolerance accepts sums that rounding left just short of a step. The step must be
    // greater than zero for the loop to end.
    while (fixedAccumulator_ + 1e-6f >= step) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        runUpdateList(fixedUpdateList_, fixedUpdateDirty_, &Behaviour::fixedUpdateIndex_, &Behaviour::FixedUpdate);
        for (EngineSystem* s : phases_[static_cast<std::size_t>(SystemPhase::FixedStep)]) s->fixedStep(step);
        routines_.resumeFixedStep();
        time_.inFixedStep = false;
    }
    // The tolerance above can leave the remainder slightly below zero.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

// Calls one hook on each behaviour in a list. A behaviour removed during the pass only has its
// entry set to null, so no index shifts and none is skipped or called twice; the gaps are closed
// after the pass. Access is by index because a hook may add to the list and make it reallocate.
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

// Closes the gaps in place, keeps the order and renews each stored index: [A, null, B] becomes [A,
// B], and B's index goes from 2 to 1.
void Engine::compact(std::vector<Behaviour*>& list, std::uint32_t Behaviour::*index) {
    std::size_t j = 0;
    for (Behaviour* b : list) {
        if (!b) continue;
        b->*index = static_cast<std::uint32_t>(j);
        list[j++] = b;
    }
    list.resize(j);
}

// Enters a behaviour in the lists for the hooks its type has, so types without a hook cost nothing
// in that pass. inFrameLists_ keeps it from being entered twice.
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
        // UINT32_MAX, the index of a behaviour that is not in this list, fails the size test. The
        // entry is set to null rather than erased because a pass over the list may be running.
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
    // Only the parent's stored state is read, not the whole chain above, so parents must be
    // settled before their children. A root depends on its scene being live, which keeps templates
    // and staged scenes inactive.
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

// Runs Awake and then OnEnable on an object's behaviours in component order, then goes on to its
// children. markActiveTree must have marked the subtree first.
void Engine::wakeTree(GameObject& go) {
    for (std::size_t i = 1; i < go.components_.size(); ++i) {  // Awake may add components
        if (!go.activeInHierarchy_) return;                      // or deactivate the object
        Behaviour* b = asBehaviour(go.components_[i].get());
        if (!b) continue;
        // Awake runs once in a behaviour's life; when the object is activated again, only the
        // enabling below is repeated.
        if (!b->awoken_) {
            b->awoken_ = true;
            b->Awake();
        }
        if (go.activeInHierarchy_) syncEnabled(*b);
    }
    for (std::size_t i = 0; i < go.transform_->children_.size(); ++i) {
        GameObject& child = *go.transform_->children_[i]->gameObject();
        // Read again at this point, because an Awake that ran earlier in the pass may have
        // deactivated this child.
        if (child.activeInHierarchy_) wakeTree(child);
    }
}

// Brings the stored active state of an object and its subtree in line with its switches, parent
// and scene. If the object's own state does not change, its children's cannot change through it,
// so the walk ends there.
void Engine::refreshActive(GameObject& go) {
    const bool now = shouldBeActive(go);
    if (now == go.activeInHierarchy_) return;
    if (now) {
        markActiveTree(go);
        wakeTree(go);
        return;
    }
    // Cleared first, since syncEnabled and the children's shouldBeActive both read it.
    go.activeInHierarchy_ = false;
    for (std::size_t i = 1; i < go.components_.size(); ++i) {
        Behaviour* b = asBehaviour(go.components_[i].get());
        if (!b) continue;
        syncEnabled(*b);
        // Deactivating the object stops routines even on behaviours that were already disabled.
        // Disabling a single behaviour through syncEnabled leaves its routines running.
        routines_.stopAll(*b);
    }
    for (std::size_t i = 0; i < go.transform_->children_.size(); ++i)
        refreshActive(*go.transform_->children_[i]->gameObject());
}

// The switch between active and inactive for a woken behaviour: it compares the wanted state with
// the stored one and calls a hook only when they differ, so repeated calls do no harm.
void Engine::syncEnabled(Behaviour& b) {
    GameObject* go = b.gameObject_;
    const bool want = b.enabled_ && b.awoken_ && go->activeInHierarchy_ && !go->dying_;
    if (want == b.activeAndEnabled_) return;
    // Stored before the hook runs, so a hook that calls setEnabled comes back in here with the
    // current state and not the old one.
    b.activeAndEnabled_ = want;
    if (want) {
        b.OnEnable();
        if (!b.activeAndEnabled_) return;  // OnEnable switched it off again
        if (!b.started_) {
            // A behaviour switched off and on again before its Start is still in the queue and
            // must not be added twice.
            if (!b.startQueued_) {
                b.startQueued_ = true;
                startQueue_.emplace_back(&b);
            }
        } else {
            addToFrameLists(b);
        }
    } else {
        // Removed before OnDisable: if that hook enables the behaviour again, its new list entries
        // must not be taken away afterwards.
        removeFromFrameLists(b);
        b.OnDisable();
    }
}

void Engine::onActiveSelfChanged(GameObject& go) { refreshActive(go); }
void Engine::onEnabledChanged(Behaviour& b) {
    // Before Awake only the flag changes; wakeTree applies it later.
    if (b.awoken_) syncEnabled(b);
}

// On an active object the new behaviour wakes at once, inside the call that adds it. On an
// inactive one it waits for wakeTree. If an Awake added it during wakeTree, that loop reaches it
// later, finds it already woken and does not call Awake again.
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
        // The scene has to be set before refreshActive, because a root's active state depends on
        // it. Without a parent there must be an active scene.
        go->setSceneRecursive(activeScene_);
        activeScene_->addRoot(go);
    }
    refreshActive(*go);
    return go;
}

// Copies an object tree, attaches the copy to the parent or to the active scene, and activates it
// last. The original is not changed, so a template can be copied again and again.
GameObject* Engine::instantiate(const GameObject& original, Transform* parent, const Vec3* position,
                                const Quat* rotation) {
    GameObject* copy = cloneObjectTree(original);
    if (parent) {
        parent->gameObject()->adoptChild(copy);
    } else {
        copy->setSceneRecursive(activeScene_);
        activeScene_->addRoot(copy);
    }
    // Placed before refreshActive, so that Awake and OnEnable already see the requested position
    // and rotation.
    if (position) copy->transform()->setPosition(*position);
    if (rotation) copy->transform()->setRotation(*rotation);
    refreshActive(*copy);
    return copy;
}

// Marks and queues only; the hooks and the deletion follow in processDestroyQueue. Null fails both
// casts and is ignored, and a second call for the same object returns early.
void Engine::destroy(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (go->pendingDestroy_) return;
        // Marks the whole subtree but queues only its top, so a later destroy of a child object
        // already marked here adds nothing to the queue.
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
    // unlink passes this on to removeRoot, and the root lists of all scenes are compacted once, at
    // the end of the pass.
    inDestroyPass_ = true;
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {  // OnDestroy may destroy more
        Object* o = destroyQueue_[i].object();
        // The object may have gone already, for instance a queued component whose whole object was
        // destroyed earlier in the pass.
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) destroyNow(*go);
        else destroyComponentNow(*static_cast<Component*>(o));
    }
    destroyQueue_.clear();
    inDestroyPass_ = false;
    for (auto& s : scenes_) s->compactRoots();
}

// The final switch-off, used for destruction: it ignores the enabled flag, and unlike a
// deactivation in refreshActive it also cancels the delayed calls. OnDisable runs only if the
// behaviour was active.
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
    // Set before any hook runs. shouldBeActive and syncEnabled both test it, so nothing an
    // OnDisable does can make the object active again.
    go.dying_ = true;
    go.activeInHierarchy_ = false;
    for (std::size_t i = 1; i < go.components_.size(); ++i)
        if (Behaviour* b = asBehaviour(go.components_[i].get())) disableBehaviour(*b);
    for (std::size_t i = 0; i < go.transform_->children_.size(); ++i) disableTree(*go.transform_->children_[i]->gameObject());
}

void Engine::destroyHooks(GameObject& go) {
    for (std::size_t i = 1; i < go.components_.size(); ++i) {
        Behaviour* b = asBehaviour(go.components_[i].get());
        // A behaviour that never had its Awake gets no OnDestroy either.
        if (b && b->awoken_) {
            b->awoken_ = false;  // once
            b->OnDestroy();
            routines_.stopAll(*b);  // in case OnDestroy started one
        }
    }
    for (std::size_t i = 0; i < go.transform_->children_.size(); ++i) destroyHooks(*go.transform_->children_[i]->gameObject());
}

// Takes the object out of its parent's children or its scene's roots. Afterwards nothing there
// refers to it, so the caller must attach it elsewhere or delete it.
void Engine::unlink(GameObject& go) {
    if (Transform* p = go.transform_->parent_) {
        auto& kids = p->children_;
        kids.erase(std::remove(kids.begin(), kids.end(), go.transform_), kids.end());
        go.transform_->leaveParent();
        go.transform_->parent_ = nullptr;
        go.transform_->touch();
    } else if (go.scene_) {
        go.scene_->removeRoot(&go, inDestroyPass_);
    }
}

// Every OnDisable in the tree comes before the first OnDestroy, so the hooks still find the whole
// tree in memory. The object is unlinked before it is deleted, so no parent or scene keeps a
// pointer to it.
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
    // Searched only after the hooks, because OnDestroy may have changed the list.
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == &c) {
            // Ends the object's hold on the component, so c must not be used after this.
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
    // The move keeps the object's state: this scene is live as well, so for an object that was
    // already active refreshActive finds no change and calls no hooks.
    unlink(go);
    go.setSceneRecursive(ddolScene_);
    ddolScene_->addRoot(&go);
    refreshActive(go);
}

void Engine::reparent(GameObject& go, GameObject* newParent) {
    // Noted before unlinking, so an object that loses its parent becomes a root of the scene it
    // was in and not of whichever scene is active.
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

// The part before the first slash names a root and the rest is looked up below it: "City/Bus/Door"
// takes the root "City" and searches it for "Bus/Door". Ordinary scenes are searched in load
// order, the survivors' scene last.
GameObject* Engine::findByPath(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    auto search = [&](const Scene& s) -> GameObject* {
        if (!s.live_) return nullptr;
        for (GameObject* r : s.roots_) {
            if (!r || r->name != first) continue;
            if (slash == std::string::npos) return r;
            // If this root lacks the rest of the path, the search goes on, since another root may
            // have the same name.
            if (Transform* t = r->transform()->find(path.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    };
    for (std::size_t i = 1; i < scenes_.size(); ++i)
        if (GameObject* g = search(*scenes_[i])) return g;
    return search(*ddolScene_);
}

// Visits each object before its children. The lists are read by index with their sizes checked
// anew, so fn may add objects; it must not delete the one it is given, whose children are read
// afterwards. destroy() is fine, as it defers the deletion.
void Engine::forEachObject(const std::function<void(GameObject&)>& fn) const {
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        fn(g);
        for (std::size_t i = 0; i < g.transform()->children().size(); ++i) walk(*g.transform()->children()[i]->gameObject());
    };
    // The remainder puts index 0 at the end: three scenes are visited as 1, 2, 0.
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
    std::error_code ec;
    // The name is checked first, so one such as "../save" never reaches the file system. An error
    // while looking counts as not existing.
    return isSafeDataPath(name) && fs::is_regular_file(scenePath(name), ec);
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

// Starts parsing at once and leaves the rest to processSceneLoads in later frames. The caller gets
// an operation even on failure, with its error set. The engine keeps its own share of a running
// operation, so dropping the returned one does not cancel the load.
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
    op->work_ = std::make_unique<SceneLoadWork>();
    op->work_->parsing = parseSceneFileAsync(scenePath(name), cat("scenes/", name, ".json"));
    sceneOps_.push_back(op);
    return op;
}

void Engine::processSceneLoads() {
    if (sceneOps_.empty()) return;
    const auto ops = sceneOps_;  // activation may request further loads
    // Activation comes before building, so a scene that finishes building in this frame goes live
    // in the next one at the earliest, and only if allowSceneActivation is set.
    for (const auto& op : ops)
        if (op->stage_ == AsyncOperation::Stage::Loaded && op->allowSceneActivation) activateScene(*op);
    // One budget for all loads in progress: two loads stall a frame no longer than one.
    const SceneLoadSettings& settings = config_.sceneLoad;
    // A fixed number of objects per slice does not depend on the machine's speed; without one, the
    // slice is limited by time.
    SliceBudget budget = settings.objectsPerSlice > 0 ? SliceBudget::steps(settings.objectsPerSlice)
                                                      : SliceBudget::millis(settings.buildBudgetMs);
    for (const auto& op : ops)
        if (op->stage_ == AsyncOperation::Stage::Parsing || op->stage_ == AsyncOperation::Stage::Building)
            buildStagedScene(*op, budget);
    // Works on the live list and not on the copy, so loads requested during activation stay in it.
    std::erase_if(sceneOps_, [](const auto& op) {
        return op->stage_ == AsyncOperation::Stage::Done || op->stage_ == AsyncOperation::Stage::Failed;
    });
}

// Takes one load as far as the budget allows. False means that it failed; true also covers a load
// that is still waiting or only partly built.
bool Engine::buildStagedScene(AsyncOperation& op, SliceBudget& budget) {
    SceneLoadWork& work = *op.work_;
    // The text is taken by value because the callers pass strings held inside op.work_, which is
    // freed here. After fail, work refers to nothing and must not be used.
    const auto fail = [&](std::string error) {
        op.stage_ = AsyncOperation::Stage::Failed;
        op.error_ = std::move(error);
        op.work_.reset();
        Log::error(op.error_);
        return false;
    };
    if (op.stage_ == AsyncOperation::Stage::Parsing) {
        // Not parsed yet: the stage stays at Parsing and the next frame asks again.
        if (!work.takeParsed(config_.sceneLoad.waitForParse)) return true;
        if (!work.parsed.error.empty()) return fail(work.parsed.error);
        work.scene = std::make_unique<Scene>();
        work.scene->name = op.sceneName;
        work.scene->handle = nextSceneHandle_++;
        work.builder = std::make_unique<SceneBuilder>(*this, cat("scenes/", op.sceneName, ".json"));
        if (!work.builder->begin(std::move(work.parsed.doc), work.scene.get())) return fail(work.builder->error());
        op.stage_ = AsyncOperation::Stage::Building;
    }
    switch (work.builder->step(budget)) {
        case SceneBuilder::Step::Failed: return fail(work.builder->error());
        case SceneBuilder::Step::More: op.progress_ = work.progress(); return true;
        case SceneBuilder::Step::Done: break;
    }
    // Roots and scene are moved out before op.work_ is reset, which destroys the builder and
    // leaves work dangling.
    work.scene->setRoots(work.builder->takeRoots());
    op.staged_ = std::move(work.scene);
    op.work_.reset();
    op.stage_ = AsyncOperation::Stage::Loaded;
    // Built but not live; activateScene sets the last tenth.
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
    // Must be set before the roots are examined below, since shouldBeActive refuses roots of a
    // scene that is not live.
    s->live_ = true;
    if (!activeScene_) activeScene_ = s;
    op.stage_ = AsyncOperation::Stage::Done;
    op.progress_ = 1.0f;
    // Set before any Awake runs, so the new scene's own code already sees the load as finished.
    op.done_ = true;
    Log::info(cat("scene '", s->name, "' is active"));
    // A copy, because Awake may add or remove roots. All roots are marked before the first one
    // wakes, so an Awake may use objects under any other root.
    const auto roots = s->roots_;
    for (GameObject* r : roots)
        if (r && shouldBeActive(*r)) markActiveTree(*r);
    for (GameObject* r : roots)
        if (r && r->activeInHierarchy_) wakeTree(*r);
}

// Works in three passes over the whole scene: disable, OnDestroy, delete. A hook can therefore
// still reach the scene's other objects. The roots are compacted first because the passes do not
// test for null.
void Engine::unloadScene(Scene& s) {
    s.compactRoots();
    const auto roots = s.roots_;
    for (GameObject* r : roots) disableTree(*r);
    for (GameObject* r : roots) destroyHooks(*r);
    // Uses the scene's own list and not the copy, so roots that the hooks added are deleted too.
    for (GameObject* r : s.roots_) delete r;
    s.roots_.clear();
    s.live_ = false;
    if (activeScene_ == &s) activeScene_ = nullptr;
}

// Loads without waiting: builds the whole document in one go and activates it before returning.
// The local operation only carries the mode and the scene to activateScene. If the build fails,
// the result is null, error is set, and the scenes already loaded stay as they were.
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
    std::error_code ec;
    return isSafeDataPath(path) && fs::is_regular_file(fs::path(config_.dataDir) / "resources" / (path + ".json"), ec);
}

// Returns the one shared template for a path, built on first use. The engine owns it until it
// shuts down, so callers copy it with instantiate and do not delete it. Failures are not
// remembered; the next call tries again.
GameObject* Engine::loadResource(const std::string& path, std::string& error) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second;
    if (!isSafeDataPath(path)) {
        error = cat("'", path, "' is not a valid resource path");
        return nullptr;
    }
    const fs::path file = fs::path(config_.dataDir) / "resources" / (path + ".json");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = cat("there is no resource '", path, "'");
        return nullptr;
    }
    // A path stays in this list while its template is being built, so a resource that asks for
    // itself is caught here, also through others: a needs b, and b needs a.
    if (std::find(templatesLoading_.begin(), templatesLoading_.end(), path) != templatesLoading_.end()) {
        error = cat("resource '", path, "' contains itself");
        return nullptr;
    }
    Json doc;
    if (!readJsonFile(file, cat("resources/", path, ".json"), doc, error)) return nullptr;
    templatesLoading_.push_back(path);
    SceneBuilder builder(*this, cat("resources/", path, ".json"));
    std::vector<GameObject*> roots;
    // Built without a scene, so the template never counts as active and none of its hooks run.
    const bool ok = builder.build(doc, nullptr, roots);
    templatesLoading_.pop_back();
    if (!ok) {
        error = builder.error();
        return nullptr;
    }
    if (roots.size() != 1) {
        // The roots have no owner yet, so they are deleted here before the refusal.
        for (GameObject* r : roots) delete r;
        error = cat("resources/", path, ".json: a resource holds exactly one root object, found ", roots.size());
        return nullptr;
    }
    templates_[path] = roots[0];
    return roots[0];
}

// Builds every resource and scene and returns all problems found, not just the first; an empty
// list means none. Resources that load stay in the template cache.
std::vector<std::string> Engine::validateData(const std::string& startScene) {
    std::vector<std::string> errors;
    const fs::path data(config_.dataDir);
    std::error_code ec;
    if (!fs::is_directory(data, ec)) return {cat("data folder '", config_.dataDir, "' does not exist")};
    // An empty or mistaken folder is not sound data: the game could not start on it.
    if (!sceneExists(startScene))
        errors.push_back(cat("scenes/", startScene, ".json: the start scene '", startScene, "' is not in the data folder"));
    const fs::path appFile = data / "config" / "app.json";
    if (fs::exists(appFile, ec)) {
        Json doc;
        std::string err;
        // Read again because loadAppConfig only logs a file it cannot read.
        if (!readJsonFile(appFile, "config/app.json", doc, err)) errors.push_back(err);
    } else if (ec) {
        errors.push_back(cat("config/app.json: cannot be examined: ", ec.message()));
    }
    for (const std::string& rel : listJsonFiles(data / "resources", "resources", true, errors)) {
        std::string err;
        if (!loadResource(rel, err)) errors.push_back(err);
    }
    for (const std::string& name : listJsonFiles(data / "scenes", "scenes", false, errors)) {
        const std::string label = cat("scenes/", name, ".json");
        Json doc;
        std::string err;
        if (!readJsonFile(data / "scenes" / (name + ".json"), label, doc, err)) {
            errors.push_back(err);
            continue;
        }
        // Never made live, so building into it wakes nothing.
        Scene scratch;
        SceneBuilder builder(*this, label);
        std::vector<GameObject*> roots;
        if (!builder.build(doc, &scratch, roots)) errors.push_back(builder.error());
        // The roots were not handed to the scratch scene, so they must be deleted here.
        for (GameObject* r : roots) delete r;
    }
    return errors;
}

}  // namespace cb
