/*
 * Turns the UI tree into ImGui draw-list commands. UiPainter::paint builds one Painter per call,
 * and Painter::object walks each canvas parent before child, handing each enabled graphic to the
 * routine for its concrete type. Geometry stays in screen points with y up until at() flips it for
 * ImGui; texture v is flipped along with it. canvasScale and font are state shared by the
 * routines: the scale has to be set before a tree is drawn, and the font before text is measured
 * or wrapped.
 */
#include "engine/ui/ui_draw.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/icon.h"
#include "engine/ui/icon_draw.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_root.h"

namespace cb {
namespace {


// Clamping comes before the conversion because IM_COL32 only shifts and ors its parts, so a value
// past 255 would spill into the next channel. 0.78 gives 198.9, stored as 199.
ImU32 toImColor(const Color& c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

Color times(Color a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Tints of a control's own graphic: held down, or not pressable.
constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

// Lives for one paint call and holds references to the draw list and the texture callbacks. paint
// fills it by position, so the member order matters; `font` starts as `small`, which therefore has
// to be declared before it.
struct Painter {
    ImDrawList& dl;
    const UiPainter::Textures& tex;
    ImFont* small;
    float smallPixels;
    ImFont* large;
    const UiInput* input;
    float screenH;
    float canvasScale = 1;
    ImFont* font = small;  // the one the text being drawn uses

    // Past this much enlargement the small glyphs would show blurred.
    static constexpr float kMaxEnlargement = 1.2f;
    // With glyphs rasterised at 20 pixels the limit is 24, so text of 23 uses the small font and
    // 25 the large one. Without a large font the small one serves every size.
    ImFont* fontFor(float size) const {
        return large && size > smallPixels * kMaxEnlargement ? large : small;
    }

    // Screen points have y up from the bottom; ImGui's grow down.
    ImVec2 at(Vec2 p) const { return {p.x, screenH - p.y}; }

    // Looks for a Selectable on the graphic's own object only, so graphics on child objects keep
    // their plain colour. Not being interactable wins over being held, and a null input just
    // leaves out the pressed tint.
    Color tinted(const Graphic& g) const {
        Color c = g.color;
        if (auto* sel = g.gameObject()->getComponent<Selectable>()) {
            if (!sel->isInteractable()) c = times(c, kDisabledTint);
            else if (input && input->holds(*sel)) c = times(c, kPressedTint);
        }
        return c;
    }

    // One textured quad, uv given at the rectangle's corners (bottom-left, top-right).
    void quad(void* id, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, ImU32 col) {
        // Empty and inverted rectangles are dropped here, so callers such as sliced can pass
        // border strips of zero width without checking.
        if (max.x <= min.x || max.y <= min.y) return;
        // ImGui wants the top-left corner first, hence the mixed min and max. Incoming v counts
        // from the bottom: a range of 0 to 0.5 becomes 0.5 at the top and 1 at the bottom, the
        // lower half of the picture.
        dl.AddImage(id, at({min.x, max.y}), at({max.x, min.y}), ImVec2(uvMin.x, 1 - uvMax.y), ImVec2(uvMax.x, 1 - uvMin.y), col);
    }

    // Without a usable sprite the defaults stand: the white texture, no border and a size of 1 x
    // 1, so preserveAspect then yields a centred square.
    void image(const Image& img, const UiRect& r, Color c) {
        if (c.a <= 0) return;
        const ImU32 col = toImColor(c);
        void* id = tex.white;
        Vec2 uv0{0, 0}, uv1{1, 1};
        Vec4 border{0, 0, 0, 0};
        Vec2 spritePx{1, 1};
        // The width test also keeps the uv division below from dividing by zero.
        if (const Sprite* s = img.sprite.get(); s && s->texture && s->texture->width > 0) {
            id = tex.image(*s->texture);
            const float tw = static_cast<float>(s->texture->width), th = static_cast<float>(s->texture->height);
            // Sprite rectangles count rows from the texture's bottom edge.
            uv0 = {static_cast<float>(s->rect.x) / tw, static_cast<float>(s->rect.y) / th};
            uv1 = {static_cast<float>(s->rect.x + s->rect.width) / tw, static_cast<float>(s->rect.y + s->rect.height) / th};
            border = s->border;
            spritePx = {static_cast<float>(s->rect.width), static_cast<float>(s->rect.height)};
        }
        Vec2 min = r.min, max = r.max;
        // The smaller of the two ratios makes the whole sprite fit. A 100 x 50 sprite in a 300 x
        // 300 rectangle gets k = min(3, 6) = 3, so it is drawn 300 x 150 with 75 left free above
        // and below.
        if (img.preserveAspect && img.imageType == Image::Type::Simple && spritePx.x > 0 && spritePx.y > 0) {
            const Vec2 size = max - min;
            const float k = std::min(size.x / spritePx.x, size.y / spritePx.y);
            const Vec2 fit = spritePx * k, centre = (min + max) * 0.5f;
            min = centre - fit * 0.5f;
            max = centre + fit * 0.5f;
        }
        switch (img.imageType) {
            case Image::Type::Simple: rounded(id, min, max, uv0, uv1, col, img.cornerRadius); break;
            case Image::Type::Tiled: quad(id, min, max, uv0, uv1, col); break;
            case Image::Type::Sliced: sliced(id, min, max, uv0, uv1, border, spritePx, col); break;
            case Image::Type::Filled: filled(img, id, min, max, uv0, uv1, border, spritePx, col); break;
        }
    }

    // A quad with its corners rounded by `radius` reference units (none: a plain quad).
    void rounded(void* id, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, ImU32 col, float radius) {
        // The radius is limited to half the shorter side, so a radius of 20 on a 100 x 30
        // rectangle at scale 1 becomes 15 and gives a pill. Below half a pixel rounding would not
        // show.
        const float r = std::min({radius * canvasScale, (max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f});
        if (r < 0.5f) return quad(id, min, max, uvMin, uvMax, col);
        dl.AddImageRounded(id, at({min.x, max.y}), at({max.x, min.y}), ImVec2(uvMin.x, 1 - uvMax.y),
                           ImVec2(uvMax.x, 1 - uvMin.y), col, r);
    }

    // Nine parts: corners keep their size, edges stretch one way, the middle both.
    // `fit` < 1 narrows the kept parts, for a rectangle too small to hold them whole.
    void sliced(void* id, Vec2 min, Vec2 max, Vec2 uv0, Vec2 uv1, Vec4 border, Vec2 px, ImU32 col, float fit = 1) {
        // Borders are in sprite pixels, ordered left, bottom, right, top, and one sprite pixel
        // covers canvasScale screen pixels. With borders of 10, scale 2 and a rectangle from 0 to
        // 200, xs is 0, 20, 180, 200. For a sprite 40 pixels wide with u from 0 to 1, us is 0,
        // 0.25, 0.75, 1.
        const float s = canvasScale * fit;
        const float xs[4] = {min.x, min.x + border.x * s, max.x - border.z * s, max.x};
        const float ys[4] = {min.y, min.y + border.y * s, max.y - border.w * s, max.y};
        const Vec2 duv = (uv1 - uv0) / px;
        const float us[4] = {uv0.x, uv0.x + border.x * duv.x, uv1.x - border.z * duv.x, uv1.x};
        const float vs[4] = {uv0.y, uv0.y + border.y * duv.y, uv1.y - border.w * duv.y, uv1.y};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) quad(id, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, col);
    }

    // Horizontal and vertical fills shorten the rectangle; the other methods draw a fan of
    // triangles.
    void filled(const Image& img, void* id, Vec2 min, Vec2 max, Vec2 uv0, Vec2 uv1, Vec4 border, Vec2 px,
                ImU32 col) {
        const float f = img.fillAmount;
        if (f <= 0) return;
        const Vec2 size = max - min, usize = uv1 - uv0;
        if (img.fillMethod == Image::FillMethod::Horizontal || img.fillMethod == Image::FillMethod::Vertical) {
            const int axis = img.fillMethod == Image::FillMethod::Horizontal ? 0 : 1;
            Vec2 a = min, b = max, ua = uv0, ub = uv1;
            // Origin 0 fills from the left or bottom, any other value from the right or top.
            // Position and uv are cut by the same share, so the picture is cropped rather than
            // squeezed: at 0.25 of a 0 to 200 span the part is 0 to 50 with u 0 to 0.25, or 150 to
            // 200 with u 0.75 to 1.
            if (img.fillOrigin == 0) {
                b[axis] = min[axis] + size[axis] * f;
                ub[axis] = uv0[axis] + usize[axis] * f;
            } else {
                a[axis] = max[axis] - size[axis] * f;
                ua[axis] = uv1[axis] - usize[axis] * f;
            }
            // A sprite with ends (a rounded bar) keeps them at both ends of
            // the filled part, so the bar's front is as round as its start.
            const float ends = axis == 0 ? border.x + border.z : border.y + border.w;
            // This path passes the full uv0 to uv1, not the cropped range, because both ends of
            // the sprite must appear. With ends adding up to 20 at scale 1, a filled part 10 wide
            // gets fit 0.5, so the ends share it; from 20 upward fit stays 1.
            if (ends > 0) {
                const float fit = std::min(1.0f, (b[axis] - a[axis]) / (ends * canvasScale));
                sliced(id, a, b, uv0, uv1, border, px, col, fit);
                return;
            }
            rounded(id, a, b, ua, ub, col, img.cornerRadius);
            return;
        }
        // Radial fills: a fan from the centre (360) or from a corner / edge
        // midpoint, swept over the fill's share of its full angle.
        float sweep = 2 * kPi, start = 0;
        Vec2 pivot{0.5f, 0.5f};
        // The origin indexes the four-entry tables below, so it must stay within 0 to 3.
        const int o = std::clamp(img.fillOrigin, 0, 3);
        if (img.fillMethod == Image::FillMethod::Radial360) {
            const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
            start = starts[o];
        } else if (img.fillMethod == Image::FillMethod::Radial180) {
            // Pivots run bottom, left, top, right. Each start angle makes a counter-clockwise half
            // turn cover the square: from the bottom midpoint 0 to 180 degrees, from the left one
            // -90 to 90.
            sweep = kPi;
            const Vec2 pivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            const float starts[4] = {0, -kPi / 2, kPi, kPi / 2};
            pivot = pivots[o];
            start = starts[o];
        } else {
            // Pivots run bottom-left, top-left, top-right, bottom-right, and each start opens the
            // quarter turn into the square: the bottom-left corner sweeps 0 to 90 degrees, the
            // top-left -90 to 0.
            sweep = kPi / 2;
            const Vec2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            const float starts[4] = {0, -kPi / 2, kPi, kPi / 2};
            pivot = pivots[o];
            start = starts[o];
        }
        const float dir = img.fillClockwise ? -1.0f : 1.0f;
        // For a quarter from the bottom-left corner at fill 0.5, the fan runs from 90 down to 45
        // degrees instead of 0 up to 45.
        if (img.fillClockwise) start += sweep;  // clockwise sweeps back from the far end
        // A full turn takes 48 triangles, and smaller sweeps get their share, but at least 2.
        const int steps = std::max(2, static_cast<int>(48 * f * sweep / (2 * kPi)));
        const float radius = 2.0f;  // in unit-square terms; clipped to the square below
        // Works in the unit square, where no point is further than about 1.41 from the pivot, so
        // the starting length of 2 always gives way to an edge. From the centre at 45 degrees t
        // becomes 0.5 / 0.707 = 0.707, which lands on the corner (1, 1). Once stretched to the
        // rectangle that is still its corner, whatever its shape. The 1e-6 tests avoid dividing by
        // a direction component near zero.
        auto point = [&](float ang) {
            Vec2 d{std::cos(ang), std::sin(ang)};
            // March to the square's edge: the fan covers the rectangle, not a circle.
            float t = radius;
            for (int k = 0; k < 2; ++k) {
                if (d[k] > 1e-6f) t = std::min(t, (1 - pivot[k]) / d[k]);
                if (d[k] < -1e-6f) t = std::min(t, -pivot[k] / d[k]);
            }
            return pivot + d * t;
        };
        dl.PushTextureID(id);
        // The reserved counts must match what the loop writes, three indices and three vertices
        // per step, since the PrimWrite calls do not check for room. The texture is pushed first
        // so that these triangles land in a draw command that uses it.
        dl.PrimReserve(steps * 3, steps * 3);
        auto vtx = [&](Vec2 unit) {
            const Vec2 p = min + unit * size, uv = uv0 + unit * usize;
            dl.PrimWriteVtx(at(p), ImVec2(uv.x, 1 - uv.y), col);
        };
        for (int i = 0; i < steps; ++i) {
            const float a0 = start + dir * sweep * f * static_cast<float>(i) / static_cast<float>(steps);
            const float a1 = start + dir * sweep * f * static_cast<float>(i + 1) / static_cast<float>(steps);
            // Read before the vertices are written, because PrimWriteVtx advances this index.
            const auto base = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
            vtx(pivot);
            vtx(point(a0));
            vtx(point(a1));
            dl.PrimWriteIdx(base);
            dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1));
            dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + 2));
        }
        dl.PopTextureID();
    }

