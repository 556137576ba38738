/*
 * Turns a parsed JSON document into a tree of game objects, and writes live objects back out as
 * JSON. Objects wait on the stack pending_ and are built one by one; while their fields are read,
 * references and event calls are set aside in refs_ and events_, because what they name may not be
 * built yet. Once the stack is empty they are resolved by path against the roots, and the data
 * rules then run over the finished tree. begin() comes first, then step() until it returns Done or
 * Failed, then takeRoots(). The first error sticks, stops the later phases and frees what was
 * built.
 */
#include "engine/core/scene_builder.h"

#include <set>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/field_check.h"
#include "engine/core/log.h"
#include "engine/core/object_clone.h"

namespace cb {
namespace {

// Sets fields from one JSON object; keys that name no field are errors.
class JsonFieldReader final : public FieldVisitor {
public:
    // `prefix` names the record being read ("controller.states[1].").
    JsonFieldReader(const Json& obj, SceneBuilder& b, std::string where, std::string prefix = {})
        : obj_(obj), b_(b), where_(std::move(where)), prefix_(std::move(prefix)) {}

    // A missing key leaves the member as it is, so defaults and values copied from a template
    // survive. The rules are checked after the write: a refused value does reach the member, but
    // the recorded error ends the build and the object is dropped.
    void value(const char* name, ValueKind kind, void* p) override {
        const Json* j = take(name);
        if (!j) return;
        if (const FieldRule* r = rule(FieldRule::Kind::Names); r && kind == ValueKind::Int) return readChoice(name, *r, *j, p);
        std::string err;
        if (!readValue(kind, *j, p, err)) return fail(name, err);
        // Now, not only after the load: some fields keep what they read only
        // after passing it through a clamp.
        if (std::string bad = checkValueRules(rules(), kind, p); !bad.empty()) fail(name, bad);
    }
    // The list takes the length of the JSON array before any element is read, so earlier elements
    // are replaced, not appended to. An error names its element: the third entry of a field 'x' is
    // reported as 'x[2]'.
    void list(const char* name, const ListAdapter& a) override {
        const Json* j = take(name);
        if (!j) return;
        if (!j->is_array()) return fail(name, cat("expected a list, got ", describe(*j)));
        a.resize(a.list, j->size());
        for (std::size_t i = 0; i < j->size(); ++i) {
            std::string err;
            if (!readValue(a.kind, (*j)[i], a.at(a.list, i), err)) return fail(cat(name, "[", i, "]"), err);
            if (err = checkValueRules(rules(), a.kind, a.at(a.list, i)); !err.empty()) return fail(cat(name, "[", i, "]"), err);
        }
    }
    void ref(const char* name, RefBase& r, const TypeInfo& t) override {
        const Json* j = take(name);
        if (!j) return;
        addRef(name, r, t, *j);
    }
    // The resize has to come before the loop. addRef keeps the address of each slot until
    // resolveSome fills it, and a later resize could move the slots and leave those addresses
    // dangling.
    void refList(const char* name, const RefListAdapter& a, const TypeInfo& t) override {
        const Json* j = take(name);
        if (!j) return;
        if (!j->is_array()) return fail(name, cat("expected a list of references, got ", describe(*j)));
        a.resize(a.list, j->size());
        for (std::size_t i = 0; i < j->size(); ++i) addRef(cat(name, "[", i, "]"), a.at(a.list, i), t, (*j)[i]);
    }
    void record(const char* name, const RecordAdapter& r) override {
        const Json* j = take(name);
        if (!j) return;
        readRecord(name, r, *j);
    }
    // Sized once before the records are read, because a record may hold references or events whose
    // addresses are queued while it is read.
    void recordList(const char* name, const RecordListAdapter& a) override {
        const Json* j = take(name);
        if (!j) return;
        if (!j->is_array()) return fail(name, cat("expected a list, got ", describe(*j)));
        a.resize(a.list, j->size());
        for (std::size_t i = 0; i < j->size(); ++i) readRecord(cat(name, "[", i, "]"), a.at(a.list, i), (*j)[i]);
    }
    void asset(const char* name, const AssetAdapter& a) override {
        const Json* j = take(name);
        if (!j) return;
        readAsset(name, a, *j);
    }
    void assetList(const char* name, const AssetListAdapter& a) override {
        const Json* j = take(name);
        if (!j) return;
        if (!j->is_array()) return fail(name, cat("expected a list of asset paths, got ", describe(*j)));
        a.resize(a.list, j->size());
        for (std::size_t i = 0; i < j->size(); ++i) readAsset(cat(name, "[", i, "]"), a.at(a.list, i), (*j)[i]);
    }
    // The calls are queued with a copy of their JSON, as their targets may not exist yet and
    // step() may free the description before they are resolved. An empty list is queued too, and
    // resolveSome then clears the event.
    void event(const char* name, Event& e) override {
        const Json* j = take(name);
        if (!j) return;
        if (!j->is_array()) return fail(name, cat("expected a list of calls, got ", describe(*j)));
        b_.addEvent({&e, *j, where_, cat(prefix_, name)});
    }

