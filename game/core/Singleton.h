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
        if (!instance) instance = self;
        else if (instance.get() != self) destroy(this);  // the component only; its object stays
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
};

}  // namespace cb
