#pragma once
// The menu's store panel, with its free coin pack paid by a rewarded video.
#include "engine/core/engine.h"

namespace cb {

class Store : public Behaviour {
public:
    static inline Ref<Store> instance;  // the last store created

    Ref<GameObject> storePanel;

    void fields(FieldVisitor& f) override { f("storePanel", storePanel); }
    static void methods(MethodTable& m);
    void Awake() override { instance = this; }

    void RewardCoinPack1();
    void OpenStore();
    void CloseStore();
};

}  // namespace cb