    // Reports the first key that no field took.
    void finish(std::initializer_list<const char*> reserved) {
        // After an error take() stops recording keys, so seen_ is incomplete and good keys would
        // look unknown; the check is skipped then.
        if (b_.failed() || !obj_.is_object()) return;
        for (auto it = obj_.begin(); it != obj_.end(); ++it) {
            bool known = seen_.count(it.key()) > 0;
            for (const char* r : reserved) known = known || it.key() == r;
            if (!known) return fail(it.key(), "there is no such field");
        }
    }

private:
    // Every field goes through here. After a failure it returns null for each key, so the rest of
    // a component's fields() runs through without effect and the first error stands. A key is
    // marked as seen even if its value is then refused.
    const Json* take(const char* name) {
        if (b_.failed()) return nullptr;
        auto it = obj_.find(name);
        if (it == obj_.end()) return nullptr;
        seen_.insert(name);
        return &*it;
    }
    std::string field(const std::string& name) const { return cat(where_, ": field '", prefix_, name, "'"); }
    void fail(const std::string& name, const std::string& msg) { b_.fail(field(name), msg); }
    // Null is settled at once by clearing the slot. Anything else waits in the builder with the
    // field's full name, which is put together now because this reader is gone by the time the
    // reference is resolved.
    void addRef(const std::string& name, RefBase& r, const TypeInfo& t, const Json& desc) {
        if (desc.is_null()) {
            r.reset();
            return;
        }
        b_.addRef({&r, desc, &t, field(name)});
    }
    // Reads a nested object with a reader of its own, so unknown keys are found per record.
    // Prefixes add up on the way down: record 'a' gives "a.", element 1 of its list 'b' gives
    // "a.b[1].", and an error in 'c' there names the field 'a.b[1].c'.
    void readRecord(const std::string& name, const RecordAdapter& r, const Json& j) {
        if (!j.is_object()) return fail(name, cat("expected an object, got ", describe(j)));
        JsonFieldReader inner(j, b_, where_, cat(prefix_, name, "."));
        r.fields(inner);
        inner.finish({});
    }
    // An enum: by name, or by its number where stored data has that. Refused
    // here rather than later, so no out-of-range number reaches the enum.
    void readChoice(const char* name, const FieldRule& r, const Json& j, void* p) {
        // -1 stands for a refused value. The range is tested as long long before narrowing to int,
        // so 4294967296 is refused and cannot wrap to 0. With a count of 3 the numbers 0, 1 and 2
        // pass, and 3 is refused.
        int i = -1;
        if (j.is_string()) i = ruleNameIndex(r, j.get<std::string>());
        else if (j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() < r.count) i = j.get<int>();
        if (i < 0) return fail(name, cat("must be ", describeRule(r), ", got ", describe(j)));
        *static_cast<int*>(p) = i;
    }
    // Unlike object references, assets are fetched at once: they come from the engine's asset
    // store and do not depend on the tree being built. Null clears the slot.
    void readAsset(const std::string& name, const AssetAdapter& a, const Json& j) {
        if (j.is_null()) {
            a.set(a.slot, nullptr);
            return;
        }
        if (!j.is_string()) return fail(name, cat("expected the path of ", a.kind.name, " asset, got ", describe(j)));
        std::string err;
        auto asset = b_.engine().assets().get(a.kind, j.get<std::string>(), err);
        if (!asset) return fail(name, cat(a.kind.name, " '", j.get<std::string>(), "' cannot be loaded: ", err));
        a.set(a.slot, asset);
    }

