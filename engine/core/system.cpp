/*
 * Names the frame phases, hands out the slot numbers that identify system types, and stops the
 * program on system setup errors.
 */
#include "engine/core/system.h"

#include <cstdlib>

#include "engine/core/log.h"

namespace cb {

const char* systemPhaseName(SystemPhase p) {
    switch (p) {
        case SystemPhase::AfterInput: return "afterInput";
        case SystemPhase::FixedStep: return "fixedStep";
        case SystemPhase::AfterLateUpdate: return "afterLateUpdate";
        case SystemPhase::Draw: return "draw";
        case SystemPhase::EndOfFrame: return "endOfFrame";
    }
    return "?";
}

std::size_t allocateSystemSlot() {
    // Called during static initialisation, from whichever unit names a system first.
    static std::size_t next = 1;
    // Numbering starts at 1 and must stay below 32, so 31 types fit and the next one aborts
    // instead of indexing past a slot array.
    if (next >= kMaxSystemSlots) {
        Log::error("engine: more system types than kMaxSystemSlots");
        std::abort();
    }
    return next++;
}

void missingSystem(const char* name) {
    Log::error(cat("engine: no '", name, "' system; the engine was made without it (EngineConfig::systems)"));
    std::abort();
}

}  // namespace cb
