#pragma once
// Schedules the "We miss you!" reminders at every start of the game; the
// notification manager has cleared the previous start's, so they count from
// the latest start.
#include "engine/core/engine.h"

namespace cb {

class DailyRetentionCaller : public Behaviour {
public:
    static inline Ref<DailyRetentionCaller> instance;
    static DailyRetentionCaller* Instance() { return instance.get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace cb