    const Json& obj_;
    SceneBuilder& b_;
    std::string where_;
    std::string prefix_;
    std::set<std::string> seen_;
};

// The keys an object description may hold; buildObject refuses the rest, so a new key has to be
// added here as well as read there.
const std::set<std::string> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                           "scale", "components", "children", "prefab", "look"};

// The part before the first slash picks a root and the rest is searched below it: "A/B/C" looks
// for "B/C" under a root named "A". If that root lacks the path, the search goes on to further
// roots of the same name. Without a slash the first root of that name is returned.
GameObject* findInRoots(const std::vector<GameObject*>& roots, const std::string& path) {
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (GameObject* r : roots) {
        if (r->name != first) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform()->find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

}  // namespace

SceneBuilder::SceneBuilder(Engine& engine, std::string fileLabel) : engine_(engine), file_(std::move(fileLabel)) {}

// Keeps the first message only, since later ones tend to follow from it. An error also acts as the
// stop signal for the field readers and for step().
void SceneBuilder::fail(const std::string& where, const std::string& message) {
    if (error_.empty()) error_ = cat(file_, ": ", where, ": ", message);
}

// Frees roots that were not taken. After takeRoots() the list is empty, so the caller's objects
// are left alone.
SceneBuilder::~SceneBuilder() { discard(); }

// Builds everything in one call, with no limit on the work. On failure `roots` is left unchanged.
bool SceneBuilder::build(const Json& doc, Scene* scene, std::vector<GameObject*>& roots) {
    if (!begin(doc, scene)) return false;
    SliceBudget all = SliceBudget::unlimited();
    if (step(all) != Step::Done) return false;
    roots = takeRoots();
    return true;
}

// Checks the document as a whole before anything is queued. The queue points into `doc`, so this
// overload needs the caller to keep it alive and unchanged until the last object is built.
bool SceneBuilder::begin(const Json& doc, Scene* scene) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error_ = cat(file_, ": expected an object with an \"objects\" list");
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") {
            error_ = cat(file_, ": unknown key '", it.key(), "' at the top level");
            return false;
        }
    if (const std::string deep = jsonTooDeep(doc, kMaxJsonDepth); !deep.empty()) {
        error_ = cat(file_, ": ", deep);
        return false;
    }
    scene_ = scene;
    const Json& objects = doc["objects"];
    // Pushed last to first, because buildNext takes from the back. With roots A and B the stack is
    // [B, A]; building A puts its children on top, so A's whole subtree is done before B.
    for (std::size_t i = objects.size(); i-- > 0;) pending_.push_back({&objects[i], nullptr, std::string(), 0});
    return true;
}

// Takes the document over so that each description can be freed once it is built. It has to be
// moved into owned_ before the queue is filled, since the queue holds addresses inside it.
bool SceneBuilder::begin(Json&& doc, Scene* scene) {
    owned_ = std::move(doc);
    releaseAsBuilt_ = true;
    return begin(owned_, scene);
}

// Does one slice of work. An object, a reference and an event each take one unit of the budget,
// and resolving waits until pending_ is empty because a reference may name an object that comes
// later in the document. The emptiness test stands before budget.take(), so no unit is spent when
// nothing is left to build.
SceneBuilder::Step SceneBuilder::step(SliceBudget& budget) {
    while (!failed() && !pending_.empty() && budget.take()) buildNext();
    if (!failed() && pending_.empty()) resolveSome(roots_, budget);
    // True once all three queues are worked off. resolveSome returns false both on an error and
    // when the budget runs out, so its result is not used here; failed() tells the two apart.
    const bool resolved = pending_.empty() && refsDone_ == refs_.size() && eventsDone_ == events_.size();
    // The data rules run once every reference is in place, before anything wakes.
    if (!failed() && resolved && !checked_) {
        // Set first, so the rules run once even if step() is called again. The whole tree is
        // checked in this one slice, outside the budget. The result is not needed, as a broken
        // rule is recorded through fail().
        checked_ = true;
        checkAll(roots_);
    }
    if (failed()) {
        discard();
        return Step::Failed;
    }
    return resolved ? Step::Done : Step::More;
}

// Hands the roots and everything below them to the caller, who then owns them. Call it after
// step() has returned Done; earlier, references would still be unresolved.
std::vector<GameObject*> SceneBuilder::takeRoots() { return std::move(roots_); }

