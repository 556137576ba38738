/*
 * Turns WAV images in memory into 16-bit PCM buffers and back. decodeWav walks the RIFF chunks,
 * has readFormat vet the format, and only then converts the data through sampleAt, so the
 * conversion can rely on the checked sizes. encodeWav writes the plainest form, a 44-byte header
 * followed by 16-bit samples, which the SDL back end hands to its mixer. Decoding failures are
 * reported as false with a reason in `error`.
 */
#include <cmath>
#include <cstring>

#include "engine/audio/audio_codecs.h"
#include "engine/audio/little_endian.h"
#include "engine/core/log.h"

namespace cb {

// Kept outside the unnamed namespace because the Ogg decoder applies the same limits. Both ends of
// the range are allowed, and `error` is written only on failure.
bool checkSampleRate(std::uint32_t rate, std::string& error) {
    if (rate >= static_cast<std::uint32_t>(AudioLimits::kMinSampleRate) &&
        rate <= static_cast<std::uint32_t>(AudioLimits::kMaxSampleRate))
        return true;
    error = cat("sample rate ", rate, " Hz is out of range (", AudioLimits::kMinSampleRate, " to ",
                AudioLimits::kMaxSampleRate, ")");
    return false;
}
namespace {

void put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
    v.push_back(static_cast<std::uint8_t>(x & 0xff));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    // Low byte first whatever the host's order: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>((x >> (8 * i)) & 0xff));
}
// Byte by byte: an insert of the tag's range trips a false overflow warning at -O3.
void putTag(std::vector<std::uint8_t>& v, const char* tag) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Chunk names come from the file and may hold any bytes, so those outside printable ASCII show as
// '?' in messages.
std::string tagText(const std::uint8_t* p) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += (p[i] >= 32 && p[i] < 127) ? static_cast<char>(p[i]) : '?';
    return s;
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
// Only a marker: the real sample format is named further on in the chunk, and readFormat replaces
// this tag with it.
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// The fields are fit to use only after readFormat has returned true. blockAlign is the size in
// bytes of one frame, that is, one sample for each channel.
struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
};

// `p` points past the chunk's 8-byte header, and the caller has already made sure that `size`
// bytes follow it.
bool readFormat(const std::uint8_t* p, std::uint32_t size, Format& f, std::string& error) {
    if (size < 16) {
        error = cat("the 'fmt ' chunk is ", size, " bytes, too short for a format");
        return false;
    }
    f.tag = le16(p);
    f.channels = le16(p + 2);
    const std::uint32_t rate = le32(p + 4);
    f.blockAlign = le16(p + 12);
    f.bits = le16(p + 14);
    if (f.tag == kFormatExtensible) {
        if (size < 40) {
            error = "the extensible 'fmt ' chunk is too short to name its sample format";
            return false;
        }
        f.tag = le16(p + 24);  // first two bytes of the sub-format GUID
    }
    // Runs after the extensible tag has been replaced, so both ways of naming a format meet the
    // same checks.
    if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
        error = cat("sample format ", f.tag, " is not supported (only PCM and 32-bit float)");
        return false;
    }
    if (f.tag == kFormatPcm && f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32) {
        error = cat(f.bits, "-bit PCM is not supported (8, 16, 24 or 32 bits)");
        return false;
    }
    if (f.tag == kFormatFloat && f.bits != 32) {
        error = cat(f.bits, "-bit float samples are not supported (32 bits only)");
        return false;
    }
    if (f.channels < 1 || f.channels > 2) {
        error = cat(f.channels, " channels are not supported (mono or stereo)");
        return false;
    }
    if (!checkSampleRate(rate, error)) return false;
    f.rate = static_cast<int>(rate);
    // 16-bit stereo must give 2 * 16 / 8 = 4. With channels and bits already vetted, a match also
    // means blockAlign is not zero, which decodeWav needs when it divides by it.
    if (f.blockAlign != f.channels * f.bits / 8) {
        error = cat("block size ", f.blockAlign, " does not match ", f.channels, " channels of ", f.bits, " bits");
        return false;
    }
    return true;
}

// Reads one sample of bits / 8 bytes and brings it to 16 bits. Deeper PCM loses its low bytes
// without rounding.
std::int16_t sampleAt(const std::uint8_t* p, const Format& f) {
    if (f.tag == kFormatFloat) {
        float x;
        std::memcpy(&x, p, 4);  // the format is little-endian, as is every target we build for
        if (!std::isfinite(x)) return 0;
        x = std::fmax(-1.0f, std::fmin(1.0f, x));
        return static_cast<std::int16_t>(std::lround(x * 32767.0f));
    }
    switch (f.bits) {
        // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        case 8: return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
        case 16: return static_cast<std::int16_t>(le16(p));
        case 24: return static_cast<std::int16_t>(le16(p + 1));  // the two high bytes
        // Only 32-bit PCM gets here, since readFormat refuses other depths; the two high bytes are
        // kept.
        default: return static_cast<std::int16_t>(le16(p + 2));
    }
}

}  // namespace

