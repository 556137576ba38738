/*
 * Looks up the sound manager at each click, so a missing one means silence.
 */
#include "game/frontend/MenuClick.h"

#include "game/audio/SoundManager.h"

namespace cb {

void playMenuClick() {
    if (SoundManager* s = SoundManager::instance.get()) s->PlayOneShotClip(s->buttonClickClip);
}

}  // namespace cb
