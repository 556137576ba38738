/*
 * Passes a component's play and stop requests to the AudioSystem, which owns the playing voices;
 * the source holds only settings. Enabling can start the clip, and disabling ends all the source's
 * voices.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace cb {

void AudioSource::fields(FieldVisitor& f) {
    f("clip", clip);
    f("volume", volume, range(0, 1));
    f("loop", loop);
    f("playOnAwake", playOnAwake);
    f("mute", mute);
}

void AudioSource::methods(MethodTable& m) {
    m.add("Play", &AudioSource::play);
    m.add("Stop", &AudioSource::stop);
}

bool AudioSource::canPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    const GameObject* go = gameObject();
    Log::warning(cat("AudioSource on '", go ? go->path() : std::string("?"), "': cannot ", what,
                     " while the source is disabled or its object inactive"));
    return false;
}

// A missing clip returns before canPlay, so it logs nothing. The scale is 1 because the system
// applies the source's own volume itself.
void AudioSource::play() {
    if (!clip || !canPlay("play")) return;
    if (AudioSystem* s = AudioSystem::find()) s->play(*this, clip, 1.0f, false);
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!c) {
        const GameObject* go = gameObject();
        Log::warning(cat("AudioSource on '", go ? go->path() : std::string("?"), "': playOneShot without a clip"));
        return;
    }
    if (!canPlay("play a one-shot")) return;
    if (AudioSystem* s = AudioSystem::find()) s->play(*this, c, volumeScale, true);
}

// Not guarded by canPlay: OnDisable calls this, when the source may no longer count as active.
void AudioSource::stop() {
    if (AudioSystem* s = AudioSystem::find()) s->stop(*this);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* s = AudioSystem::find();
    return s && s->isPlaying(*this);
}

// play() still goes through canPlay, so the source must already count as active and enabled when
// this runs.
void AudioSource::OnEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::OnDisable() { stop(); }

}  // namespace cb
