#pragma once
// The clip formats. Decoders read only inside the bytes they are given and
// report the first thing wrong with them; they never trust a length field.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"

namespace cb {

// RIFF/WAVE with integer PCM (8, 16, 24 or 32 bits) or 32-bit float samples,
// mono or stereo.
// A file's sample rate within AudioLimits; otherwise false with `error` set.
bool checkSampleRate(std::uint32_t rate, std::string& error);

bool decodeWav(const std::uint8_t* data, std::size_t size, PcmBuffer& out, std::string& error);
// A 16-bit PCM WAV file of `pcm` (the mixer back end hands clips over this way).
std::vector<std::uint8_t> encodeWav(const PcmBuffer& pcm);

// Ogg Vorbis: one logical stream; every page is checked (bounds, checksum)
// before the decoder sees it. Of more than two channels only the first two
// are kept: the game's clips are mono or stereo.
bool decodeOgg(const std::uint8_t* data, std::size_t size, PcmBuffer& out, std::string& error);

// A generated sound from its descriptor, e.g.
//   {"generate": "tone", "frequency": 880, "seconds": 0.3}
// Kinds: tone, chirp, noise, melody, silence (see clip_synth.cpp).
bool synthesiseClip(const nlohmann::json& descriptor, PcmBuffer& out, std::string& error);

}  // namespace cb
