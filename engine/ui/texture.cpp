#include "engine/ui/texture.h"

#include "engine/core/log.h"
#include "engine/ui/data_file.h"
#include "engine/ui/image_codecs.h"

namespace cb {

std::uint64_t Texture::nextSerial() {
    static std::uint64_t n = 0;  // textures are made on the main thread only
    return ++n;
}

std::shared_ptr<Texture> Texture::decode(const std::uint8_t* bytes, std::size_t size, std::string& error,
                                         const TextureLimits& limits) {
    if (!bytes || size == 0) {
        error = "there are no bytes to decode";
        return nullptr;
    }
    if (size > limits.maxBytes) {
        error = cat("the image is ", size, " bytes; the limit is ", limits.maxBytes);
        return nullptr;
    }
    const ImageSizeLimits sizes{limits.maxWidth, limits.maxHeight};
    DecodedImage img;
    bool ok = false;
    if (looksLikePng(bytes, size)) ok = decodePng(bytes, size, sizes, img, error);
    else if (looksLikeJpeg(bytes, size)) ok = decodeJpeg(bytes, size, sizes, img, error);
    else error = "not a PNG or JPEG image";
    if (!ok) return nullptr;
    auto t = std::make_shared<Texture>();
    t->width = img.width;
    t->height = img.height;
    t->pixels = std::move(img.rgba);
    return t;
}

std::shared_ptr<Texture> Texture::load(const std::string& path, std::string& error, const TextureLimits& limits) {
    std::string bytes;
    if (!readDataFile(path, limits.maxBytes, bytes, error)) return nullptr;
    return decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error, limits);
}

}  // namespace cb
