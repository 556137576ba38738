/*
 * Static access to the master volume: reads give 1 without an audio system, and writes without an
 * engine are dropped.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace cb {

float AudioListener::volume() {
    const AudioSystem* s = AudioSystem::find();
    return s ? s->masterVolume() : 1.0f;
}

void AudioListener::setVolume(float v) {
    if (!Engine::exists()) return;
    AudioSystem::of(Engine::current()).setMasterVolume(v);
}

}  // namespace cb
