// Clip loading by path: only inside the data folder, and a broken clip stops
// the scene load naming object, field and cause.
#include <gtest/gtest.h>

#include <string_view>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/audio/audio_codecs.h"
#include "engine/audio/register_audio.h"
#include "engine/core/random.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

using Bytes = std::vector<std::uint8_t>;

// Adds the audio component types to the engine fixture, so that scene data can name an
// AudioSource.
class ClipLoaderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerAudioComponents();
    }
};

// Covers a recorded file and a generated clip described in JSON, then the ways a path can fail. A
// path that is absolute or climbs out with ".." gets a different error from a file that is absent.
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
    const Case cases[] = {
        {"../data/audio/x.wav", "inside the data folder"},
        {"/etc/hostname", "inside the data folder"},
        {"audio/missing.wav", "no such file"},
        {"audio/broken_truncated.wav", "truncated: chunk 'data'"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a message left by the case before cannot satisfy the search.
        err.clear();
        EXPECT_FALSE(loadAudioClip(c.path, err)) << c.path;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.path << ": " << err;
    }
    // The decoder is chosen by the extension of the name, so the three bytes are never the reason
    // for this failure.
    EXPECT_FALSE(decodeAudioClip("x.mp3", Bytes{1, 2, 3}, err));
    EXPECT_NE(err.find("unknown clip format '.mp3'"), std::string::npos) << err;
    const std::string text = "{\"generate\": ";
    EXPECT_FALSE(decodeAudioClip("x.json", Bytes(text.begin(), text.end()), err));
    EXPECT_NE(err.find("not valid JSON"), std::string::npos) << err;
}

// A spoken clip is a JSON description that holds the text and the path of its recording. The
// length comes from that recording, 0.5 s here, and not from the text.
TEST_F(ClipLoaderTest, SpokenClipsAreTheirRecordingAndNameWhatIsMissing) {
    const auto asBytes = [](std::string_view text) { return Bytes(text.begin(), text.end()); };
    std::string err;
    auto spoken = decodeAudioClip("x.json", asBytes(R"({"speech": "Half a second", "file": "audio/tone_half_second.wav"})"), err);
    ASSERT_TRUE(spoken) << err;
    EXPECT_FLOAT_EQ(spoken->length(), 0.5f);
    struct Case {
        const char* json;
        const char* error;
    };
    // The failures are a recording that has not been made, a path that leaves the folder, a format
    // other than WAV, a missing "file" entry and a damaged recording. The last error names the
    // recording rather than the JSON that refers to it.
    const Case cases[] = {
        {R"({"speech": "Turn left", "file": "audio/spoken/none.wav"})", "building the project makes it with espeak-ng"},
        {R"({"speech": "Turn left", "file": "../x.wav"})", "not a plain relative path"},
        {R"({"speech": "Turn left", "file": "audio/tone_half_second.ogg"})", "to a .wav file"},
        {R"({"speech": "Turn left"})", "a spoken clip is"},
        {R"({"speech": "Broken", "file": "audio/broken_truncated.wav"})", "'audio/broken_truncated.wav': truncated"},
    };
    for (const Case& c : cases) {
        err.clear();
        EXPECT_FALSE(decodeAudioClip("x.json", asBytes(c.json), err)) << c.json;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.json << ": " << err;
    }
}

TEST_F(ClipLoaderTest, ABrokenClipStopsTheSceneLoadNamingObjectFieldAndCause) {
    const auto doc = nlohmann::json::parse(R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "clip": "audio/broken_truncated.wav"}]}]})");
    std::string err;
    EXPECT_EQ(engine().loadSceneFromJson(doc, "audio_broken", LoadSceneMode::Single, err), nullptr);
    // One message has to carry the whole trail, from the scene through object and field to the
    // clip and its cause, so each part is looked for separately.
    for (const char* part : {"scenes/audio_broken.json", "'Radio'", "field 'clip'", "audio/broken_truncated.wav",
                             "truncated"})
        EXPECT_NE(err.find(part), std::string::npos) << part << " missing from: " << err;
}

}  // namespace cb::test