void SceneBuilder::buildNext() {
    // Moved out and popped before the build, because buildObject pushes the children onto the same
    // vector, which may reallocate and would leave a reference to its last entry dangling.
    const PendingObject next = std::move(pending_.back());
    pending_.pop_back();
    ++objectsBuilt_;
    path_ = next.parentPath;
    GameObject* go = buildObject(*next.desc, path_, scene_, next.depth);
    // Has to follow buildObject, which reads the description and queues its children by address.
    // The references and events set aside hold copies, so they outlast this.
    if (releaseAsBuilt_) release(*next.desc);
    if (!go) return;
    // The parent was built and attached earlier, so the whole partial tree hangs from roots_ and
    // discard() can free it from there.
    if (next.parent) next.parent->adoptChild(go);
    else roots_.push_back(go);
}

// The queue holds the children by address, and a moved JSON array keeps its
// elements where they are: the list moves out, the rest of the description is
// freed, and the queued children stay valid.
void SceneBuilder::release(const Json& built) {
    Json& j = const_cast<Json&>(built);  // part of owned_, which is ours
    if (j.is_object())
        if (const auto kids = j.find("children"); kids != j.end() && kids->is_array() && !kids->empty())
            keptChildren_.push_back(std::move(*kids));
    // Drops the rest of this description now, which spreads the cost of freeing a large document
    // over the slices.
    j = nullptr;
}

// Nothing of a failed or abandoned build is left behind; none of it ever woke.
void SceneBuilder::discard() {
    for (GameObject* r : roots_) delete r;
    roots_.clear();
    pending_.clear();
}

