#pragma once
// A decoded picture: PNG or JPEG from data/ or from downloaded bytes. Decoding
// is bounded (file size, width, height) so a hostile or broken file gives an
// error instead of a huge allocation or a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"

namespace cb {

struct TextureLimits {
    int maxWidth = 4096;
    int maxHeight = 4096;
    std::size_t maxBytes = 16u << 20;  // of the encoded file
};

class Texture : public Asset {
public:
    static constexpr const char* kAssetKind = "texture";

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, 8 bits each, top row first
    // Unique per texture made in this run, so a GPU copy keyed by it can never
    // be mistaken for a later texture at the same address.
    const std::uint64_t serial = nextSerial();

    // Null with `error` saying what was wrong with the bytes.
    static std::shared_ptr<Texture> decode(const std::uint8_t* bytes, std::size_t size, std::string& error,
                                           const TextureLimits& limits = {});
    // `path` is relative to the data folder.
    static std::shared_ptr<Texture> load(const std::string& path, std::string& error,
                                         const TextureLimits& limits = {});

private:
    static std::uint64_t nextSerial();
};

}  // namespace cb
