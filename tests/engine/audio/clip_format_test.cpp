// Clip decoding and synthesis: good files give the right samples and length,
// damaged ones a clear error and never a read outside the bytes given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_codecs.h"
#include "engine/audio/register_audio.h"
#include "engine/core/random.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks clip decoding from bytes to 16-bit samples, clip synthesis from JSON descriptors, and
// clip loading by path or through a scene. The byte helpers feed wav(), which lays out a WAV file
// from a WavLayout, so a test can change one field and hand the result to decodeWav. The Ogg tests
// start from a fixture on disk and cut or alter a copy of it. A refused input has to return false
// and, in most tests, leave a message containing the expected words.
void put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
// Lowest byte first, the order RIFF uses for its numbers: 16 is written as 10 00 00 00 in hex.
void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xff);
}
// Copies exactly four characters and no terminator, so t must hold at least four. Short names need
// their padding space, as in 'fmt '.
void tag(Bytes& b, const char* t) { b.insert(b.end(), t, t + 4); }

// The defaults describe a mono 16-bit PCM file with no samples yet, so a test sets just what it
// wants different. The two deltas are added to the true sizes, which makes a header disagree with
// the bytes that follow it without moving any of them.
struct WavLayout {
    unsigned format = 1, channels = 1, rate = 22050, bits = 16;
    int blockAlign = -1;  // -1: the right one
    Bytes data;
    bool withFmt = true, withData = true;
    Bytes before;         // extra chunks ahead of the data chunk
    long dataSizeDelta = 0;
    long riffSizeDelta = 0;
};

// The body is built first because the RIFF header must state its length, counting everything after
// the size field. With 100 data bytes that is 4 for WAVE, 24 for the format chunk and 8 + 100 for
// the data chunk, 136 in all.
Bytes wav(const WavLayout& s) {
    Bytes body;
    tag(body, "WAVE");
    if (s.withFmt) {
        tag(body, "fmt ");
        put32(body, 16);
        put16(body, s.format);
        put16(body, s.channels);
        put32(body, s.rate);
        // Bytes per second here and bytes per frame below: 44100 Hz stereo at 16 bits gives 176400
        // and 4.
        put32(body, s.rate * s.channels * s.bits / 8);
        put16(body, s.blockAlign >= 0 ? unsigned(s.blockAlign) : s.channels * s.bits / 8);
        put16(body, s.bits);
    }
    // Inserted as raw bytes, so the caller writes the tag, size and padding of these chunks
    // itself.
    body.insert(body.end(), s.before.begin(), s.before.end());
    if (s.withData) {
        tag(body, "data");
        // The sum is done in signed long so that a negative delta can shrink the size; the RIFF
        // size below works the same way.
        put32(body, static_cast<std::uint32_t>(long(s.data.size()) + s.dataSizeDelta));
        body.insert(body.end(), s.data.begin(), s.data.end());
    }
    Bytes out;
    tag(out, "RIFF");
    put32(out, static_cast<std::uint32_t>(long(body.size()) + s.riffSizeDelta));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A file that cannot be opened yields an empty vector, not an error, so callers assert that the
// result is not empty before using it.
Bytes readFile(const std::string& rel) {
    std::ifstream f(repoPath(rel), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), {});
}

// The Ogg page checksum, to build damaged files that still pass it.
std::uint32_t oggCrc(const std::uint8_t* p, std::size_t n) {
    // Starts from zero and has no final inversion, unlike the CRC-32 used by zip.
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Bytes 22 to 25 of a page hold the checksum itself and count as zero, so p must point at
        // the start of a page. The old value there has no effect on the result.
        crc ^= std::uint32_t(i >= 22 && i < 26 ? 0 : p[i]) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}
// A page is a 27-byte header, a table of segment sizes whose length is in byte 26, and the
// segments. Two segments of 255 and 10 bytes give 27 + 2 + 265 = 294. The header and the table at
// pos must lie wholly inside d.
std::size_t oggPageLength(const Bytes& d, std::size_t pos) {
    std::size_t len = 27 + d[pos + 26];
    for (std::size_t i = 0; i < d[pos + 26]; ++i) len += d[pos + 27 + i];
    return len;
}

}  // namespace

