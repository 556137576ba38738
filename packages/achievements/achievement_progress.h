#pragma once
// Adds progress from scene data: bound to a button or counted each time its
// object is shown (a level-complete panel counts finished levels).
#include <string>

#include "engine/core/engine.h"

namespace cb {

class AchievementProgress : public Behaviour {
public:
    int achievementID = -1;       // the achievement, by id …
    std::string achievementTitle;  // … or by title …
    std::string eventName;         // … or every achievement counting this event
    int count = 1;
    bool countOnEnable = false;

    void addProgress();

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);
    void OnEnable() override;
};

}  // namespace cb
