// A generated clip whose description holds a number too large for a double
// is a data error naming the clip; it used to escape as an exception.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"

namespace cb::test {

TEST(AudioClipJsonTest, HugeNumberIsADataErrorNamingTheClip) {
    const std::string text = R"({"duration": 1e999, "tone": 440})";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    std::string err;
    EXPECT_EQ(decodeAudioClip("audio/loud.json", bytes, err), nullptr);
    EXPECT_NE(err.find("audio/loud.json: not valid JSON: number overflow"), std::string::npos) << err;
}

}  // namespace cb::test