// Each case repeats one encoded sample 100 times: the frame count shows that the sample width was
// understood, the first sample that the value was converted correctly.
TEST(WavDecode, SampleFormatsConvertToSixteenBits) {
    struct Case {
        const char* name;
        unsigned format, bits;
        Bytes sample;
        std::int16_t expected;
    };
    const float half = 0.5f, big = 2.0f, nan = std::nanf("");
    auto floatBytes = [](float f) {
        Bytes b(4);
        std::memcpy(b.data(), &f, 4);
        return b;
    };
    // 8-bit samples are centred on 128, so 0xff is 127 steps up and becomes 127 * 256 = 32512. The
    // 24-bit bytes 99 34 12 read as 0x123499, and dropping the lowest byte leaves 0x1234. A float
    // of 2.0 does not fit in 16 bits and has to stop at 32767 instead of wrapping.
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
        for (int i = 0; i < 100; ++i) s.data.insert(s.data.end(), c.sample.begin(), c.sample.end());
        const Bytes b = wav(s);
        PcmBuffer pcm;
        std::string err;
        // Has to be an ASSERT, because the checks below read samples[0], which needs a decoded
        // buffer.
        ASSERT_TRUE(decodeWav(b.data(), b.size(), pcm, err)) << c.name << ": " << err;
        EXPECT_EQ(pcm.frames(), 100u) << c.name;
        EXPECT_EQ(pcm.samples[0], c.expected) << c.name;
    }
}

TEST(WavDecode, StereoOddChunksAndTheRoundTripThroughTheWriter) {
    WavLayout s;
    s.channels = 2;
    s.rate = 44100;
    // One second of frames with a ramp on the left and silence on the right, so swapped channels
    // would show. The mask keeps the ramp within 0 to 32767; it starts again from 0 at frame
    // 32768.
    for (int i = 0; i < 44100; ++i) {
        put16(s.data, unsigned(i & 0x7fff));
        put16(s.data, 0);
    }
    // An odd-sized chunk before the data is padded to an even length.
    tag(s.before, "LIST");
    // The size says 3 although four bytes follow. A reader that skipped just 3 would take the pad
    // byte for the start of the next tag and lose the data chunk.
    put32(s.before, 3);
    s.before.insert(s.before.end(), {'a', 'b', 'c', 0});
    const Bytes b = wav(s);
    PcmBuffer pcm;
    std::string err;
    ASSERT_TRUE(decodeWav(b.data(), b.size(), pcm, err)) << err;
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.frames(), 44100u);
    EXPECT_EQ(AudioClip(pcm).length(), 1.0f);
    // Samples are interleaved, so index 2000 is the left sample of frame 1000, where the ramp has
    // reached 1000.
    EXPECT_EQ(pcm.samples[2 * 1000], 1000);

    // Both formats hold 16-bit samples, so writing and reading again must give back identical
    // values, not merely close ones.
    const Bytes again = encodeWav(pcm);
    PcmBuffer back;
    ASSERT_TRUE(decodeWav(again.data(), again.size(), back, err)) << err;
    EXPECT_EQ(back.samples, pcm.samples);
    EXPECT_EQ(back.sampleRate, 44100);
}

TEST(WavDecode, DamagedFilesSayWhatIsWrong) {
    Bytes frames;
    for (int i = 0; i < 50; ++i) put16(frames, 0);
    // Applies one change to an otherwise valid file of 50 mono frames, so the error can be put
    // down to that change. The parameter is auto because each lambda has its own type.
    auto with = [&](auto change) {
        WavLayout s;
        s.data = frames;
        change(s);
        return wav(s);
    };
    Bytes notRiff = with([](WavLayout&) {});
    std::memcpy(notRiff.data(), "RIFX", 4);
    Bytes tooLong;
    {
        WavLayout s;
        s.rate = 1000;
        // 600001 frames at 1000 Hz last 600.001 seconds, just over ten minutes. The low rate keeps
        // the file to about 1.2 MB.
        s.data.assign(2 * 600001, 0);
        tooLong = wav(s);
    }
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    };
    // The RIFF delta of 10 declares 146 bytes where 136 follow, and the delta of -136 brings the
    // size to exactly zero. For the partial frame, 98 bytes at 4 bytes per stereo frame make 24.5
    // frames.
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
    for (const Case& c : cases) {
        PcmBuffer pcm;
        std::string err;
        EXPECT_FALSE(decodeWav(c.bytes.data(), c.bytes.size(), pcm, err)) << c.name;
        // Looks for a fragment, so the rest of the wording may change without breaking the test.
        EXPECT_NE(err.find(c.error), std::string::npos) << c.name << ": " << err;
    }
}

