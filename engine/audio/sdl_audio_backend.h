#pragma once
// Sound on a real device through SDL2_mixer: one mixer channel per voice.
// Opened only for a window (never in headless runs or tests).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace cb {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the default device; null and the reason when there is none.
    static std::unique_ptr<SdlAudioBackend> open(std::string& error);
    ~SdlAudioBackend() override;

    int start(const Voice& v) override;
    void setGain(const Voice& v) override;
    void stop(const Voice& v, bool reachedEnd) override;
    void update(const std::vector<Voice>& voices) override;

    static constexpr int kChannels = 64;

private:
    SdlAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::shared_ptr<AudioClip>& clip);

    struct Cached {
        std::weak_ptr<AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };
    std::unordered_map<const AudioClip*, Cached> chunks_;
    std::vector<std::uint32_t> owner_;  // voice id on each channel, 0 when free
    std::size_t sweepAt_ = 32;          // cache size at which dead clips are swept out
};

}  // namespace cb