// Builds one object without its children, which are only queued. Returns null after recording an
// error; the object is then already deleted and none of its children are queued. On return `path`
// again holds the parent's path.
GameObject* SceneBuilder::buildObject(const Json& j, std::string& path, Scene* scene, int depth) {
    // `path` comes in as the parent's path: this level appends its name and
    // takes it off again, so no level keeps a full path string of its own.
    const std::size_t parentLength = path.size();
    // Used before this object has a usable name, so it names the parent; `here` below includes the
    // object's own name.
    const auto where = [&] { return parentLength == 0 ? std::string("top level") : cat("object '", path, "'"); };
    if (!j.is_object()) {
        fail(where(), cat("expected an object description, got ", describe(j)));
        return nullptr;
    }
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        fail(where(), "an object has no \"name\" (a non-empty string)");
        return nullptr;
    }
    // Top-level objects have depth 0, so with a limit of N the depths 0 to N-1 pass. checkObject
    // and dumpObject recurse once per level, and a bound on nesting also bounds their stack use.
    if (depth >= kMaxObjectDepth) {
        fail(where(), cat("objects nest deeper than ", kMaxObjectDepth, " levels"));
        return nullptr;
    }
    const std::string& name = j["name"].get_ref<const std::string&>();
    if (parentLength) path += '/';
    path += name;
    // Cuts the path back on every return, including the many early ones. The message passed to
    // fail() is put together before that, so it still shows the full path.
    struct Restore {
        std::string& p;
        std::size_t n;
        ~Restore() { p.resize(n); }
    } restore{path, parentLength};
    const auto here = [&] { return cat("object '", path, "'"); };
    // '/' separates the levels in reference paths; findInRoots would split such a name and miss
    // the object.
    if (name.find('/') != std::string::npos) {
        fail(here(), "names may not contain '/'");
        return nullptr;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!kObjectKeys.count(it.key())) {
            fail(here(), cat("unknown key '", it.key(), "'"));
            return nullptr;
        }

    GameObject* go = nullptr;
    // "prefab" copies a template whole; "look" copies only how it is drawn.
    const bool whole = j.contains("prefab"), lookOnly = j.contains("look");
    if (whole || lookOnly) {
        const char* copyKey = whole ? "prefab" : "look";
        if (whole && lookOnly) {
            fail(here(), "an object is either a \"prefab\" copy or takes a \"look\", not both");
            return nullptr;
        }
        if (!j[copyKey].is_string()) {
            fail(here(), cat("\"", copyKey, "\" must be a resource path, got ", describe(j[copyKey])));
            return nullptr;
        }
        if (j.contains("components") || j.contains("children")) {
            fail(here(), cat("an object made from a ", copyKey, " cannot list its own components or children"));
            return nullptr;
        }
        std::string err;
        const std::string& resource = j[copyKey].get_ref<const std::string&>();
        GameObject* tmpl = engine_.loadResource(resource, err);
        if (!tmpl) {
            fail(here(), cat(copyKey, " '", resource, "': ", err));
            return nullptr;
        }
        go = whole ? cloneObjectTree(*tmpl) : cloneObjectLook(*tmpl);
        go->name = name;
    } else {
        go = new GameObject(name);
    }
    // Recursive because a copied prefab brings its own children along.
    go->setSceneRecursive(scene);

    // Reads one optional key. The type of `out` picks the JSON type that is accepted, with no
    // conversion between them: "3" or 3.0 is refused for an integer. A missing key counts as
    // success and leaves `out` alone.
    auto readScalar = [&](const char* key, auto& out, const char* what) {
        if (!j.contains(key)) return true;
        if constexpr (std::is_same_v<std::decay_t<decltype(out)>, std::string>) {
            if (!j[key].is_string()) return fail(here(), cat("\"", key, "\" must be ", what)), false;
            out = j[key].get<std::string>();
        } else if constexpr (std::is_same_v<std::decay_t<decltype(out)>, bool>) {
            if (!j[key].is_boolean()) return fail(here(), cat("\"", key, "\" must be ", what)), false;
            out = j[key].get<bool>();
        } else {
            if (!j[key].is_number_integer()) return fail(here(), cat("\"", key, "\" must be ", what)), false;
            out = j[key].get<int>();
        }
        return true;
    };
    // Starts from the object's own state, so a copy keeps the template's setting unless "active"
    // is given.
    bool active = go->activeSelf();
    bool ok = readScalar("tag", go->tag, "a string") && readScalar("layer", go->layer, "an integer") &&
              readScalar("active", active, "true or false");
    go->initActiveSelf(active);
    if (ok && (go->layer < 0 || go->layer > 31)) {
        fail(here(), cat("\"layer\" must be between 0 and 31, got ", go->layer));
        ok = false;
    }
    if (ok) {
        // The transform's fields are written at the object level.
        Json tf = Json::object();
        // Only the keys present are copied, so a prefab copy that gives just "position" keeps the
        // template's rotation and scale.
        for (const char* k : {"position", "rotation", "scale"})
            if (j.contains(k)) tf[k] = j[k];
        JsonFieldReader reader(tf, *this, cat(here(), ": component 'Transform'"));
        go->transform()->fields(reader);
        go->transform()->OnValidate();
        ok = !failed();
    }
    if (ok && j.contains("components")) ok = buildComponents(*go, j["components"], path);
    if (ok && j.contains("children")) {
        if (!j["children"].is_array()) {
            fail(here(), cat("\"children\" must be a list, got ", describe(j["children"])));
            ok = false;
        }
        // Queued in reverse so that they are built first to last, each
        // child's subtree before the next child.
        for (std::size_t i = ok ? j["children"].size() : 0; i-- > 0;) pending_.push_back({&j["children"][i], go, path, depth + 1});
    }
    // The children are queued last and only if all went well, so no queue entry points at the
    // object deleted here. References already set aside may point into it, but the recorded error
    // keeps step() from resolving them.
    if (!ok) {
        delete go;
        return nullptr;
    }
    return go;
}

// Adds the components in the order of the list and stops at the first error. Components added
// before the error stay on the object, which the caller deletes.
bool SceneBuilder::buildComponents(GameObject& go, const Json& list, const std::string& path) {
    const std::string here = cat("object '", path, "'");
    if (!list.is_array()) {
        fail(here, cat("\"components\" must be a list, got ", describe(list)));
        return false;
    }
    for (const Json& cj : list) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            fail(here, "each component needs a \"type\" (the component's name)");
            return false;
        }
        const std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = findComponentType(typeName);
        // A type without a create function cannot be made from data and is reported like an
        // unknown one.
        if (!type || !type->create) {
            fail(here, cat("'", typeName, "' is not a known component"));
            return false;
        }
        const std::string where = cat(here, ": component '", typeName, "'");
        Component* c = type->create();
        // Attached before its fields are read, so on an early return below the component belongs
        // to the object and goes with it.
        go.adoptComponent(c, *type);
        if (cj.contains("enabled")) {
            if (!type->isBehaviour || !cj["enabled"].is_boolean()) {
                fail(cat(where, ": field 'enabled'"), type->isBehaviour ? "expected true or false" : "this component cannot be disabled");
                return false;
            }
            // Written straight to the member: nothing is awake during a build, so the component
            // starts out in this state instead of changing to it.
            static_cast<Behaviour*>(c)->enabled_ = cj["enabled"].get<bool>();
        }
        JsonFieldReader reader(cj, *this, where);
        c->fields(reader);
        // These two keys are read above, not by the component's fields(), so they are named here
        // to keep them from being reported as unknown.
        reader.finish({"type", "enabled"});
        if (failed()) return false;
    }
    return true;
}