TEST(WavDecode, EveryTruncationIsRefused) {
    WavLayout s;
    for (int i = 0; i < 64; ++i) put16(s.data, unsigned(i));
    tag(s.before, "LIST");
    put32(s.before, 4);
    s.before.insert(s.before.end(), {'i', 'n', 'f', 'o'});
    const Bytes full = wav(s);
    // The full file is 184 bytes and its RIFF size stays at 176 in each prefix, so each cut
    // contradicts the header. The loop starts at 0, which also covers an empty buffer whose data()
    // may be null.
    for (std::size_t n = 0; n < full.size(); ++n) {
        // Each prefix in a buffer of its own size, so that any over-read is caught.
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        PcmBuffer pcm;
        std::string err;
        EXPECT_FALSE(decodeWav(cut.data(), cut.size(), pcm, err)) << "prefix of " << n << " bytes";
    }
}

TEST(OggDecode, DecodesTheFixtureToItsLength) {
    const Bytes b = readFile("tests/data/audio/tone_half_second.ogg");
    ASSERT_FALSE(b.empty());
    PcmBuffer pcm;
    std::string err;
    ASSERT_TRUE(decodeOgg(b.data(), b.size(), pcm, err)) << err;
    EXPECT_EQ(pcm.sampleRate, 22050);
    EXPECT_EQ(pcm.channels, 1);
    // Half a second at 22050 Hz is 11025 frames.
    EXPECT_EQ(pcm.frames(), 11025u);
    // A 440 Hz sine at half scale: loud, and not clipped.
    int peak = 0;
    for (std::int16_t x : pcm.samples) peak = std::max(peak, std::abs(int(x)));
    // Vorbis is lossy, so the peak is held to a range around half scale, 16384, and not to an
    // exact value.
    EXPECT_GT(peak, 12000);
    EXPECT_LT(peak, 24000);
}

TEST(OggDecode, TruncatedAndDamagedFilesAreRefused) {
    const Bytes full = readFile("tests/data/audio/tone_half_second.ogg");
    ASSERT_FALSE(full.empty());
    // Some cuts fall exactly between two pages and leave nothing but whole pages with good
    // checksums. These must be refused too, so checksums alone are not enough to pass.
    for (std::size_t n = 0; n < full.size(); ++n) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        PcmBuffer pcm;
        std::string err;
        ASSERT_FALSE(decodeOgg(cut.data(), cut.size(), pcm, err)) << "prefix of " << n << " bytes";
    }
    // Any flipped bit is caught by the page checksums (or breaks the page structure).
    for (std::size_t i = 0; i < full.size(); ++i) {
        Bytes bad = full;
        // Flips one bit per byte and moves through the bit positions: bit 0 in byte 0, bit 7 in
        // byte 7, bit 0 again in byte 8.
        bad[i] ^= std::uint8_t(1u << (i % 8));
        PcmBuffer pcm;
        std::string err;
        ASSERT_FALSE(decodeOgg(bad.data(), bad.size(), pcm, err)) << "bit flipped in byte " << i;
        ASSERT_FALSE(err.empty());
    }
}

TEST(OggDecode, CommentLengthsPastTheirPacketAreRefusedEvenWithAValidChecksum) {
    // The decoder library would write out of bounds on such a header.
    Bytes b = readFile("tests/data/audio/tone_half_second.ogg");
    ASSERT_FALSE(b.empty());
    // The first page carries the identification header, so the comment header is expected at the
    // start of the second. The two asserts below stop the test if the fixture is laid out
    // differently, before any byte is changed.
    const std::size_t page2 = oggPageLength(b, 0);
    ASSERT_EQ(std::memcmp(&b[page2], "OggS", 4), 0);
    const std::size_t packet = page2 + 27 + b[page2 + 26];
    ASSERT_EQ(b[packet], 3);  // the comment header
    // The vendor length follows the packet type byte and the six letters of 'vorbis'.
    const std::size_t vendorLength = packet + 7;
    // This is the top byte of a little-endian 32-bit length, which becomes at least 0x7f000000,
    // about 2 billion bytes, far past the end of the packet.
    b[vendorLength + 3] = 0x7f;
    // Computed after the change, so the page checksum matches again and the decoder gets as far as
    // the comment header. The segment table is untouched, so the page length is still right.
    const std::uint32_t crc = oggCrc(&b[page2], oggPageLength(b, page2));
    for (int i = 0; i < 4; ++i) b[page2 + 22 + i] = (crc >> (8 * i)) & 0xff;
    PcmBuffer pcm;
    std::string err;
    EXPECT_FALSE(decodeOgg(b.data(), b.size(), pcm, err));
    EXPECT_NE(err.find("comment header is damaged"), std::string::npos) << err;
}

