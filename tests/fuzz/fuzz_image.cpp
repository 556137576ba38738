// The picture decoder (PNG and JPEG, from data or downloaded) on arbitrary
// bytes, through the public decoding entry point.
#include <cstdio>
#include <cstdlib>

#include "engine/ui/texture.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const cb::TextureLimits limits;
    auto t = cb::Texture::decode(data, size, error, limits);
    cb::fuzz::requireReason(t != nullptr, error, "a picture");
    if (t && (t->width < 1 || t->height < 1 || t->width > limits.maxWidth || t->height > limits.maxHeight ||
              t->pixels.size() != static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4)) {
        std::fprintf(stderr, "a picture decoded to %dx%d with %zu bytes\n", t->width, t->height, t->pixels.size());
        std::abort();
    }
    return 0;
}
