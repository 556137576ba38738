#pragma once
// Components and behaviours: what game code derives from.
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"

namespace cb {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Engine;

class Component : public Object {
public:
    Component() = default;
    // Copies go through the field list (see field_copy.h), never a C++ copy.
    Component(const Component&) = delete;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const TypeInfo& type() const { return *type_; }

    // The one list of this component's data (see reflection.h).
    virtual void fields(FieldVisitor&) {}
    // Called after data or a tool changed fields directly.
    virtual void OnValidate() {}
    // Rules between fields, which the rules declared with each field cannot
    // say. Called once data has set the fields, references resolved and each
    // field's own rules passed: a non-empty answer refuses the data with that
    // message (e.g. "field 'farClipPlane': must lie beyond nearClipPlane").
    virtual std::string checkFields() const { return {}; }
    // Run-time state worth seeing in dumps and scenario checks (an animator's
    // current state, a walker's progress); not data, never loaded.
    virtual void state(FieldVisitor&) {}

    template <class T> T* getComponent() const;
    bool isPendingDestroy() const { return pendingDestroy_; }

private:
    friend class GameObject;
    friend class Engine;
    template <class T> friend const TypeInfo& typeOf();
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool pendingDestroy_ = false;
};

class Behaviour : public Component {
public:
    Behaviour() = default;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Active in the hierarchy and enabled: the state that OnEnable/OnDisable track.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }

    // Lifecycle, in the game's naming.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}

    // Routines run until they end, are stopped, or the object is deactivated or
    // destroyed. Starting one on an inactive object is refused (logged).
    RoutineHandle startCoroutine(Routine r);
    void stopCoroutine(RoutineHandle& h);
    void stopAllCoroutines();

    // Delayed calls of this behaviour's named operations, on scaled game time.
    void invoke(const std::string& method, float delay);
    void invokeRepeating(const std::string& method, float delay, float rate);
    void cancelInvoke(const std::string& method);
    void cancelInvoke();
    bool isInvoking(const std::string& method) const;

private:
    friend class Engine;
    friend class RoutineScheduler;
    friend class SceneBuilder;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool inFrameLists_ = false;
    std::uint32_t updateIndex_ = UINT32_MAX;
    std::uint32_t lateUpdateIndex_ = UINT32_MAX;
    std::uint32_t fixedUpdateIndex_ = UINT32_MAX;
    std::uint32_t firstRoutine_ = 0;  // head of this behaviour's routine list
};

}  // namespace cb

#include "engine/core/type_of.h"
