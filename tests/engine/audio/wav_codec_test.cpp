// WAV decoding and writing: every sample format converts to 16 bits; damaged
// and truncated files give a clear error and never a read outside the bytes given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/audio/audio_codecs.h"
#include "engine/audio/register_audio.h"
#include "engine/core/random.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds WAV files in memory and checks what decodeWav makes of them, with one pass back through
// encodeWav. A test fills in a WavLayout, wav() turns it into bytes with the put and tag helpers,
// and the decoder gets a pointer and a size. Good files are judged by their samples, channels and
// length; damaged ones must return false, and the named cases must also give a fitting message.
// Size fields are worked out from the real contents first and then shifted by the deltas, so a
// layout left alone is consistent.
void put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xff);
}
// Byte by byte: GCC 12 at -O3 misreads a 4-byte insert into a growing vector
// as an overflow.
void tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}

// blockAlign and the deltas exist to break the header on purpose. With their defaults wav() writes
// matching values.
struct WavLayout {
    unsigned format = 1, channels = 1, rate = 22050, bits = 16;
    int blockAlign = -1;  // -1: the right one
    Bytes data;
    bool withFmt = true, withData = true;
    Bytes before;         // extra chunks ahead of the data chunk
    long dataSizeDelta = 0;
    long riffSizeDelta = 0;
};

// The order is fixed: format chunk, extra chunks, data chunk, with the RIFF header put in front
// last because its size depends on all of them.
Bytes wav(const WavLayout& s) {
    Bytes body;
    tag(body, "WAVE");
    if (s.withFmt) {
        tag(body, "fmt ");
        put32(body, 16);
        put16(body, s.format);
        put16(body, s.channels);
        put32(body, s.rate);
        put32(body, s.rate * s.channels * s.bits / 8);
        // A mono 16-bit frame takes 1 * 16 / 8 = 2 bytes. Any value from 0 up replaces that
        // result, so even a block size of 0 can be written.
        put16(body, s.blockAlign >= 0 ? unsigned(s.blockAlign) : s.channels * s.bits / 8);
        put16(body, s.bits);
    }
    body.insert(body.end(), s.before.begin(), s.before.end());
    if (s.withData) {
        tag(body, "data");
        put32(body, static_cast<std::uint32_t>(long(s.data.size()) + s.dataSizeDelta));
        body.insert(body.end(), s.data.begin(), s.data.end());
    }
    Bytes out;
    tag(out, "RIFF");
    put32(out, static_cast<std::uint32_t>(long(body.size()) + s.riffSizeDelta));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace

TEST(WavDecode, SampleFormatsConvertToSixteenBits) {
    struct Case {
        const char* name;
        unsigned format, bits;
        Bytes sample;
        std::int16_t expected;
    };
    const float half = 0.5f, big = 2.0f, nan = std::nanf("");
    // Copies the float's own bytes, which have the file's order on a little-endian machine.
    auto floatBytes = [](float f) {
        Bytes b(4);
        std::memcpy(b.data(), &f, 4);
        return b;
    };
    // 16-bit samples are signed and low byte first, so 00 80 is 0x8000, or -32768. The 32-bit case
    // drops its two low bytes: 0x12349999 becomes 0x1234. NaN has no place on the scale and must
    // come out as 0.
    const Case cases[] = {
        {"8-bit unsigned", 1, 8, {0xff}, 127 * 256},
        {"16-bit", 1, 16, {0x34, 0x12}, 0x1234},
        {"16-bit negative", 1, 16, {0x00, 0x80}, -32768},
        {"24-bit keeps the high bytes", 1, 24, {0x99, 0x34, 0x12}, 0x1234},
        {"32-bit keeps the high bytes", 1, 32, {0x99, 0x99, 0x34, 0x12}, 0x1234},
        {"float", 3, 32, floatBytes(half), 16384},
        {"float beyond full scale is clipped", 3, 32, floatBytes(big), 32767},
        {"float NaN is silence", 3, 32, floatBytes(nan), 0},
    };
    for (const Case& c : cases) {
        WavLayout s;
        s.format = c.format;
        s.bits = c.bits;
        // The repeat count is in samples, not bytes: the 24-bit case writes 300 bytes and must
        // still decode to 100 frames.
        for (int i = 0; i < 100; ++i) s.data.insert(s.data.end(), c.sample.begin(), c.sample.end());
        const Bytes b = wav(s);
        PcmBuffer pcm;
        std::string err;
        ASSERT_TRUE(decodeWav(b.data(), b.size(), pcm, err)) << c.name << ": " << err;
        EXPECT_EQ(pcm.frames(), 100u) << c.name;
        EXPECT_EQ(pcm.samples[0], c.expected) << c.name;
    }
}

TEST(WavDecode, StereoOddChunksAndTheRoundTripThroughTheWriter) {
    WavLayout s;
    s.channels = 2;
    s.rate = 44100;
    for (int i = 0; i < 44100; ++i) {
        // The right channel stays at zero, so a decoder that mixed up the interleaving would fail
        // the check on frame 1000.
        put16(s.data, unsigned(i & 0x7fff));
        put16(s.data, 0);
    }
    // An odd-sized chunk before the data is padded to an even length.
    tag(s.before, "LIST");
    put32(s.before, 3);
    s.before.insert(s.before.end(), {'a', 'b', 'c', 0});
    const Bytes b = wav(s);
    PcmBuffer pcm;
    std::string err;
    ASSERT_TRUE(decodeWav(b.data(), b.size(), pcm, err)) << err;
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.frames(), 44100u);
    // 44100 frames at 44100 Hz divide to exactly 1, so an exact float comparison works here.
    EXPECT_EQ(AudioClip(pcm).length(), 1.0f);
    EXPECT_EQ(pcm.samples[2 * 1000], 1000);

    // Checks the writer through the reader: the stereo samples and the rate must survive
    // unchanged.
    const Bytes again = encodeWav(pcm);
    PcmBuffer back;
    ASSERT_TRUE(decodeWav(again.data(), again.size(), back, err)) << err;
    EXPECT_EQ(back.samples, pcm.samples);
    EXPECT_EQ(back.sampleRate, 44100);
}