TEST(ClipSynth, DescriptorsMakeSoundsOfTheirLength) {
    struct Case {
        const char* json;
        int rate;
        std::size_t frames;
    };
    // Frames are seconds times rate, with 24000 Hz when no rate is given: 0.3 * 24000 = 7200. The
    // chirp comes to 0.25 * 22050 = 5512.5 and is rounded up to 5513.
    const Case cases[] = {
        {R"({"generate": "tone", "frequency": 880, "seconds": 0.3})", 24000, 7200},
        {R"({"generate": "tone", "frequency": 440, "seconds": 1, "wave": "square", "sampleRate": 8000})", 8000, 8000},
        {R"({"generate": "chirp", "from": 400, "to": 1200, "seconds": 0.25, "wave": "saw", "sampleRate": 22050})", 22050, 5513},
        {R"({"generate": "noise", "seconds": 0.2, "cutoff": 1500, "seed": 3, "decay": 0.05})", 24000, 4800},
        {R"({"generate": "silence", "seconds": 2})", 24000, 48000},
        // 4 beats at 120 a minute, twice: 4 seconds.
        {R"({"generate": "melody", "tempo": 120, "notes": ["C5:1", "R:0.5", "G#4:0.5", "Eb5:2"], "repeat": 2})", 24000,
         96000},
    };
    for (const Case& c : cases) {
        PcmBuffer pcm;
        std::string err;
        ASSERT_TRUE(synthesiseClip(nlohmann::json::parse(c.json), pcm, err)) << c.json << ": " << err;
        EXPECT_EQ(pcm.sampleRate, c.rate) << c.json;
        EXPECT_EQ(pcm.frames(), c.frames) << c.json;
        int peak = 0;
        for (std::int16_t x : pcm.samples) peak = std::max(peak, std::abs(int(x)));
        EXPECT_LE(peak, 16384) << c.json << ": louder than the default volume of 0.5";
    }
}

TEST(ClipSynth, NotesHaveTheirPitchAndNoiseIsRepeatable) {
    auto crossings = [](const char* note) {
        PcmBuffer pcm;
        std::string err;
        // Two beats at 120 a minute: one second.
        const auto d = nlohmann::json{{"generate", "melody"}, {"tempo", 120}, {"notes", {std::string(note) + ":2"}}};
        EXPECT_TRUE(synthesiseClip(d, pcm, err)) << err;
        int n = 0;
        // A sine changes sign twice per cycle, so over one second the count is twice the pitch:
        // 880 for A4 at 440 Hz. Zero counts as positive, so a sample of exactly zero does not add
        // a crossing of its own.
        for (std::size_t i = 1; i < pcm.samples.size(); ++i)
            if ((pcm.samples[i - 1] < 0) != (pcm.samples[i] < 0)) ++n;
        return n;
    };
    EXPECT_NEAR(crossings("A4"), 880, 3);
    EXPECT_NEAR(crossings("A5"), 1760, 3);
    EXPECT_NEAR(crossings("C4"), 2 * 261.63, 3);

    auto noise = [](int seed) {
        PcmBuffer pcm;
        std::string err;
        EXPECT_TRUE(synthesiseClip({{"generate", "noise"}, {"seconds", 0.1}, {"seed", seed}}, pcm, err));
        return pcm.samples;
    };
    // Equal seeds must give identical samples in separate calls, so the generator may not carry
    // state over from an earlier clip.
    EXPECT_EQ(noise(4), noise(4));
    EXPECT_NE(noise(4), noise(5));
}

TEST(ClipSynth, BadDescriptorsNameTheKey) {
    struct Case {
        const char* json;
        const char* error;
    };
    // 12000 is half the default rate of 24000 Hz. C8 is about 4186 Hz, above the 4000 that a rate
    // of 8000 can carry. In the last case 64 beats at 20 a minute last 192 seconds, and ten
    // repeats make 1920.
    const Case cases[] = {
        {R"([1, 2])", "JSON object"},
        {R"({"generate": "speech", "seconds": 1})", "'generate': expected tone"},
        {R"({"seconds": 1})", "'generate'"},
        {R"({"generate": "tone", "seconds": 1})", "'frequency': missing"},
        {R"({"generate": "tone", "frequency": 13000, "seconds": 1})", "'frequency': expected a number from 20 to 12000"},
        {R"({"generate": "tone", "frequency": "high", "seconds": 1})", "'frequency'"},
        {R"({"generate": "tone", "frequency": 440, "seconds": -1})", "'seconds'"},
        {R"({"generate": "tone", "frequency": 440, "seconds": 700})", "'seconds'"},
        {R"({"generate": "tone", "frequency": 440, "seconds": 1, "frequncy": 3})", "unknown key 'frequncy'"},
        {R"({"generate": "tone", "frequency": 440, "seconds": 1, "wave": "sqare"})", "'wave'"},
        {R"({"generate": "noise", "seconds": 1, "sampleRate": 4000})", "'sampleRate'"},
        {R"({"generate": "noise", "seconds": 1, "seed": 1.5})", "'seed'"},
        {R"({"generate": "melody", "tempo": 120, "notes": []})", "'notes'"},
        {R"({"generate": "melody", "tempo": 120, "notes": ["H4:1"]})", "'notes'[0]: 'H4'"},
        {R"({"generate": "melody", "tempo": 120, "notes": ["C4:1", "C5"]})", "'notes'[1]"},
        {R"({"generate": "melody", "tempo": 120, "notes": ["C4:0"]})", "'notes'[0]"},
        {R"({"generate": "melody", "tempo": 120, "notes": [3]})", "'notes'[0]: expected a string"},
        {R"({"generate": "melody", "tempo": 120, "notes": ["C8:1"], "sampleRate": 8000})", "too high"},
        {R"({"generate": "melody", "tempo": 20, "notes": ["C4:64"], "repeat": 10})", "more than the 600"},
    };
    for (const Case& c : cases) {
        PcmBuffer pcm;
        std::string err;
        EXPECT_FALSE(synthesiseClip(nlohmann::json::parse(c.json), pcm, err)) << c.json;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.json << " said: " << err;
    }
}

