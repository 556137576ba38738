#pragma once
// Builds object trees from the JSON data format (see docs/data-format.md).
//
// Loading is two-phase: every object of the file is created and its fields
// set; then references are resolved by path. No lifecycle hook runs here; the
// engine runs Awake/OnEnable when the objects enter a live scene.
#include <string>
#include <vector>

#include "engine/core/json_values.h"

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

    // Builds doc["objects"] into `scene` (null for a template). On failure
    // nothing is left behind and error() names the file, object and field.
    bool build(const Json& doc, Scene* scene, std::vector<GameObject*>& roots);
    const std::string& error() const { return error_; }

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

    GameObject* buildObject(const Json& j, std::string& path, Scene* scene, int depth);
    bool buildComponents(GameObject& go, const Json& list, const std::string& path);
    bool resolveAll(const std::vector<GameObject*>& roots);
    bool checkAll(const std::vector<GameObject*>& roots);
    bool checkObject(GameObject& go, std::string& path);
    Object* resolveTarget(const Json& desc, const TypeInfo* want, const std::vector<GameObject*>& roots,
                          const std::string& where, const char* what);

    Engine& engine_;
    std::string file_;
    std::string error_;
    std::vector<PendingRef> refs_;
    std::vector<PendingEvent> events_;
};

// Writes the reflected state of an object tree (or one component) as JSON.
Json dumpObject(const GameObject& go, bool recursive = true);
Json dumpComponent(Component& c);

}  // namespace cb
