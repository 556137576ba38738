// Ogg Vorbis decoding: the fixture decodes to its length; truncated and
// damaged files give a clear error and never a read outside the bytes given.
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

Bytes readFile(const std::string& rel) {
    std::ifstream f(repoPath(rel), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), {});
}

// The Ogg page checksum, to build damaged files that still pass it.
std::uint32_t oggCrc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= std::uint32_t(i >= 22 && i < 26 ? 0 : p[i]) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}
std::size_t oggPageLength(const Bytes& d, std::size_t pos) {
    std::size_t len = 27 + d[pos + 26];
    for (std::size_t i = 0; i < d[pos + 26]; ++i) len += d[pos + 27 + i];
    return len;
}

}  // namespace

TEST(OggDecode, DecodesTheFixtureToItsLength) {
    const Bytes b = readFile("tests/data/audio/tone_half_second.ogg");
    ASSERT_FALSE(b.empty());
    PcmBuffer pcm;
    std::string err;
    ASSERT_TRUE(decodeOgg(b.data(), b.size(), pcm, err)) << err;
    EXPECT_EQ(pcm.sampleRate, 22050);
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.frames(), 11025u);
    // A 440 Hz sine at half scale: loud, and not clipped.
    int peak = 0;
    for (std::int16_t x : pcm.samples) peak = std::max(peak, std::abs(int(x)));
    EXPECT_GT(peak, 12000);
    EXPECT_LT(peak, 24000);
}

TEST(OggDecode, TruncatedAndDamagedFilesAreRefused) {
    const Bytes full = readFile("tests/data/audio/tone_half_second.ogg");
    ASSERT_FALSE(full.empty());
    for (std::size_t n = 0; n < full.size(); ++n) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        PcmBuffer pcm;
        std::string err;
        ASSERT_FALSE(decodeOgg(cut.data(), cut.size(), pcm, err)) << "prefix of " << n << " bytes";
    }
    // Any flipped bit is caught by the page checksums (or breaks the page structure).
    for (std::size_t i = 0; i < full.size(); ++i) {
        Bytes bad = full;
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
    const std::size_t page2 = oggPageLength(b, 0);
    ASSERT_EQ(std::memcmp(&b[page2], "OggS", 4), 0);
    const std::size_t packet = page2 + 27 + b[page2 + 26];
    ASSERT_EQ(b[packet], 3);  // the comment header
    const std::size_t vendorLength = packet + 7;
    b[vendorLength + 3] = 0x7f;
    const std::uint32_t crc = oggCrc(&b[page2], oggPageLength(b, page2));
    for (int i = 0; i < 4; ++i) b[page2 + 22 + i] = (crc >> (8 * i)) & 0xff;
    PcmBuffer pcm;
    std::string err;
    EXPECT_FALSE(decodeOgg(b.data(), b.size(), pcm, err));
    EXPECT_NE(err.find("comment header is damaged"), std::string::npos) << err;
}

}  // namespace cb::test