// Adds the audio components to the engine fixture; the scene test below needs them for its
// AudioSource.
class ClipLoaderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerAudioComponents();
    }
};

TEST_F(ClipLoaderTest, LoadsByPathInsideTheDataFolderOnly) {
    std::string err;
    auto ogg = loadAudioClip("audio/tone_half_second.ogg", err);
    ASSERT_TRUE(ogg) << err;
    EXPECT_FLOAT_EQ(ogg->length(), 0.5f);
    auto gen = loadAudioClip("audio/tick_0_25s.json", err);
    ASSERT_TRUE(gen) << err;
    EXPECT_FLOAT_EQ(gen->length(), 0.25f);

    struct Case {
        const char* path;
        const char* error;
    };
    // The first path climbs out and comes back into a folder named data, and is still refused. The
    // last one is found but fails in the decoder, so the decoder's message must reach the caller.
    const Case cases[] = {
        {"../data/audio/x.wav", "inside the data folder"},
        {"/etc/hostname", "inside the data folder"},
        {"audio/missing.wav", "no such file"},
        {"audio/broken_truncated.wav", "truncated: chunk 'data'"},
    };
    for (const Case& c : cases) {
        // Cleared so that a message from the previous case cannot satisfy the search.
        err.clear();
        EXPECT_FALSE(loadAudioClip(c.path, err)) << c.path;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.path << ": " << err;
    }
    // The format is chosen from the extension of the name; the bytes are passed in directly, so no
    // such file has to exist.
    EXPECT_FALSE(decodeAudioClip("x.mp3", Bytes{1, 2, 3}, err));
    EXPECT_NE(err.find("unknown clip format '.mp3'"), std::string::npos) << err;
    const std::string text = "{\"generate\": ";
    EXPECT_FALSE(decodeAudioClip("x.json", Bytes(text.begin(), text.end()), err));
    EXPECT_NE(err.find("not valid JSON"), std::string::npos) << err;
}

TEST_F(ClipLoaderTest, ABrokenClipStopsTheSceneLoadNamingObjectFieldAndCause) {
    const auto doc = nlohmann::json::parse(R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "clip": "audio/broken_truncated.wav"}]}]})");
    std::string err;
    // The scene comes from memory, yet the error is expected to name a scene file that matches the
    // name passed here.
    EXPECT_EQ(engine().loadSceneFromJson(doc, "audio_broken", LoadSceneMode::Single, err), nullptr);
    for (const char* part : {"scenes/audio_broken.json", "'Radio'", "field 'clip'", "audio/broken_truncated.wav",
                             "truncated"})
        EXPECT_NE(err.find(part), std::string::npos) << part << " missing from: " << err;
}

// The largest double is about 1.8e308, so the JSON library throws on 1e999 while parsing. The raw
// text goes through decodeAudioClip, which does the parsing itself and has to turn that exception
// into an ordinary error.
TEST(ClipSynth, ANumberTooLargeForADoubleIsRefusedNotThrown) {
    const std::string text = R"({"generate": "tone", "frequency": 1e999, "seconds": 0.3})";
    std::string err;
    EXPECT_FALSE(decodeAudioClip("big.json", std::vector<std::uint8_t>(text.begin(), text.end()), err));
    EXPECT_NE(err.find("not valid JSON"), std::string::npos) << err;
}

}  // namespace cb::test
