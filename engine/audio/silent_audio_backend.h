#pragma once
// The back end of headless runs: no device, only a record of every voice
// started (clip, source, when, how loud) and when it ended, so that tests and
// scenarios can read what the game played.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace cb {

struct PlayedSound {
    std::uint32_t voice = 0;
    std::shared_ptr<AudioClip> clip;
    Ref<AudioSource> source;
    double time = 0;          // unscaled seconds when it started
    double gameTime = 0;      // scaled game time when it started
    std::uint64_t frame = 0;  // frame in which it started
    float gain = 0;           // as heard when it started
    bool oneShot = false;
    bool loop = false;
    double endTime = -1;      // unscaled seconds when it ended; -1 while it plays
    bool reachedEnd = false;  // played out rather than stopped
};

class SilentAudioBackend : public AudioBackend {
public:
    SilentAudioBackend();
    int start(const Voice& v) override;
    void setGain(const Voice&) override {}
    void stop(const Voice& v, bool reachedEnd) override;

    // Oldest first; the oldest half is dropped when kKeep is reached, so a
    // long headless run stays bounded.
    const std::vector<PlayedSound>& played() const { return played_; }
    void clear() { played_.clear(); }

    static constexpr std::size_t kKeep = 4096;

private:
    std::vector<PlayedSound> played_;
};

}  // namespace cb
