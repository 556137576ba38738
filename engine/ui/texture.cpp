#include "engine/ui/texture.h"

#include <climits>
#include <cstring>

#include "engine/core/log.h"
#include "engine/ui/data_file.h"

// stb_image is compiled here and only for the two formats the game ships and
// downloads; every other decoder stays out of reach of downloaded bytes.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 65536
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#ifdef __clang__
// Its decoders let sums and bit shifts of damaged data overflow, by design; the
// sanitizers still check it for everything else.
#pragma clang attribute push(__attribute__((no_sanitize("signed-integer-overflow", "shift"))), apply_to = function)
#endif
#include <stb/stb_image.h>
#ifdef __clang__
#pragma clang attribute pop
#endif
#pragma GCC diagnostic pop

namespace cb {
namespace {

// stb refuses huge pictures in the header already; for PNG the size is easy to
// read back, so the message can say how big the file claims to be.
bool pngSize(const std::uint8_t* b, std::size_t n, std::uint32_t& w, std::uint32_t& h) {
    static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n < 24 || std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    auto be32 = [](const std::uint8_t* p) {
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    };
    w = be32(b + 16);
    h = be32(b + 20);
    return true;
}

// This stb_image builds a JPEG Huffman table before checking that its code
// counts fit the 256 symbols it has room for (and reads a table even past the
// end of its segment), so one that claims more writes past the table. Every
// table stb could read starts after a 0xFF 0xC4 marker; all are checked as
// stb would read them, and false means one does not fit.
bool jpegTablesFit(const std::uint8_t* b, std::size_t n) {
    for (std::size_t i = 0; i + 4 <= n; ++i) {
        if (b[i] != 0xFF || b[i + 1] != 0xC4) continue;
        long left = (static_cast<long>(b[i + 2]) << 8 | b[i + 3]) - 2;
        for (std::size_t p = i + 4; left > 0 && p < n;) {
            std::size_t symbols = 0;  // stb reads zeros past the end
            for (std::size_t k = p + 1; k <= p + 16 && k < n; ++k) symbols += b[k];
            if (symbols > 256) return false;
            p += 17 + symbols;
            left -= static_cast<long>(17 + symbols);
        }
    }
    return true;
}

// A scan decoded with a Huffman table that no DHT before it defined reads
// past the end of the (never filled) table. Walks the markers (and the coded
// data between them) and says false when a scan names such a table.
bool jpegScansHaveTables(const std::uint8_t* b, std::size_t n) {
    bool defined[2][4] = {};
    bool progressive = false;
    for (std::size_t i = 0; i + 4 <= n;) {
        const std::uint8_t m = b[i + 1];
        if (b[i] != 0xFF || m == 0xFF) {
            ++i;
            continue;
        }
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {
            i += 2;
            continue;
        }
        if (m == 0xD9) break;
        const std::size_t len = static_cast<std::size_t>(b[i + 2]) << 8 | b[i + 3];
        if (m == 0xC2) progressive = true;
        if (m == 0xC4) {
            long left = static_cast<long>(len) - 2;
            for (std::size_t p = i + 4; left > 0 && p < n;) {
                if ((b[p] >> 4) <= 1 && (b[p] & 15) <= 3) defined[b[p] >> 4][b[p] & 15] = true;
                std::size_t symbols = 0;
                for (std::size_t k = p + 1; k <= p + 16 && k < n; ++k) symbols += b[k];
                p += 17 + symbols;
                left -= static_cast<long>(17 + symbols);
            }
        }
        if (m == 0xDA && i + 5 <= n) {
            const std::size_t count = b[i + 4];
            const std::size_t tail = i + 5 + 2 * count;  // Ss, Se, Ah/Al
            for (std::size_t k = 0; tail + 2 < n && k < count; ++k) {
                const int dc = b[i + 6 + 2 * k] >> 4, ac = b[i + 6 + 2 * k] & 15;
                if (dc > 3 || ac > 3) continue;  // stb refuses these itself
                const bool first = b[tail] == 0, refining = (b[tail + 2] >> 4) != 0;
                const bool needDc = progressive ? first && !refining : true;
                const bool needAc = progressive ? !first : true;
                if ((needDc && !defined[0][dc]) || (needAc && !defined[1][ac])) return false;
            }
        }
        i += 2 + len;
    }
    return true;
}

// And it copies an empty first IDAT chunk from a null buffer.
bool pngFirstDataEmpty(const std::uint8_t* b, std::size_t n) {
    for (std::size_t i = 8; i + 8 <= n;) {
        const std::uint32_t len = std::uint32_t(b[i]) << 24 | std::uint32_t(b[i + 1]) << 16 | std::uint32_t(b[i + 2]) << 8 | b[i + 3];
        if (std::memcmp(b + i + 4, "IDAT", 4) == 0) return len == 0;
        i += 12 + static_cast<std::size_t>(len);
    }
    return false;
}

}  // namespace

std::shared_ptr<Texture> Texture::decode(const std::uint8_t* bytes, std::size_t size, std::string& error,
                                         const TextureLimits& limits) {
    if (!bytes || size == 0) {
        error = "there are no bytes to decode";
        return nullptr;
    }
    if (size > limits.maxBytes || size > static_cast<std::size_t>(INT_MAX)) {
        error = cat("the image is ", size, " bytes; the limit is ", limits.maxBytes);
        return nullptr;
    }
    const int len = static_cast<int>(size);
    int w = 0, h = 0, channels = 0;
    // Reading the header already builds the tables; stb takes as JPEG
    // whatever is not a PNG, even after fill bytes.
    static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
    const bool png = size >= 4 && std::memcmp(bytes, kPng, 4) == 0;
    if (!png && !jpegTablesFit(bytes, size)) {
        error = "the image data is damaged (a JPEG Huffman table has more than 256 codes)";
        return nullptr;
    }
    if (!png && !jpegScansHaveTables(bytes, size)) {
        error = "the image data is damaged (a JPEG scan uses a Huffman table that is not defined)";
        return nullptr;
    }
    if (png && pngFirstDataEmpty(bytes, size)) {
        error = "the image data is damaged (the first PNG data chunk is empty)";
        return nullptr;
    }
    // The header alone first: sizes are checked before any pixel is allocated.
    if (!stbi_info_from_memory(bytes, len, &w, &h, &channels)) {
        std::uint32_t pw = 0, ph = 0;
        if (pngSize(bytes, size, pw, ph))
            error = pw > static_cast<std::uint32_t>(limits.maxWidth) || ph > static_cast<std::uint32_t>(limits.maxHeight)
                        ? cat("the image is ", pw, " x ", ph, " pixels; the limit is ", limits.maxWidth, " x ",
                              limits.maxHeight)
                        : std::string("the PNG header is damaged");
        else if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
            error = "the JPEG header is damaged or the image is too large to decode";
        else
            error = "not a PNG or JPEG image";
        return nullptr;
    }
    if (w < 1 || h < 1 || w > limits.maxWidth || h > limits.maxHeight) {
        error = cat("the image is ", w, " x ", h, " pixels; the limit is ", limits.maxWidth, " x ", limits.maxHeight);
        return nullptr;
    }
    stbi_uc* data = stbi_load_from_memory(bytes, len, &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = cat("the image data is damaged or cut short (", why ? why : "unknown", ")");
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::memcpy(t->pixels.data(), data, t->pixels.size());
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> Texture::load(const std::string& path, std::string& error, const TextureLimits& limits) {
    std::string bytes;
    if (!readDataFile(path, limits.maxBytes, bytes, error)) return nullptr;
    return decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error, limits);
}

}  // namespace cb
