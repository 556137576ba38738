/*
 * Builds, links and frees scene objects. Each object owns its components, with the transform first
 * in the list, while the parent and child links run between the transforms and a parent frees its
 * children. `attach` tells an existing engine about a new component; the adopt functions only
 * link.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"

namespace cb {

template <>
const TypeInfo& typeOf<GameObject>() {
    // Built once on first use and kept for the whole run, so its address can be stored as a
    // component's type.
    static TypeInfo info = [] {
        TypeInfo t;
        t.name = "GameObject";
        t.kind = TypeInfo::Kind::GameObject;
        t.isInstance = [](const Object* o) { return dynamic_cast<const GameObject*>(o) != nullptr; };
        GameObject::methods(t.methods);
        return t;
    }();
    return info;
}

template <>
const TypeInfo& typeOf<Transform>() {
    static TypeInfo info = [] {
        TypeInfo t;
        t.name = "Transform";
        t.kind = TypeInfo::Kind::Transform;
        t.isInstance = [](const Object* o) { return dynamic_cast<const Transform*>(o) != nullptr; };
        return t;
    }();
    return info;
}

GameObject::GameObject(std::string n) : name(std::move(n)) {
    components_.reserve(4);
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->type_ = &typeOf<Transform>();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children go with their parent. The engine has already run their
    // OnDisable/OnDestroy; this only frees them.
    for (Transform* c : transform_->children_) {
        c->parent_ = nullptr;
        // The child's transform goes with the child, so `c` dangles after the delete; the list is
        // cleared next without reading it.
        delete c->gameObject();
    }
    transform_->children_.clear();
    // Components in reverse order of adding, the transform last.
    while (components_.size() > 1) components_.pop_back();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (Engine::exists()) Engine::current().onActiveSelfChanged(*this);
}

void GameObject::attach(Component* c, const TypeInfo& type) {
    // Owner and type are set first, so the engine is handed a component that already knows both.
    adoptComponent(c, type);
    if (Engine::exists()) Engine::current().onComponentAdded(*this, *c);
}

void GameObject::adoptComponent(Component* c, const TypeInfo& type) {
    c->gameObject_ = this;
    c->type_ = &type;
    components_.emplace_back(c);
}

void GameObject::adoptChild(GameObject* child) {
    child->transform_->parent_ = transform_;
    child->transform_->joinParent();
    transform_->children_.push_back(child->transform_);
    child->transform_->touch();
    // The child may bring a subtree, and all of it has to point at the same scene.
    child->setSceneRecursive(scene_);
}

void GameObject::setSceneRecursive(Scene* s) {
    scene_ = s;
    for (Transform* c : transform_->children_) c->gameObject()->setSceneRecursive(s);
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    Component* c = type.create();
    attach(c, type);
    return c;
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (type.accepts(c.get())) return c.get();
    return nullptr;
}

std::string GameObject::path() const {
    std::string p = name;
    // Prepends one ancestor at a time: C under B under A goes from "C" to "B/C" to "A/B/C".
    for (Transform* t = transform_->parent(); t; t = t->parent()) p = t->name() + "/" + p;
    return p;
}

void GameObject::methods(MethodTable& m) { m.add("SetActive", &GameObject::setActive); }

}  // namespace cb
