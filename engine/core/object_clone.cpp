/*
 * Copies an object tree in two passes. The first walks the source depth first, builds each object
 * with its components and children, and records every original beside its copy. The second runs
 * only once the whole tree exists: it sorts those pairs by original address and walks the copied
 * components' fields, pointing references at the copies. Both public functions share this path;
 * the look variant also filters components and children, and resets the root's tag and layer.
 */
#include "engine/core/object_clone.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/field_copy.h"
#include "engine/core/log.h"
#include "engine/core/object_assembly.h"

namespace cb {
namespace {

using CopyMap = std::vector<std::pair<const Object*, Object*>>;

// Binary search, so the map must already be sorted by original address; null means the object was
// not copied.
Object* mapped(const CopyMap& map, const Object* o) {
    auto it = std::lower_bound(map.begin(), map.end(), o,
                               [](const auto& e, const Object* k) { return e.first < k; });
    return it != map.end() && it->first == o ? it->second : nullptr;
}

// Redirects references to originals inside the copied tree. A look copy
// drops the ones to parts it left out, which are the template's own.
class RefRemapper final : public FieldVisitor {
public:
    RefRemapper(const CopyMap& m, bool dropUncopied) : map_(m), dropUncopied_(dropUncopied) {}
    void ref(const char*, RefBase& r, const TypeInfo&) override { remap(r); }
    void refList(const char*, const RefListAdapter& a, const TypeInfo&) override {
        const std::size_t n = a.size(a.list);
        for (std::size_t i = 0; i < n; ++i) remap(a.at(a.list, i));
    }
    void record(const char*, const RecordAdapter& r) override { r.fields(*this); }
    void recordList(const char*, const RecordListAdapter& a) override {
        const std::size_t n = a.size(a.list);
        for (std::size_t i = 0; i < n; ++i) a.at(a.list, i).fields(*this);
    }
    void event(const char*, Event& e) override {
        for (PersistentCall& c : e.persistent) remap(c.target);
    }

private:
    // An unset or dead handle is left as it is. A live target without a copy keeps pointing at the
    // original in a full clone, but is cleared in a look copy, even when it lies outside the tree.
    void remap(RefBase& r) {
        Object* o = r.object();
        if (!o) return;
        if (Object* copy = mapped(map_, o)) r.set(copy);
        else if (dropUncopied_) r.reset();
    }
    const CopyMap& map_;
    bool dropUncopied_;
};

// Searches the whole subtree, so an empty holder whose grandchild has a renderer still counts and
// the path down to that grandchild is kept. Active state is not considered.
bool drawsSomething(const GameObject& go) {
    for (std::size_t i = 1; i < go.components().size(); ++i)
        if (go.components()[i]->type().partOfLook) return true;
    for (const Transform* child : go.transform()->children())
        if (drawsSomething(*child->gameObject())) return true;
    return false;
}

GameObject* copyTree(const GameObject& src, bool lookOnly, CopyMap& map, std::vector<Component*>& copies) {
    auto* go = new GameObject(src.name);
    go->tag = src.tag;
    go->layer = src.layer;
    ObjectAssembly::initActiveSelf(*go, src.activeSelf());
    Transform* t = go->transform();
    t->setLocalPosition(src.transform()->localPosition());
    t->setLocalRotation(src.transform()->localRotation());
    t->setLocalScale(src.transform()->localScale());
    // The transform gets its own entry because references may name either the object or its
    // transform.
    map.emplace_back(&src, go);
    map.emplace_back(src.transform(), t);
    // Starts at 1 because the transform was already copied by hand above.
    for (std::size_t i = 1; i < src.components().size(); ++i) {
        Component& c = *src.components()[i];
        if (lookOnly && !c.type().partOfLook) continue;
        if (!c.type().create) {
            Log::error(cat("cannot copy component ", c.type().name, " of '", src.path(), "'"));
            // The rest of the tree is still copied; this component just gets no map entry.
            continue;
        }
        // A fresh component given the original's data: whatever is not in the
        // field list is run-time state and starts afresh.
        Component* copy = c.type().create();
        if (c.type().isBehaviour) static_cast<Behaviour*>(copy)->setEnabled(static_cast<Behaviour&>(c).enabled());
        ObjectAssembly::adoptComponent(*go, copy, c.type());
        copyFields(c, *copy);
        map.emplace_back(&c, copy);
        copies.push_back(copy);
    }
    for (Transform* child : src.transform()->children()) {
        if (lookOnly && !drawsSomething(*child->gameObject())) continue;
        GameObject* cc = copyTree(*child->gameObject(), lookOnly, map, copies);
        ObjectAssembly::adoptChild(*go, cc);
    }
    return go;
}

GameObject* cloneTree(const GameObject& original, bool lookOnly) {
    // Reused between calls (main thread only) so copying does not allocate its
    // bookkeeping every time. Copying runs no game code, so it cannot re-enter.
    static CopyMap map;
    static std::vector<Component*> copies;
    map.clear();
    copies.clear();
    GameObject* root = copyTree(original, lookOnly, map, copies);
    // Must come before any lookup and after the last insertion, since a component may refer to an
    // object copied later than itself.
    std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    RefRemapper remap(map, lookOnly);
    for (Component* c : copies) c->fields(remap);
    return root;
}

}  // namespace

GameObject* cloneObjectTree(const GameObject& original) { return cloneTree(original, false); }

GameObject* cloneObjectLook(const GameObject& original) {
    GameObject* root = cloneTree(original, true);
    // Only the root is reset; copied children keep their own tags and layers.
    root->tag = "Untagged";
    root->layer = 0;
    return root;
}

}  // namespace cb
