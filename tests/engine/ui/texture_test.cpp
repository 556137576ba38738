// PNG decoding for textures: rows top first; broken or oversized files and
// downloaded bytes past the limits are refused with the reason.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/engine/ui/ui_fixture.h"

namespace cb::test {
namespace {

// Reads a whole file by its path from the repository root. A file that cannot be opened gives an
// empty vector and no error, so callers assert that it is not empty. The stream buffer iterators
// pass every byte through, whitespace included.
std::vector<std::uint8_t> fileBytes(const std::string& rel) {
    std::ifstream in(repoPath(rel), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TextureTest : public UiTest {};

TEST_F(TextureTest, DecodesAPngIntoRgbaRowsTopFirst) {
    std::string err;
    auto t = Texture::load("sprites/tiny.png", err);
    ASSERT_TRUE(t) << err;
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 2);
    // Four bytes a pixel, row after row, 16 in all. The clear pixel keeps its 255s beside an alpha
    // of 0, so colours are not multiplied by alpha.
    const std::vector<std::uint8_t> want = {255, 0, 0, 255, 0, 255, 0, 255,  // red, green
                                            0, 0, 255, 255, 255, 255, 255, 0};  // blue, clear white
    EXPECT_EQ(t->pixels, want);
}

TEST_F(TextureTest, BrokenOrOversizedFilesAreRefusedWithTheReason) {
    struct Case {
        const char* path;
        const char* reason;
    };
    // The huge file has to be turned down by its stated size: 100000 x 100000 pixels of four bytes
    // would take 40 GB. The last path climbs out of the data directory and is refused for its
    // form.
    const Case cases[] = {
        {"sprites/truncated.png", "the image data is damaged or cut short"},
        {"sprites/huge.png", "the image is 100000 x 100000 pixels; the limit is 4096 x 4096"},
        {"sprites/not_an_image.png", "not a PNG or JPEG image"},
        {"sprites/missing.png", "the file does not exist"},
        {"../data/sprites/white.png", "not a plain relative path"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(Texture::load(c.path, err)) << c.path;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.path << ": " << err;
    }
}

TEST_F(TextureTest, JpegsDecodeToRgbaAndDamagedOnesAreRefused) {
    std::string err;
    auto red = Texture::load("sprites/red.jpg", err);
    ASSERT_TRUE(red) << err;
    EXPECT_EQ(red->width, 16);
    EXPECT_EQ(red->height, 8);
    // Has to hold before the loop, which reads up to three bytes past i.
    ASSERT_EQ(red->pixels.size(), 16u * 8u * 4u);
    // JPEG is lossy, so red and green only have to come close to 255 and 0. The format has no
    // alpha, so the decoder fills in exactly 255.
    for (std::size_t i = 0; i < red->pixels.size(); i += 4) {
        EXPECT_GT(red->pixels[i], 240) << i;
        EXPECT_LT(red->pixels[i + 1], 16) << i;
        EXPECT_EQ(red->pixels[i + 3], 255) << i;
    }
    struct Case {
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        // More Huffman codes than a table can hold, refused while reading the header.
        {"sprites/bad_huffman.jpg", "the JPEG header is damaged"},
        {"sprites/huge.jpg", "the image is 60000 x 60000 pixels; the limit is 4096 x 4096"},
        {"sprites/truncated.jpg", "the image data is damaged or cut short"},
    };
    // err still holds the previous case's text here, so the reason is found only if each failed
    // load writes its own.
    for (const Case& c : cases) {
        EXPECT_FALSE(Texture::load(c.path, err)) << c.path;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.path << ": " << err;
    }
}

TEST_F(TextureTest, AnEmptyPngDataChunkIsLegalAndDecodes) {
    std::string err;
    auto t = Texture::load("sprites/empty_idat.png", err);
    ASSERT_TRUE(t) << err;
    // PNG lets the image data be spread over several chunks, one of them empty. The decoder must
    // read on past it to get these two pixels.
    const std::vector<std::uint8_t> want = {10, 20, 30, 255, 200, 100, 50, 128};
    EXPECT_EQ(t->pixels, want);
}

TEST_F(TextureTest, DownloadedBytesDecodeWithinTheGivenLimits) {
    const auto bytes = fileBytes("tests/data/sprites/tiny.png");
    ASSERT_FALSE(bytes.empty());
    std::string err;
    EXPECT_TRUE(Texture::decode(bytes.data(), bytes.size(), err));
    // The first two limits are width and height: the image is 2 wide where 1 is allowed, while its
    // height fits.
    EXPECT_FALSE(Texture::decode(bytes.data(), bytes.size(), err, TextureLimits{1, 4096, 1u << 20}));
    EXPECT_NE(err.find("the image is 2 x 2 pixels; the limit is 1 x 4096"), std::string::npos) << err;
    // Width and height pass this time, so the refusal comes from the third limit, which counts
    // bytes.
    EXPECT_FALSE(Texture::decode(bytes.data(), bytes.size(), err, TextureLimits{4096, 4096, 10}));
    EXPECT_NE(err.find("bytes; the limit is 10"), std::string::npos) << err;
    // No data at all is an ordinary refusal with a reason, not a crash.
    EXPECT_FALSE(Texture::decode(nullptr, 0, err));
    EXPECT_NE(err.find("no bytes"), std::string::npos) << err;
    // Every cut of a good file fails cleanly or decodes, never reads past the end.
    for (const char* file : {"tests/data/sprites/tiny.png", "tests/data/sprites/red.jpg"}) {
        const auto whole = fileBytes(file);
        ASSERT_FALSE(whole.empty()) << file;
        // Tries every length from one byte to one short of the full file. The result is not
        // checked, as a cut near the end may still leave a complete picture; the loop only has to
        // get through.
        for (std::size_t n = 1; n < whole.size(); ++n) Texture::decode(whole.data(), n, err);
    }
}

}  // namespace

}  // namespace cb::test
