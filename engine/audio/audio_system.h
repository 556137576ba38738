#pragma once
// Keeps the books of every sound playing: which clip on which source, since
// when, how loud. Audio runs in real (unscaled) time, as sound does; pausing
// the game does not hold it. Drives a back end that is silent in headless
// runs and the SDL mixer in a window.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/system.h"

namespace cb {

class Engine;
class SilentAudioBackend;

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    // Silent when the engine is headless, otherwise the mixer (silent, with a
    // warning, when no sound device opens).
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    static SystemEntry entry();
    // The engine's audio system (it must have one).
    static AudioSystem& of(Engine& engine);
    // The running engine's audio system, or null.
    static AudioSystem* find();

    void play(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot);
    void stop(const AudioSource& source);      // its own clip and every one-shot
    void stopMain(const AudioSource& source);  // its own clip only
    bool isPlaying(const AudioSource& source) const;
    std::size_t voiceCount(const AudioSource& source) const;
    const std::vector<Voice>& voices() const { return voices_; }

    float masterVolume() const { return master_; }
    void setMasterVolume(float v);

    AudioBackend& backend() { return *backend_; }
    // The recording back end, or null when a device plays the sound.
    SilentAudioBackend* silent() const;

    void afterLateUpdate() override;

    // More voices than this at once steal the oldest one-shot (or, failing
    // that, the oldest voice): nobody hears the 65th beep anyway.
    static constexpr std::size_t kMaxVoices = 64;

private:
    float gainOf(const Voice& v, const AudioSource& s) const;
    bool over(const Voice& v, double now) const;
    bool heard(const Voice& v, const AudioSource& s, double now) const;
    void end(std::size_t i, bool reachedEnd);
    double now() const;

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::uint32_t nextId_ = 1;
    float master_ = 1;
    bool warnedFull_ = false;
};

}  // namespace cb