// After references are resolved, so rules about what a reference points at
// and a component's own cross-field checks see the finished tree.
bool SceneBuilder::checkAll(const std::vector<GameObject*>& roots) {
    std::string path;
    for (GameObject* r : roots)
        if (!checkObject(*r, path)) return false;
    return true;
}

// Walks the tree depth first with one shared path string that each level extends and cuts back.
// After a failure the loops only run out, so the first broken rule is the one reported.
bool SceneBuilder::checkObject(GameObject& go, std::string& path) {
    const std::size_t parentLength = path.size();
    if (parentLength) path += '/';
    path += go.name;
    bool ok = true;
    // Starts at 1 because slot 0 holds the Transform, which is not listed among an object's
    // components; dumpObject skips it too.
    for (std::size_t i = 1; ok && i < go.components().size(); ++i) {
        Component& c = *go.components()[i];
        std::string bad = checkDeclaredRules(c);
        // A component's own check runs only once its declared rules hold, so it can count on the
        // single values being in range.
        if (bad.empty()) bad = c.checkFields();
        if (!bad.empty()) {
            fail(cat("object '", path, "': component '", c.type().name, "'"), bad);
            ok = false;
        }
    }
    for (Transform* child : go.transform()->children())
        if (ok) ok = checkObject(*child->gameObject(), path);
    path.resize(parentLength);
    return ok;
}

// Finds the object a description means. `want` is the type the slot needs, or null for an event's
// target, which may be anything. Returns null after recording an error, so a null result needs no
// message from the caller.
Object* SceneBuilder::resolveTarget(const Json& desc, const TypeInfo* want, const std::vector<GameObject*>& roots,
                                    const std::string& where, const char* what) {
    if (!desc.is_object() || (!desc.contains("ref") && !desc.contains("resource"))) {
        fail(where, cat("expected ", what, " ({\"ref\": \"Path/To/Object\"} or {\"resource\": \"Path\"}), got ",
                        describe(desc)));
        return nullptr;
    }
    for (auto it = desc.begin(); it != desc.end(); ++it)
        if (it.key() != "ref" && it.key() != "resource" && it.key() != "component") {
            fail(where, cat("unknown key '", it.key(), "' in a reference"));
            return nullptr;
        }
    GameObject* go = nullptr;
    std::string target;
    if (desc.contains("ref")) {
        if (!desc["ref"].is_string()) return fail(where, "\"ref\" must be an object path"), nullptr;
        target = desc["ref"].get<std::string>();
        go = findInRoots(roots, target);
        if (!go) return fail(where, cat("reference '", target, "' resolves to nothing")), nullptr;
    } else {
        if (!desc["resource"].is_string()) return fail(where, "\"resource\" must be a resource path"), nullptr;
        target = desc["resource"].get<std::string>();
        std::string err;
        // Yields the loaded resource itself; unlike a "prefab" key, this makes no copy.
        go = engine_.loadResource(target, err);
        if (!go) return fail(where, cat("resource '", target, "' cannot be loaded: ", err)), nullptr;
    }
    // The slot's type decides what is looked up on the object unless "component" names another
    // one. With neither, the target is the game object itself.
    const TypeInfo* type = want;
    if (desc.contains("component")) {
        if (!desc["component"].is_string()) return fail(where, "\"component\" must be a component name"), nullptr;
        const std::string cname = desc["component"].get<std::string>();
        type = cname == "Transform" ? &typeOf<Transform>() : findComponentType(cname);
        if (!type) return fail(where, cat("'", cname, "' is not a known component")), nullptr;
    }
    Object* found = nullptr;
    if (!type || type->kind == TypeInfo::Kind::GameObject) found = go;
    else if (type->kind == TypeInfo::Kind::Transform) found = go->transform();
    else found = go->getComponent(*type);
    // Without a type, `found` is the game object, which is not null here, so `type` can be read
    // for the message.
    if (!found) return fail(where, cat("reference '", target, "' has no ", type->name)), nullptr;
    // Needed when "component" was given: the named component may exist on the object and still not
    // fit the slot.
    if (want && !want->accepts(found))
        return fail(where, cat("reference '", target, "' is not ", want->name)), nullptr;
    return found;
}

