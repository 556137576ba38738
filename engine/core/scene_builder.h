#pragma once
// Builds object trees from the JSON data format (see docs/data-format.md).
//
// Loading is two-phase: every object of the file is created and its fields
// set; then references are resolved by path. No lifecycle hook runs here; the
// engine runs Awake/OnEnable when the objects enter a live scene.
#include <string>
#include <vector>

#include "engine/core/json_values.h"
#include "engine/core/slice_budget.h"

namespace cb {

class Engine;
class GameObject;
class Scene;
class Event;
struct TypeInfo;
class RefBase;

class SceneBuilder {
public:
    SceneBuilder(Engine& engine, std::string fileLabel);
    ~SceneBuilder();  // frees whatever it built and nobody took
    SceneBuilder(const SceneBuilder&) = delete;

    // Builds doc["objects"] into `scene` (null for a template). On failure
    // nothing is left behind and error() names the file, object and field.
    bool build(const Json& doc, Scene* scene, std::vector<GameObject*>& roots);
    const std::string& error() const { return error_; }

    // The same build spread over frames. begin() checks the document (which
    // must outlive the builder); each step() builds objects depth first in
    // file order, then resolves the references, as far as `budget` allows
    // (one step of it per object or reference). After Done, takeRoots().
    enum class Step { More, Done, Failed };
    bool begin(const Json& doc, Scene* scene);
    // Takes the document over and frees each object's description once the
    // object is built, so that freeing a big file costs no frame of its own.
    bool begin(Json&& doc, Scene* scene);
    Step step(SliceBudget& budget);
    std::vector<GameObject*> takeRoots();
    std::size_t objectsBuilt() const { return objectsBuilt_; }
    bool objectsAllBuilt() const { return pending_.empty(); }
    std::size_t referencesResolved() const { return refsDone_ + eventsDone_; }
    std::size_t referencesTotal() const { return refs_.size() + events_.size(); }

    // Used by the field reader.
    struct PendingRef {
        RefBase* slot;
        Json desc;
        const TypeInfo* type;
        std::string where;
    };
    struct PendingEvent {
        Event* event;
        Json desc;
        std::string where;  // the component
        std::string field;
    };
    void fail(const std::string& where, const std::string& message);
    bool failed() const { return !error_.empty(); }
    void addRef(PendingRef r) { refs_.push_back(std::move(r)); }
    void addEvent(PendingEvent e) { events_.push_back(std::move(e)); }
    Engine& engine() { return engine_; }

private:
    // Data nested deeper than this is refused before anything recurses into it.
    static constexpr int kMaxJsonDepth = 256;
    static constexpr int kMaxObjectDepth = 100;

    // An object whose description waits its turn; children go on the list
    // rather than being built at once, so that a big tree spreads over frames.
    struct PendingObject {
        const Json* desc;
        GameObject* parent;  // null for a root
        std::string parentPath;
        int depth;
    };
    void buildNext();
    void release(const Json& built);
    void discard();
    GameObject* buildObject(const Json& j, std::string& path, Scene* scene, int depth);
    bool buildComponents(GameObject& go, const Json& list, const std::string& path);
    bool resolveSome(const std::vector<GameObject*>& roots, SliceBudget& budget);
    bool checkAll(const std::vector<GameObject*>& roots);
    bool checkObject(GameObject& go, std::string& path);
    Object* resolveTarget(const Json& desc, const TypeInfo* want, const std::vector<GameObject*>& roots,
                          const std::string& where, const char* what);

    Engine& engine_;
    std::string file_;
    std::string error_;
    std::vector<PendingRef> refs_;
    std::vector<PendingEvent> events_;
    Scene* scene_ = nullptr;
    Json owned_;                      // the document, when begin() took it over
    bool releaseAsBuilt_ = false;
    std::vector<Json> keptChildren_;  // children lists of released objects, still queued
    std::vector<PendingObject> pending_;  // a stack: the next object is at the back
    std::string path_;                    // the object path being built, one buffer for all
    bool checked_ = false;
    std::vector<GameObject*> roots_;
    std::size_t objectsBuilt_ = 0;
    std::size_t refsDone_ = 0;
    std::size_t eventsDone_ = 0;
};

// Writes the reflected state of an object tree (or one component) as JSON.
Json dumpObject(const GameObject& go, bool recursive = true);
Json dumpComponent(Component& c);

}  // namespace cb