// `out` is not touched until every check has passed, so a failed call leaves its old contents in
// place.
bool decodeWav(const std::uint8_t* data, std::size_t size, PcmBuffer& out, std::string& error) {
    if (size < 12) {
        error = cat("WAV file is ", size, " bytes, too short for a RIFF header");
        return false;
    }
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return false;
    }
    // The stored size leaves out the first 8 bytes. The sum is made in 64 bits because a size near
    // the 32-bit maximum would otherwise wrap to a small number.
    const std::uint64_t riffEnd = static_cast<std::uint64_t>(le32(data + 4)) + 8;
    if (riffEnd < 12) {
        error = cat("the RIFF header claims ", riffEnd, " bytes, less than the header itself");
        return false;
    }
    if (riffEnd > size) {
        error = cat("truncated: the RIFF header promises ", riffEnd, " bytes but the file has ", size);
        return false;
    }
    // The walk ends where the RIFF header says, so anything appended to the file after that is
    // ignored.
    const std::size_t end = static_cast<std::size_t>(riffEnd);

    Format fmt;
    bool haveFmt = false;
    const std::uint8_t* samples = nullptr;
    std::uint32_t dataSize = 0;
    std::size_t pos = 12;
    // pos never passes `end`, so the subtraction cannot wrap. Fewer than 8 bytes left over cannot
    // hold a chunk header and are skipped.
    while (end - pos >= 8) {
        const std::uint8_t* chunk = data + pos;
        const std::uint32_t chunkSize = le32(chunk + 4);
        const std::size_t room = end - pos - 8;
        if (chunkSize > room) {
            error = cat("truncated: chunk '", tagText(chunk), "' at byte ", pos, " promises ", chunkSize,
                        " bytes but only ", room, " follow");
            return false;
        }
        // The first chunk of each kind counts and later ones are passed over. The data chunk is
        // only noted here, so it may come before the format.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFmt) {
            if (!readFormat(chunk + 8, chunkSize, fmt, error)) return false;
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !samples) {
            samples = chunk + 8;
            dataSize = chunkSize;
        }
        // Chunks are padded to an even size; a missing pad byte at the very end is harmless.
        const std::size_t step = 8 + static_cast<std::size_t>(chunkSize) + (chunkSize & 1u);
        // A 5-byte chunk takes 8 + 5 + 1 = 14 bytes. If only its pad byte is missing, the walk
        // ends here instead of moving pos past `end`.
        if (step > end - pos) break;
        pos += step;
    }
    if (!haveFmt) {
        error = "no 'fmt ' chunk: the sample format is unknown";
        return false;
    }
    if (!samples) {
        error = "no 'data' chunk: the file holds no samples";
        return false;
    }
    // A partial last frame is refused rather than dropped: 10 bytes of 4-byte frames fail.
    if (dataSize % static_cast<std::uint32_t>(fmt.blockAlign) != 0) {
        error = cat("the data chunk (", dataSize, " bytes) is not a whole number of ", fmt.blockAlign,
                    "-byte sample frames");
        return false;
    }
    const std::size_t frames = dataSize / static_cast<std::uint32_t>(fmt.blockAlign);
    if (frames == 0) {
        error = "the data chunk is empty";
        return false;
    }
    if (static_cast<double>(frames) / fmt.rate > AudioLimits::kMaxSeconds) {
        error = cat("the sound is ", static_cast<double>(frames) / fmt.rate, " seconds long, more than the ",
                    AudioLimits::kMaxSeconds, " allowed");
        return false;
    }

    out.sampleRate = fmt.rate;
    out.channels = fmt.channels;
    out.samples.resize(frames * static_cast<std::size_t>(fmt.channels));
    const int bytesPerSample = fmt.bits / 8;
    // The source moves by the file's sample size and the output by one, keeping stereo interleaved
    // as left, right.
    for (std::size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = sampleAt(samples + i * static_cast<std::size_t>(bytesPerSample), fmt);
    return true;
}

std::vector<std::uint8_t> encodeWav(const PcmBuffer& pcm) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    const std::uint16_t channels = static_cast<std::uint16_t>(pcm.channels);
    const std::uint32_t rate = static_cast<std::uint32_t>(pcm.sampleRate);
    std::vector<std::uint8_t> v;
    v.reserve(44 + dataBytes);
    putTag(v, "RIFF");
    // The RIFF size counts everything after itself: 4 bytes for "WAVE", 24 for the format chunk, 8
    // for the data chunk's header, then the samples.
    put32(v, 36 + dataBytes);
    putTag(v, "WAVE");
    putTag(v, "fmt ");
    put32(v, 16);
    put16(v, kFormatPcm);
    put16(v, channels);
    put32(v, rate);
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    put32(v, rate * channels * 2);
    put16(v, static_cast<std::uint16_t>(channels * 2));
    put16(v, 16);
    putTag(v, "data");
    put32(v, dataBytes);
    // The cast keeps the bit pattern, so -1 is written as FF FF and sampleAt reads it back as -1.
    // The data size is always even, so no pad byte is needed.
    for (std::int16_t s : pcm.samples) put16(v, static_cast<std::uint16_t>(s));
    return v;
}

}  // namespace cb