// Carries on where the last slice stopped: refsDone_ and eventsDone_ move on only after an entry
// is finished. Returns false both when the budget is used up and on an error.
bool SceneBuilder::resolveSome(const std::vector<GameObject*>& roots, SliceBudget& budget) {
    for (; refsDone_ < refs_.size(); ++refsDone_) {
        if (!budget.take()) return false;
        PendingRef& r = refs_[refsDone_];
        Object* o = resolveTarget(r.desc, r.type, roots, r.where, "a reference");
        if (!o) return false;
        r.slot->set(o);
        if (releaseAsBuilt_) r.desc = nullptr;  // as for the objects: no big free at the end
    }
    for (; eventsDone_ < events_.size(); ++eventsDone_) {
        // One unit pays for the whole event, however many calls it lists.
        if (!budget.take()) return false;
        PendingEvent& e = events_[eventsDone_];
        // The calls in the data replace any the event had from before.
        e.event->persistent.clear();
        for (std::size_t i = 0; i < e.desc.size(); ++i) {
            const Json& c = e.desc[i];
            const std::string where = cat(e.where, ": field '", e.field, "[", i, "]'");
            if (!c.is_object() || !c.contains("target") || !c.contains("method") || !c["method"].is_string())
                return fail(where, "a call needs \"target\" and \"method\""), false;
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.key() != "target" && it.key() != "method" && it.key() != "arg")
                    return fail(where, cat("unknown key '", it.key(), "' in a call")), false;
            Object* target = resolveTarget(c["target"], nullptr, roots, where, "a call target");
            if (!target) return false;
            const std::string method = c["method"].get<std::string>();
            const Method* m = findMethod(*target, method);
            if (!m) return fail(where, cat("the target has no operation '", method, "'")), false;
            PersistentCall call{RefBase(target), method, std::monostate{}};
            if (c.contains("arg")) {
                const Json& a = c["arg"];
                Arg given;
                // Integers are tested before numbers in general, because is_number() is true for
                // them as well and would turn 3 into 3.0 before convertArg sees it.
                if (a.is_boolean()) given = a.get<bool>();
                else if (a.is_number_integer()) given = a.get<int>();
                else if (a.is_number()) given = a.get<float>();
                else if (a.is_string()) given = a.get<std::string>();
                // A method without an argument refuses any "arg", whatever the conversion says.
                if (!convertArg(given, m->arg, call.arg) || m->arg == ArgKind::None)
                    return fail(where, cat("'", method, "' takes ", argKindName(m->arg), ", got ", describe(a))), false;
            } else if (m->arg != ArgKind::None && m->arg != ArgKind::Float && m->arg != ArgKind::String) {
                return fail(where, cat("'", method, "' needs an \"arg\" (", argKindName(m->arg), ")")), false;
            }
            e.event->persistent.push_back(std::move(call));
        }
    }
    return true;
}

