/*
 * Hands its object to the engine's keep-alive call on waking.
 */
#include "game/core/DontDestroyOnLoadInstance.h"

namespace cb {

void DontDestroyOnLoadInstance::Awake() { dontDestroyOnLoad(gameObject()); }

}  // namespace cb
