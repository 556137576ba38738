#pragma once
// Base of the long-lived components that keep one registered instance per type.
#include "engine/core/engine.h"

namespace cb {

template <class T>
class Singleton : public Behaviour {
public:
    static inline Ref<T> instance;
    // Survive scene changes (set in the scene data).
    bool dontDestroyOnLoad = false;

    // The registered instance; when none is registered (or it was destroyed),
    // the first active T in the loaded scenes becomes it.
    static T* Instance() {
        if (!instance) instance = findObjectOfType<T>();
        return instance.get();
    }

    void fields(FieldVisitor& f) override { f("dontDestroyOnLoad", dontDestroyOnLoad); }

    void Awake() override {
        T* self = static_cast<T*>(this);
        // A duplicate's destruction clears the registration, so an empty one
        // does not mean there is no instance: a live survivor stays the one.
        if (!instance) instance = liveOtherThan(self);
        if (!instance) instance = self;
        else if (instance.get() != self) {
            destroy(this);  // the component only; its object stays
            // ... unless nothing else is on it: an emptied object serves no one,
            // and a scene that brings a copy would add one survivor per load.
            if (onlyThisOnObject()) {
                destroy(gameObject());
                return;
            }
        }
        if (dontDestroyOnLoad) {
            transform()->setParent(nullptr);
            cb::dontDestroyOnLoad(gameObject());
        }
    }

    // Any destruction clears a live registration, a duplicate's included; the
    // next Instance() finds the survivor again.
    void OnDestroy() override {
        if (instance) instance = nullptr;
    }

private:
    static T* liveOtherThan(const T* self) {
        for (T* t : findObjectsOfType<T>())
            if (t != self) return t;
        return nullptr;
    }
    bool onlyThisOnObject() const {
        const GameObject* go = gameObject();
        return go->transform()->childCount() == 0 && go->components().size() == 2;  // its transform and this
    }
};

}  // namespace cb
