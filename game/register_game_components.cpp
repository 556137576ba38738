#include "game/register_game_components.h"

#include "engine/core/type_of.h"

namespace cb {

void registerGameComponents() {
}

}  // namespace cb
