#pragma once
// A named thing in a scene: a transform, components, a tag, a layer and an
// active flag. Owned by its scene (roots) or its parent (children).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace cb {

class Scene;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool compareTag(std::string_view t) const { return tag == t; }
    bool isPendingDestroy() const { return pendingDestroy_; }

    // Adds a component; if the object is active its Awake and OnEnable run now.
    template <class T>
    T* addComponent() {
        T* c = new T();
        attach(c, typeOf<T>());
        return c;
    }
    Component* addComponent(const TypeInfo& type);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    template <class T>
    void getComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Searches this object and its descendants, depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_->children())
            if (T* t = c->gameObject()->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject()->getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // "A/B" path from the scene root, for messages and dumps.
    std::string path() const;

    static void methods(MethodTable& m);

private:
    friend class Engine;
    friend class SceneBuilder;
    friend struct ObjectAssembly;
    void attach(Component* c, const TypeInfo& type);

    // For code that assembles a tree outside any scene (loading, copying):
    // nothing of the lifecycle runs.
    void adoptComponent(Component* c, const TypeInfo& type);
    void adoptChild(GameObject* child);
    void initActiveSelf(bool active) { activeSelf_ = active; }
    void setSceneRecursive(Scene* s);

    Transform* transform_;  // also components_[0]
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    bool dying_ = false;  // being torn down: counts as inactive
    std::uint32_t rootIndex_ = UINT32_MAX;  // place in the scene's roots while a root
    friend class Scene;
};

// Shows or hides an object a field may leave unset; nothing when it is.
inline void setActive(const Ref<GameObject>& go, bool on) {
    if (go) go->setActive(on);
}

template <class T>
T* Component::getComponent() const {
    return gameObject_ ? gameObject_->getComponent<T>() : nullptr;
}

}  // namespace cb
