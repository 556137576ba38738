#pragma once
// Process-wide names and the waits that timed sequences share. The waits hold
// no state, so any number of routines may wait on the same one at once.
#include <string>

#include "engine/core/routine.h"

namespace cb {

struct StaticObjects {
    static inline const std::string PlayerTag = "Player";
    static inline const std::string AreaTriggerTag = "AreaTrigger";
    static inline const std::string FillfuleTag = "FuleTrigger";
    static inline const std::string Vehicle = "Vehicle";
    static inline const std::string ParkingPointTag = "ParkingPoint";
    static inline const std::string PickPointTag = "PickPoint";
    static inline const std::string _MainTex = "_MainTex";
    static inline const std::string WaterTag = "Water";
    static inline const std::string BuyText = "Buy: ";
    static inline const std::string PlayStr = "PLAY";
    static inline const std::string CompletedStr = "COMPLETED";
    static inline const std::string LockedStr = "LOCKED";
    static inline const std::string nextRefillText = "Next Refill In  ";
    static inline const std::string colonText = " : ";
    static inline const std::string percentage = " %";

    static inline const WaitForSeconds waitOneSecond{1.0f};
    static inline const WaitForSeconds waitHalfSecond{0.5f};
    static inline const WaitForSeconds wait_02Seconds{0.02f};
    static inline const WaitForEndOfFrame waitFrame{};
    static inline const WaitForFixedUpdate waitPhysicsStep{};
};

}  // namespace cb