    // A render target name takes priority over `texture`: if the target has no id yet, nothing is
    // drawn and the texture is not used instead. uvRect holds the offset in x and y and the size
    // in z and w.
    void rawImage(const RawImage& img, const UiRect& r, Color c) {
        if (c.a <= 0) return;
        const Vec4 uv = img.uvRect;
        if (!img.renderTexture.empty()) {
            // Render targets come out of GL bottom row first; images top row first.
            if (void* id = tex.target(img.renderTexture))
                quad(id, r.min, r.max, {uv.x, 1 - uv.y}, {uv.x + uv.z, 1 - uv.y - uv.w}, toImColor(c));
            return;
        }
        if (img.texture && img.texture->width > 0)
            quad(tex.image(*img.texture), r.min, r.max, {uv.x, uv.y}, {uv.x + uv.z, uv.y + uv.w}, toImColor(c));
    }

    // Calls fn(begin, end) for each line of `s` as drawn in `width` pixels:
    // broken at line feeds and wrapped between words.
    template <class Fn>
    void eachLine(const std::string& s, float size, float width, Fn&& fn) const {
        const float scale = size / font->FontSize;
        const char *p = s.data(), *e = p + s.size();
        // An empty line still calls fn, with begin equal to end, so blank lines take up height.
        // Text ending in a line feed therefore reports one more, empty line.
        for (;;) {
            const char* nl = std::find(p, e, '\n');
            if (p == nl) fn(p, p);
            while (p < nl) {
                const char* end = font->CalcWordWrapPositionA(scale, p, nl, width);
                // When not even one character fits the width, one is taken anyway; otherwise p
                // would never advance and the loop would not end.
                if (end <= p) end = nextChar(p, nl);
                fn(p, end);
                p = end;
                while (p < nl && (*p == ' ' || *p == '\t')) ++p;
            }
            if (nl == e) return;
            p = nl + 1;
        }
    }
    // Steps over a whole UTF-8 character: bytes of the form 10xxxxxx continue the one before, so a
    // two-byte letter is never split between lines.
    static const char* nextChar(const char* p, const char* e) {
        ++p;
        while (p < e && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
        return p;
    }

    // Each line is placed by the alignment on its own, so a centred block of
    // several lines has every line centred.
    void text(const Text& t, const UiRect& r, const std::string& s, Color c) {
        if (s.empty() || c.a <= 0) return;
        const float size = static_cast<float>(t.fontSize) * canvasScale;
        if (size < 1) return;
        font = fontFor(size);
        const float w = std::max(r.max.x - r.min.x, 1.0f), h = r.max.y - r.min.y;
        int lines = 0;
        // The first pass only counts lines, because the block's height decides where the first one
        // goes. Both passes must use the same font, size and width, or the count would not match
        // what is drawn.
        eachLine(s, size, w, [&](const char*, const char*) { ++lines; });
        const float block = static_cast<float>(lines) * size;
        const int a = static_cast<int>(t.alignment);
        // Alignment 5 gives column 2 (right) and row 1 (middle). In a rectangle 100 high, two
        // lines of size 20 make a block of 40, so a middle block starts 30 below the upper edge.
        const int col = a % 3, row = a / 3;
        // Rows: 0 upper, 1 middle, 2 lower; screen y grows upward.
        float top = row == 0 ? r.max.y : row == 1 ? r.max.y - (h - block) * 0.5f : r.min.y + block;
        // Already in ImGui's downward y. Overflowing text may run one font size past the rectangle
        // on each side before it is cut.
        const ImVec4 clip(r.min.x - size, screenH - r.max.y - size, r.max.x + size, screenH - r.min.y + size);
        const ImU32 colour = toImColor(c);
        eachLine(s, size, w, [&](const char* b, const char* e) {
            // Trailing blanks are left out of the measured width, so centred and right-aligned
            // lines are placed by their visible characters.
            const char* shown = e;
            while (shown > b && (shown[-1] == ' ' || shown[-1] == '\t')) --shown;
            const float lineW = font->CalcTextSizeA(size, FLT_MAX, 0, b, shown).x;
            const float x = r.min.x + (col == 0 ? 0 : col == 1 ? (w - lineW) * 0.5f : w - lineW);
            if (shown > b) dl.AddText(font, size, at({x, top}), colour, b, shown, 0, &clip);
            top -= size;
        });
    }

    void icon(const Icon& ic, const UiRect& r, Color c) {
        if (c.a <= 0) return;
        // Angles about z grow counter-clockwise on screen.
        const float turn = -ic.transform()->eulerAngles().z * kPi / 180;
        drawIcon(dl, ic.shape, at({r.min.x, r.max.y}), at({r.max.x, r.min.y}), toImColor(c), turn);
    }

    // The colour is passed apart from the component so that object can draw the same graphic a
    // second time as its shadow. A type not listed here draws nothing.
    void graphic(Component& comp, const UiRect& r, Color c) {
        if (auto* img = dynamic_cast<Image*>(&comp)) image(*img, r, c);
        else if (auto* raw = dynamic_cast<RawImage*>(&comp)) rawImage(*raw, r, c);
        else if (auto* txt = dynamic_cast<Text*>(&comp)) text(*txt, r, txt->text, c);
        else if (auto* ic = dynamic_cast<Icon*>(&comp)) icon(*ic, r, c);
    }

    // An inactive object hides its whole subtree. One without a RectTransform draws nothing
    // itself, but its children are still visited.
    void object(GameObject& go) {
        if (!go.activeInHierarchy()) return;
        if (auto* cv = go.getComponent<Canvas>(); cv && cv->isRootCanvas())
            canvasScale = cv->screenScale(Screen::size());
        if (auto* rt = go.getComponent<RectTransform>()) {
            const UiRect r = rt->screenRect();
            const Shadow* shadow = go.getComponent<Shadow>();
            if (shadow && !shadow->isActiveAndEnabled()) shadow = nullptr;
            for (const auto& comp : go.components()) {
                auto* g = dynamic_cast<Graphic*>(comp.get());
                if (!g || !g->isActiveAndEnabled()) continue;
                const Color c = tinted(*g);
                // The shadow is drawn first so that it lies beneath its graphic, and its alpha is
                // multiplied by the graphic's so both fade together: 0.5 and 0.5 give 0.25. The
                // distance scales with the canvas: (2, -2) at scale 1.5 moves it 3 pixels right
                // and 3 down.
                if (shadow) {
                    Color sc = shadow->effectColor;
                    sc.a *= c.a;
                    const Vec2 d = shadow->effectDistance * canvasScale;
                    graphic(*g, UiRect{r.min + d, r.max + d}, sc);
                }
                graphic(*g, r, c);
            }
            caret(go, r);
        }
        for (Transform* child : go.transform()->children()) object(*child->gameObject());
    }

    // The focused field shows a caret after its text.
    void caret(GameObject& go, const UiRect&) {
        // Position comes from the rectangle of the field's text component, not from the field's
        // own.
        auto* field = go.getComponent<InputField>();
        if (!field || !field->isFocused() || !field->textComponent) return;
        const Text& t = *field->textComponent;
        const RectTransform* rt = t.gameObject()->getComponent<RectTransform>();
        if (!rt) return;
        const UiRect r = rt->screenRect();
        const float size = static_cast<float>(t.fontSize) * canvasScale;
        // Chosen the same way as in text(), so the measured width matches the glyphs on screen.
        font = fontFor(size);
        const ImVec2 ext = font->CalcTextSizeA(size, FLT_MAX, 0, t.text.c_str());
        const int col = static_cast<int>(t.alignment) % 3;
        const float w = r.max.x - r.min.x;
        const float x0 = r.min.x + (col == 0 ? 0 : col == 1 ? (w - ext.x) * 0.5f : w - ext.x);
        const float cy = (r.min.y + r.max.y) * 0.5f;
        // The line stands 2 pixels after the text, as tall as the font size, and thickens with it:
        // 28 gives a width of 2, and it is never thinner than 1.
        dl.AddLine(at({x0 + ext.x + 2, cy - size * 0.5f}), at({x0 + ext.x + 2, cy + size * 0.5f}), toImColor(t.color),
                   std::max(1.0f, size / 14));
    }
};

}  // namespace

// The fonts are kept as plain pointers and used on each paint, so they must outlive the painter.
UiPainter::UiPainter(ImFont* font, float fontPixels, Textures textures, ImFont* large)
    : font_(font), fontPixels_(fontPixels), large_(large), textures_(std::move(textures)) {}

// screenHeight must be in the same units as the layout's rectangles, since at() subtracts y from
// it.
void UiPainter::paint(UiRoot& root, const UiInput* input, float screenHeight, ImDrawList& out) {
    Painter p{out, textures_, font_, fontPixels_, large_, input, screenHeight};
    for (Canvas* c : root.canvases()) {
        p.canvasScale = c->screenScale(Screen::size());
        p.object(*c->gameObject());
    }
}

}  // namespace cb
