#include "engine/audio/register_audio.h"

#include "engine/core/type_of.h"

namespace cb {

void registerAudioComponents() {}

}  // namespace cb
