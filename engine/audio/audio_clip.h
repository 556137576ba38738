#pragma once
// A sound held in memory as 16-bit PCM: loaded from a WAV or OGG file under
// data/, or synthesised from a small JSON descriptor (tones, chirps, noise,
// melodies) so the game can ship sounds without recordings.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"

namespace cb {

// Decoded samples, interleaved by channel.
struct PcmBuffer {
    int sampleRate = 0;
    int channels = 0;  // 1 or 2
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// Limits every decoder and the synthesiser hold to, so that a bad file can
// neither ask for absurd memory nor describe a sound nobody would ship.
struct AudioLimits {
    static constexpr int kMinSampleRate = 1000;
    static constexpr int kMaxSampleRate = 192000;
    static constexpr double kMaxSeconds = 600;
    static constexpr std::size_t kMaxFileBytes = 256u << 20;
};

class AudioClip : public Asset {
public:
    static constexpr const char* kAssetKind = "audio clip";

    explicit AudioClip(PcmBuffer pcm);

    // Length in seconds of one pass through the clip.
    float length() const { return static_cast<float>(lengthExact_); }
    double lengthExact() const { return lengthExact_; }
    int sampleRate() const { return pcm_.sampleRate; }
    int channels() const { return pcm_.channels; }
    std::size_t frames() const { return pcm_.frames(); }
    const std::vector<std::int16_t>& samples() const { return pcm_.samples; }
    const PcmBuffer& pcm() const { return pcm_; }

private:
    PcmBuffer pcm_;
    double lengthExact_ = 0;
};

// The asset loader: `path` is relative to the data folder; .wav, .ogg and
// .json (a generated sound) are understood. On failure returns null and says
// why in `error`.
std::shared_ptr<AudioClip> loadAudioClip(const std::string& path, std::string& error);

// Same, from bytes already read; `name` decides the format by its extension.
std::shared_ptr<AudioClip> decodeAudioClip(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                           std::string& error);

}  // namespace cb
