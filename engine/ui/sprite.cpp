/*
 * Builds sprites from image files or from JSON descriptions, chosen by the path's ending. Both
 * ways fetch the texture through the engine's assets, so an engine must be current, and both pass
 * through Sprite::create, which checks the rectangle and the scale. The JSON way adds strict
 * checks of keys and types before that and of the border after it. Failures return null with a
 * message in `error`.
 */
#include "engine/ui/sprite.h"

#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/json_file.h"
#include "engine/core/json_values.h"
#include "engine/core/log.h"
#include "engine/ui/data_file.h"

namespace cb {
namespace {

constexpr std::size_t kMaxSpriteFile = 64u << 10;

bool endsWith(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    // The length test comes first, as the subtraction would wrap for a string shorter than the
    // suffix.
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Reads a list of `n` numbers into out[0..n).
bool readNumbers(const Json& j, std::size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        // A failure here can leave earlier entries of `out` already overwritten, so callers must
        // drop the array.
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Four whole numbers that fit an int (pixel rectangles).
bool readPixels(const Json& j, int* out) {
    if (!j.is_array() || j.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!j[i].is_number_integer()) return false;
        const auto v = j[i].get<std::int64_t>();
        // Tested on the 64-bit value before the cast, so narrowing to int loses nothing, and sums
        // or differences of two such numbers still fit an int.
        if (v < -(1 << 24) || v > (1 << 24)) return false;
        out[i] = static_cast<int>(v);
    }
    return true;
}

std::shared_ptr<Sprite> loadSpriteFile(const std::string& path, std::string& error) {
    std::string text;
    if (!readDataFile(path, kMaxSpriteFile, text, error)) return nullptr;
    Json j;
    if (!parseJson(text, path, j, error)) return nullptr;
    if (!j.is_object()) {
        error = "a sprite file must be a JSON object";
        return nullptr;
    }
    // Unknown keys are errors, so a misspelt "pivots" is reported instead of quietly leaving the
    // default pivot.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "texture" && it.key() != "rect" && it.key() != "pivot" && it.key() != "pixelsPerUnit" &&
            it.key() != "border") {
            error = cat("unknown key '", it.key(), "'");
            return nullptr;
        }
    if (!j.contains("texture") || !j["texture"].is_string()) {
        error = "\"texture\" must be the path of an image";
        return nullptr;
    }
    const std::string texPath = j["texture"].get<std::string>();
    std::string texError;
    auto texture = Engine::current().assets().get<Texture>(texPath, texError);
    if (!texture) {
        // Names the texture as well, since the fault lies in another file than the sprite's own.
        error = cat("texture '", texPath, "': ", texError);
        return nullptr;
    }
    // Without a "rect" the size stays 0 x 0, which Sprite::create takes as the whole texture.
    int r[4] = {0, 0, 0, 0};
    float pivot[2] = {0.5f, 0.5f}, border[4] = {0, 0, 0, 0}, ppu = 100;
    if (j.contains("rect") && !readPixels(j["rect"], r)) {
        error = cat("\"rect\" must be [x, y, width, height] in whole pixels, got ", describe(j["rect"]));
        return nullptr;
    }
    if (j.contains("pivot") && !readNumbers(j["pivot"], 2, pivot)) {
        error = cat("\"pivot\" must be [x, y], got ", describe(j["pivot"]));
        return nullptr;
    }
    if (j.contains("border") && !readNumbers(j["border"], 4, border)) {
        error = cat("\"border\" must be [left, bottom, right, top], got ", describe(j["border"]));
        return nullptr;
    }
    if (j.contains("pixelsPerUnit")) {
        if (!j["pixelsPerUnit"].is_number() || !(j["pixelsPerUnit"].get<float>() > 0)) {
            error = cat("\"pixelsPerUnit\" must be a number above 0, got ", describe(j["pixelsPerUnit"]));
            return nullptr;
        }
        ppu = j["pixelsPerUnit"].get<float>();
    }
    // Must come before the border checks: only the created sprite has the final rectangle, with a
    // zero size already replaced by the texture's.
    auto s = Sprite::create(texture, PixelRect{r[0], r[1], r[2], r[3]}, Vec2{pivot[0], pivot[1]}, ppu, error);
    if (!s) return nullptr;
    for (float b : border)
        if (b < 0) {
            error = "\"border\" cannot be negative";
            return nullptr;
        }
    // Opposite borders share one side: on a sprite 32 pixels wide, 16 and 16 just fit, while 20
    // and 16 make 36 and fail.
    if (border[0] + border[2] > static_cast<float>(s->rect.width) ||
        border[1] + border[3] > static_cast<float>(s->rect.height)) {
        error = "\"border\" is wider or higher than the sprite";
        return nullptr;
    }
    s->border = Vec4{border[0], border[1], border[2], border[3]};
    return s;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot,
                                       float pixelsPerUnit, std::string& error) {
    if (!texture) {
        error = "there is no texture";
        return nullptr;
    }
    // Both sizes must be zero, and x and y are then dropped; a 0 x 10 rectangle fails the next
    // check instead.
    if (rect.width == 0 && rect.height == 0) rect = PixelRect{0, 0, texture->width, texture->height};
    // Subtracting the size from the texture's avoids adding x and width, which could overflow. In
    // a texture 100 wide, a rectangle 30 wide may start at 70 but not at 71.
    if (rect.x < 0 || rect.y < 0 || rect.width < 1 || rect.height < 1 || rect.x > texture->width - rect.width ||
        rect.y > texture->height - rect.height) {
        error = cat("the rectangle ", rect.x, ", ", rect.y, ", ", rect.width, " x ", rect.height,
                    " does not lie within the ", texture->width, " x ", texture->height, " texture");
        return nullptr;
    }
    // Written as a negated comparison so that NaN is refused too.
    if (!(pixelsPerUnit > 0)) {
        error = "pixels per unit must be above 0";
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

std::shared_ptr<Sprite> Sprite::load(const std::string& path, std::string& error) {
    if (endsWith(path, ".json")) return loadSpriteFile(path, error);
    std::string texError;
    auto texture = Engine::current().assets().get<Texture>(path, texError);
    if (!texture) {
        error = texError;
        return nullptr;
    }
    // The same pivot and scale that a sprite file gets when it leaves them out.
    return create(texture, PixelRect{}, Vec2{0.5f, 0.5f}, 100, error);
}

}  // namespace cb
