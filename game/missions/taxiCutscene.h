#pragma once
#include "engine/core/engine.h"

namespace cb {

// Marks a taxi level; it has no behaviour.
class taxiCutscene : public Behaviour {};

}  // namespace cb
