/*
 * Ties the audio types to the engine's registries; until it runs, AssetCache::get has no loader
 * for clips and fails.
 */
#include "engine/audio/register_audio.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/assets.h"
#include "engine/core/type_of.h"

namespace cb {

void registerAudioComponents() {
    setAssetLoader<AudioClip>(loadAudioClip);
    registerComponent<AudioSource>("AudioSource");
    registerComponent<AudioListener>("AudioListener");
}

}  // namespace cb