// ---- dumping ----
namespace {

// Writes the form resolveTarget reads: {"ref": path} for a game object, with "component" added for
// a component, and null for an empty reference. The cast relies on every referenced object being
// one or the other.
Json refJson(const Object* o) {
    if (!o) return nullptr;
    if (auto* go = dynamic_cast<const GameObject*>(o)) return Json{{"ref", go->path()}};
    auto* c = static_cast<const Component*>(o);
    Json j{{"ref", c->gameObject() ? c->gameObject()->path() : std::string()}};
    j["component"] = c->type().name;
    return j;
}

// The counterpart of JsonFieldReader: it visits the same fields and writes each in the shape the
// reader takes, with records as nested objects and assets as their path or null.
class JsonFieldWriter final : public FieldVisitor {
public:
    explicit JsonFieldWriter(Json& out) : out_(out) {}
    void value(const char* name, ValueKind kind, void* p) override { out_[name] = writeValue(kind, p); }
    void list(const char* name, const ListAdapter& a) override {
        Json arr = Json::array();
        for (std::size_t i = 0, n = a.size(a.list); i < n; ++i) arr.push_back(writeValue(a.kind, a.at(a.list, i)));
        out_[name] = std::move(arr);
    }
    void ref(const char* name, RefBase& r, const TypeInfo&) override { out_[name] = refJson(r.object()); }
    void refList(const char* name, const RefListAdapter& a, const TypeInfo&) override {
        Json arr = Json::array();
        for (std::size_t i = 0, n = a.size(a.list); i < n; ++i) arr.push_back(refJson(a.at(a.list, i).object()));
        out_[name] = std::move(arr);
    }
    void record(const char* name, const RecordAdapter& r) override {
        Json o = Json::object();
        JsonFieldWriter w(o);
        r.fields(w);
        out_[name] = std::move(o);
    }
    void recordList(const char* name, const RecordListAdapter& a) override {
        Json arr = Json::array();
        for (std::size_t i = 0, n = a.size(a.list); i < n; ++i) {
            Json o = Json::object();
            JsonFieldWriter w(o);
            a.at(a.list, i).fields(w);
            arr.push_back(std::move(o));
        }
        out_[name] = std::move(arr);
    }
    void asset(const char* name, const AssetAdapter& a) override {
        Asset* x = a.get(a.slot);
        out_[name] = x ? Json(x->path) : Json(nullptr);
    }
    void assetList(const char* name, const AssetListAdapter& a) override {
        Json arr = Json::array();
        for (std::size_t i = 0, n = a.size(a.list); i < n; ++i) {
            AssetAdapter e = a.at(a.list, i);
            Asset* x = e.get(e.slot);
            arr.push_back(x ? Json(x->path) : Json(nullptr));
        }
        out_[name] = std::move(arr);
    }
    void event(const char* name, Event& e) override {
        Json arr = Json::array();
        for (const PersistentCall& c : e.persistent) {
            Json call{{"target", refJson(c.target.object())}, {"method", c.method}};
            std::visit(
                [&](const auto& v) {
                    // A call stored without an argument gets no "arg" key, the form in which
                    // resolveSome reads such a call.
                    if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) call["arg"] = v;
                },
                c.arg);
            arr.push_back(std::move(call));
        }
        out_[name] = std::move(arr);
    }

private:
    Json& out_;
};

}  // namespace

// Writes the fields through the same fields() call that loading uses. What state() reports goes
// under its own "state" key, kept apart from the loadable fields and left out when there is none.
Json dumpComponent(Component& c) {
    Json j = Json::object();
    j["type"] = c.type().name;
    if (c.type().isBehaviour) j["enabled"] = static_cast<Behaviour&>(c).enabled();
    JsonFieldWriter w(j);
    c.fields(w);
    Json st = Json::object();
    JsonFieldWriter sw(st);
    c.state(sw);
    if (!st.empty()) j["state"] = std::move(st);
    return j;
}

// Describes a live object for inspection. The result does not load as it stands:
// "activeInHierarchy" and "worldPosition" are derived values that are not in kObjectKeys, so
// buildObject would refuse them.
Json dumpObject(const GameObject& go, bool recursive) {
    Json j = Json::object();
    j["name"] = go.name;
    j["tag"] = go.tag;
    j["layer"] = go.layer;
    j["active"] = go.activeSelf();
    j["activeInHierarchy"] = go.activeInHierarchy();
    // Writes into `j` itself, since the transform's fields stand at the object level and not in
    // the component list.
    JsonFieldWriter tw(j);
    go.transform()->fields(tw);
    const Vec3 wp = go.transform()->position();
    j["worldPosition"] = Json::array({wp.x, wp.y, wp.z});
    Json comps = Json::array();
    for (std::size_t i = 1; i < go.components().size(); ++i) comps.push_back(dumpComponent(*go.components()[i]));
    j["components"] = std::move(comps);
    if (recursive) {
        Json kids = Json::array();
        for (Transform* c : go.transform()->children()) kids.push_back(dumpObject(*c->gameObject(), true));
        j["children"] = std::move(kids);
    }
    return j;
}

}  // namespace cb
