/*
 * Sets AnimeNum to 6 on each enable, if an animator is assigned.
 */
#include "game/cameras/SinglePlayer.h"

namespace cb {

void SinglePlayer::OnEnable() {
    if (animator) animator->setInteger("AnimeNum", 6);
}

}  // namespace cb