TEST(WavDecode, DamagedFilesSayWhatIsWrong) {
    Bytes frames;
    for (int i = 0; i < 50; ++i) put16(frames, 0);
    auto with = [&](auto change) {
        WavLayout s;
        s.data = frames;
        change(s);
        return wav(s);
    };
    Bytes notRiff = with([](WavLayout&) {});
    // Overwrites the first four bytes in place, so the rest of the file stays valid and the tag
    // alone causes the refusal.
    std::memcpy(notRiff.data(), "RIFX", 4);
    Bytes tooLong;
    {
        WavLayout s;
        s.rate = 1000;
        s.data.assign(2 * 600001, 0);
        tooLong = wav(s);
    }
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    };
    // Sizes here refer to the 100 data bytes from frames. A data delta of 1000 declares 1100 of
    // them, and 4 + 24 + 8 + 100 is the whole body, so subtracting it leaves a RIFF size of 0.
    const Case cases[] = {
        {"a few bytes", Bytes{'R', 'I', 'F', 'F'}, "too short"},
        {"not RIFF", notRiff, "not a WAV file"},
        {"RIFF size past the end", with([](WavLayout& s) { s.riffSizeDelta = 10; }), "truncated: the RIFF header"},
        {"RIFF size zero", with([](WavLayout& s) { s.riffSizeDelta = -long(4 + 24 + 8 + 100); }), "less than the header"},
        {"data chunk past the end", with([](WavLayout& s) { s.dataSizeDelta = 1000; }), "truncated: chunk 'data'"},
        {"no format", with([](WavLayout& s) { s.withFmt = false; }), "no 'fmt ' chunk"},
        {"no data", with([](WavLayout& s) { s.withData = false; }), "no 'data' chunk"},
        {"compressed", with([](WavLayout& s) { s.format = 2; }), "sample format 2 is not supported"},
        {"12-bit", with([](WavLayout& s) { s.bits = 12; }), "12-bit PCM is not supported"},
        {"64-bit float", with([](WavLayout& s) { s.format = 3, s.bits = 64; }), "64-bit float"},
        {"three channels", with([](WavLayout& s) { s.channels = 3; }), "3 channels are not supported"},
        {"rate zero", with([](WavLayout& s) { s.rate = 0; }), "sample rate 0 Hz"},
        {"wrong block size", with([](WavLayout& s) { s.blockAlign = 3; }), "block size 3"},
        {"partial frame", with([](WavLayout& s) { s.channels = 2, s.data.resize(98); }), "whole number"},
        {"empty", with([](WavLayout& s) { s.data.clear(); }), "empty"},
        {"ten minutes and more", tooLong, "seconds long"},
    };
    // A new buffer and message per case, so nothing left by one file can affect the next.
    for (const Case& c : cases) {
        PcmBuffer pcm;
        std::string err;
        EXPECT_FALSE(decodeWav(c.bytes.data(), c.bytes.size(), pcm, err)) << c.name;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.name << ": " << err;
    }
}

TEST(WavDecode, EveryTruncationIsRefused) {
    WavLayout s;
    for (int i = 0; i < 64; ++i) put16(s.data, unsigned(i));
    tag(s.before, "LIST");
    put32(s.before, 4);
    // Four bytes is an even size, so this chunk needs no padding. It gives the cuts one more chunk
    // header and body to fall inside.
    s.before.insert(s.before.end(), {'i', 'n', 'f', 'o'});
    const Bytes full = wav(s);
    // Stops before full.size(), since the complete file is valid and would decode.
    for (std::size_t n = 0; n < full.size(); ++n) {
        // Each prefix in a buffer of its own size, so that any over-read is caught.
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        PcmBuffer pcm;
        std::string err;
        EXPECT_FALSE(decodeWav(cut.data(), cut.size(), pcm, err)) << "prefix of " << n << " bytes";
    }
}

}  // namespace cb::test
