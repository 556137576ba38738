#pragma once
// PNG through libpng and JPEG through libjpeg-turbo: both maintained and
// continuously fuzzed, which matters because pictures also come from the
// network. Each reads the header first and refuses sizes beyond the limits
// before a single pixel row is allocated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cb {

struct ImageSizeLimits {
    int maxWidth;
    int maxHeight;
};

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
};

bool looksLikePng(const std::uint8_t* bytes, std::size_t size);
bool looksLikeJpeg(const std::uint8_t* bytes, std::size_t size);

// False with `error` saying what was wrong; `out` is left empty then.
bool decodePng(const std::uint8_t* bytes, std::size_t size, const ImageSizeLimits& limits, DecodedImage& out,
               std::string& error);
bool decodeJpeg(const std::uint8_t* bytes, std::size_t size, const ImageSizeLimits& limits, DecodedImage& out,
                std::string& error);

}  // namespace cb
