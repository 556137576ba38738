/*
 * Paints small tiling RGBA images in code, chosen by a name after a fixed prefix. painterOf maps
 * the path to a function giving a colour for a point in 0..1, and makeProceduralTexture calls it
 * once per texel. The existence check uses the same lookup, so the two cannot disagree. The
 * painters take their variation from fbm, which layers noise built on a hash, so the same path
 * gives the same image each time.
 */
#include "engine/render/procedural_textures.h"

#include <algorithm>
#include <cmath>

namespace cb {
namespace {

constexpr int kSize = 256;
constexpr std::string_view kPrefix = "procedural/";

// A hash of the cell, not the global random source: textures are content,
// the same in every run whatever the game's seed.
float hash(int x, int y, int seed) {
    // Unsigned arithmetic is used because it wraps on overflow, where signed would be undefined.
    // The result keeps 24 bits, which a float holds exactly, and is divided by their largest
    // value, giving 0 to 1 inclusive.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / 16777215.0f;
}

// Smooth noise that tiles over the texture, so repeated tiles show no seam.
float noise(float x, float y, int cells, int seed) {
    const float fx = x * static_cast<float>(cells), fy = y * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    // Wraps cell numbers round the grid: with 8 cells, x = 0.99 lies in cell 7 and its right
    // neighbour, 8, becomes 0. Adding `cells` before the second % brings negative numbers into
    // range, -1 becoming 7.
    auto at = [&](int cx, int cy) { return hash(((cx % cells) + cells) % cells, ((cy % cells) + cells) % cells, seed); };
    // Eases the blend so its slope is zero at cell borders, which hides the grid: 0.25 becomes
    // 0.15625, while 0, 0.5 and 1 stay put.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// The weights add up to 1, so the sum stays within 0..1 like each layer. Whole cell counts keep
// every layer tiling.
float fbm(float x, float y, int seed) {
    return 0.5f * noise(x, y, 8, seed) + 0.3f * noise(x, y, 16, seed + 1) + 0.2f * noise(x, y, 64, seed + 2);
}

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb asphalt(float u, float v) {
    const float n = fbm(u, v, 11);
    Rgb c{0.22f + 0.1f * n, 0.22f + 0.1f * n, 0.23f + 0.1f * n};
    const bool edge = std::abs(u - 0.06f) < 0.012f || std::abs(u - 0.94f) < 0.012f;
    // Dashes cover v from 0 to 0.3 and from 0.5 to 0.8. The pattern repeats twice per tile, so it
    // carries on evenly into the next.
    const bool centre = std::abs(u - 0.5f) < 0.012f && std::fmod(v, 0.5f) < 0.3f;
    if (edge || centre) c = mix(c, Rgb{0.92f, 0.92f, 0.88f}, 0.9f);
    return c;
}

Rgb paving(float u, float v) {
    // Odd columns are shifted by half a slab: u = 0.3 is column 1, so v = 0.2 gives 0.8 + 0.5 =
    // 1.3, or 0.3 into the slab. An even number of columns keeps the alternation going across
    // tiles.
    const float gu = std::fmod(u * 4, 1.0f), gv = std::fmod(v * 4 + (static_cast<int>(u * 4) % 2) * 0.5f, 1.0f);
    const float n = fbm(u, v, 23);
    Rgb c{0.68f + 0.08f * n, 0.66f + 0.08f * n, 0.62f + 0.08f * n};
    if (gu < 0.04f || gv < 0.04f) c = Rgb{0.45f, 0.44f, 0.42f};
    return c;
}

Rgb facade(float u, float v) {
    const float n = fbm(u, v, 31);
    Rgb c{0.82f + 0.06f * n, 0.78f + 0.06f * n, 0.70f + 0.06f * n};
    const float wu = std::fmod(u * 2, 1.0f), wv = std::fmod(v * 2, 1.0f);
    if (wu > 0.2f && wu < 0.8f && wv > 0.25f && wv < 0.8f) {
        // Glass: dark with a sky reflection toward the top of each pane.
        c = mix(Rgb{0.16f, 0.22f, 0.3f}, Rgb{0.5f, 0.62f, 0.75f}, (wv - 0.25f) / 0.55f * 0.6f);
        // Drawn after the glass so the bar down the middle of the pane covers it.
        if (std::abs(wu - 0.5f) < 0.015f) c = Rgb{0.3f, 0.3f, 0.3f};
    } else if (wu > 0.17f && wu < 0.83f && wv > 0.2f && wv < 0.25f) {
        c = Rgb{0.6f, 0.58f, 0.55f};  // sill
    }
    return c;
}

Rgb grass(float u, float v) {
    const float n = fbm(u, v, 41);
    return Rgb{0.2f + 0.1f * n, 0.4f + 0.14f * n, 0.1f + 0.06f * n};
}

Rgb water(float u, float v) {
    const float n = fbm(u, v, 51);
    // Six whole waves fit the tile, so the sine matches at v = 0 and v = 1; a fractional count
    // would show a seam. The noise bends the crests.
    const float wave = 0.5f + 0.5f * std::sin((v * 6 + n * 2) * 6.2831853f);
    return mix(Rgb{0.12f, 0.32f, 0.52f}, Rgb{0.3f, 0.55f, 0.75f}, wave * 0.5f + n * 0.3f);
}

}  // namespace

bool isProceduralTexture(std::string_view path) { return path.substr(0, kPrefix.size()) == kPrefix; }

using Painter = Rgb (*)(float, float);

// Null means either no prefix or an unknown name. Material::loadFile lists these names in its
// error text, so a new painter belongs there too.
Painter painterOf(std::string_view path) {
    if (!isProceduralTexture(path)) return nullptr;
    const std::string_view name = path.substr(kPrefix.size());
    if (name == "asphalt") return asphalt;
    if (name == "paving") return paving;
    if (name == "facade") return facade;
    if (name == "grass") return grass;
    if (name == "water") return water;
    return nullptr;
}

bool proceduralTextureExists(std::string_view path) { return painterOf(path) != nullptr; }

// `out` is left untouched when the path has no painter. Otherwise its buffer becomes 256 * 256 * 4
// = 262144 bytes, all overwritten, so it can be reused.
bool makeProceduralTexture(std::string_view path, ProceduralTexture& out) {
    const Painter paint = painterOf(path);
    if (!paint) return false;
    out.width = out.height = kSize;
    out.rgba.resize(static_cast<std::size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Samples texel centres, so the coordinates run from about 0.002 to 0.998 and do not
            // reach 0 or 1.
            const Rgb c = paint((static_cast<float>(x) + 0.5f) / kSize, (static_cast<float>(y) + 0.5f) / kSize);
            std::uint8_t* p = &out.rgba[(static_cast<std::size_t>(y) * kSize + x) * 4];
            // Clamped first because converting an out-of-range float to a byte is undefined. The
            // fraction is cut off, so 0.9 becomes 229.
            p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.f, 1.f) * 255);
            p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.f, 1.f) * 255);
            p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.f, 1.f) * 255);
            p[3] = 255;
        }
    return true;
}

}  // namespace cb
