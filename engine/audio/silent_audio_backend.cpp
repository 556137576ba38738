#include "engine/audio/silent_audio_backend.h"

#include "engine/core/engine.h"

namespace cb {

SilentAudioBackend::SilentAudioBackend() { played_.reserve(kKeep); }

int SilentAudioBackend::start(const Voice& v) {
    if (played_.size() >= kKeep) played_.erase(played_.begin(), played_.begin() + kKeep / 2);
    const TimeState& t = Engine::current().time();
    PlayedSound p;
    p.voice = v.id;
    p.clip = v.clip;
    p.source = v.source;
    p.time = v.start;
    p.gameTime = t.time;
    p.frame = t.frameCount;
    p.gain = v.gain;
    p.oneShot = v.oneShot;
    p.loop = v.loop;
    played_.push_back(std::move(p));
    return -1;
}

void SilentAudioBackend::stop(const Voice& v, bool reachedEnd) {
    // Voices end soon after they start, so the record is near the back.
    for (auto it = played_.rbegin(); it != played_.rend(); ++it)
        if (it->voice == v.id) {
            // A clip that played out ended at its length, wherever in the frame that fell.
            it->endTime = reachedEnd && v.clip ? v.start + v.clip->lengthExact() : Engine::current().time().unscaledTime;
            it->reachedEnd = reachedEnd;
            return;
        }
}

}  // namespace cb
