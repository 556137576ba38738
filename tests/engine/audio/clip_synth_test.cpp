// Clip synthesis from descriptors: lengths, pitch, repeatable noise, and
// errors that name the bad key.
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

// Runs synthesiseClip on JSON descriptors and checks the PCM it returns, or the message when it
// refuses one. Accepted descriptors are checked for sample rate, frame count and peak level; pitch
// is measured by counting sign changes, and noise by comparing whole sample buffers. Refused
// descriptors are matched against a fragment of the error. The tests share no state: each call
// fills a new PcmBuffer.
TEST(ClipSynth, DescriptorsMakeSoundsOfTheirLength) {
    struct Case {
        const char* json;
        int rate;
        std::size_t frames;
    };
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
    // The rate is compared as well as the frame count, because the first, fourth, fifth and sixth
    // cases leave it out and rely on the default of 24000.
    for (const Case& c : cases) {
        PcmBuffer pcm;
        std::string err;
        ASSERT_TRUE(synthesiseClip(nlohmann::json::parse(c.json), pcm, err)) << c.json << ": " << err;
        EXPECT_EQ(pcm.sampleRate, c.rate) << c.json;
        EXPECT_EQ(pcm.frames(), c.frames) << c.json;
        int peak = 0;
        for (std::int16_t x : pcm.samples) peak = std::max(peak, std::abs(int(x)));
        // Half of 32768 is 16384. This is an upper bound only, so the silent clip passes with a
        // peak of 0.
        EXPECT_LE(peak, 16384) << c.json << ": louder than the default volume of 0.5";
    }
}

TEST(ClipSynth, NotesHaveTheirPitchAndNoiseIsRepeatable) {
    // Returns the number of sign changes in one second of the note, which for a sine is twice its
    // frequency. C4 at 261.63 Hz should give about 523.
    auto crossings = [](const char* note) {
        PcmBuffer pcm;
        std::string err;
        // Two beats at 120 a minute: one second.
        const auto d = nlohmann::json{{"generate", "melody"}, {"tempo", 120}, {"notes", {std::string(note) + ":2"}}};
        EXPECT_TRUE(synthesiseClip(d, pcm, err)) << err;
        int n = 0;
        for (std::size_t i = 1; i < pcm.samples.size(); ++i)
            if ((pcm.samples[i - 1] < 0) != (pcm.samples[i] < 0)) ++n;
        return n;
    };
    // The margin of 3 crossings allows for what happens at the ends of the note, yet is far
    // smaller than the step to a neighbouring semitone, about 52 crossings at A4.
    EXPECT_NEAR(crossings("A4"), 880, 3);
    EXPECT_NEAR(crossings("A5"), 1760, 3);
    EXPECT_NEAR(crossings("C4"), 2 * 261.63, 3);

    auto noise = [](int seed) {
        PcmBuffer pcm;
        std::string err;
        EXPECT_TRUE(synthesiseClip({{"generate", "noise"}, {"seconds", 0.1}, {"seed", seed}}, pcm, err));
        return pcm.samples;
    };
    EXPECT_EQ(noise(4), noise(4));
    // Guards against a seed that is accepted but has no effect on the samples.
    EXPECT_NE(noise(4), noise(5));
}

TEST(ClipSynth, BadDescriptorsNameTheKey) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The misspelt 'frequncy' and 'sqare' are deliberate: an unknown key or value must be
    // reported, not ignored. Positions in 'notes' count from 0, so the bad second note is reported
    // as [1].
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
        // The parse happens outside the function under test and throws on malformed text, so the
        // table must hold valid JSON with unsuitable content.
        EXPECT_FALSE(synthesiseClip(nlohmann::json::parse(c.json), pcm, err)) << c.json;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.json << " said: " << err;
    }
}

}  // namespace cb::test
