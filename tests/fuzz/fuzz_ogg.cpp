// The Ogg Vorbis decoder on arbitrary bytes.
#include <cstdio>
#include <cstdlib>

#include "engine/audio/audio_codecs.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cb::PcmBuffer pcm;
    std::string error;
    const bool ok = cb::decodeOgg(data, size, pcm, error);
    cb::fuzz::requireReason(ok, error, "an Ogg file");
    // The channel count is tested first, so the remainder never divides by zero. Samples must fill
    // whole frames: 7 samples in 2 channels leave 1 over and abort, which the fuzzer reports as a
    // crash.
    if (ok && (pcm.channels < 1 || pcm.channels > 2 || pcm.samples.size() % static_cast<std::size_t>(pcm.channels) != 0 ||
               pcm.sampleRate < cb::AudioLimits::kMinSampleRate)) {
        std::fprintf(stderr, "an Ogg file decoded to %d channels at %d Hz, %zu samples\n", pcm.channels, pcm.sampleRate,
                     pcm.samples.size());
        std::abort();
    }
    return 0;
}
