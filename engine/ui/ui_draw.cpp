/*
 * Turns the UI tree into ImGui draw commands. Each paint() call builds one Painter and walks the
 * root canvases in order; object() draws an object's own graphics and then its children, so later
 * ones land on top. Rectangles and texture coordinates are worked out with y growing upward and
 * flipped only when they are handed to ImGui. canvasScale is shared by the whole walk and must
 * hold the current canvas's scale before sliced borders, texts or the caret are sized.
 */
#include "engine/ui/ui_draw.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_root.h"

namespace cb {
namespace {

constexpr float kPi = 3.14159265358979f;

// Clamps before packing, because a channel outside 0 to 255 would spill into its neighbours in the
// packed integer. A value of 0.78 becomes 199 (198.9 rounded).
ImU32 toImColor(const Color& c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

Color times(Color a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Tints of a control's own graphic: held down, or not pressable.
constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

// Lives for one paint() call: it refers to the caller's draw list and the UiPainter's texture
// lookups, so it must not outlast either.
struct Painter {
    ImDrawList& dl;
    const UiPainter::Textures& tex;
    ImFont* font;
    float fontPixels;
    const UiInput* input;
    float screenH;
    float canvasScale = 1;

    // Screen points have y up from the bottom; ImGui's grow down.
    ImVec2 at(Vec2 p) const { return {p.x, screenH - p.y}; }

    // Looks for the control on the graphic's own object only, so a label on a child object keeps
    // its plain colour. Not being interactable wins over being held. The tints multiply: opaque
    // white on a disabled control comes out at 0.78 grey with alpha 0.5.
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
        // Empty or inverted rectangles are dropped here, so callers such as sliced() may pass
        // parts that have shrunk to nothing.
        if (max.x <= min.x || max.y <= min.y) return;
        // ImGui wants the top-left corner first, hence min.x with max.y. The v coordinate is
        // flipped as well, since texture rows are counted from the top there.
        dl.AddImage(id, at({min.x, max.y}), at({max.x, min.y}), ImVec2(uvMin.x, 1 - uvMax.y), ImVec2(uvMax.x, 1 - uvMin.y), col);
    }

    void image(const Image& img, const UiRect& r) {
        const Color c = tinted(img);
        if (c.a <= 0) return;
        const ImU32 col = toImColor(c);
        // Without a usable sprite the defaults stand: the white texture over its full range and no
        // borders, which gives a plain rectangle in the image's colour.
        void* id = tex.white;
        Vec2 uv0{0, 0}, uv1{1, 1};
        Vec4 border{0, 0, 0, 0};
        Vec2 spritePx{1, 1};
        // The width test also covers a texture that has no pixels yet, which would otherwise lead
        // to a division by zero below.
        if (const Sprite* s = img.sprite.get(); s && s->texture && s->texture->width > 0) {
            id = tex.image(*s->texture);
            const float tw = static_cast<float>(s->texture->width), th = static_cast<float>(s->texture->height);
            // Sprite rectangles count rows from the texture's bottom edge.
            uv0 = {static_cast<float>(s->rect.x) / tw, static_cast<float>(s->rect.y) / th};
            // A sprite at x 64, 32 wide, in a texture 256 wide spans u from 0.25 to 0.375.
            uv1 = {static_cast<float>(s->rect.x + s->rect.width) / tw, static_cast<float>(s->rect.y + s->rect.height) / th};
            border = s->border;
            spritePx = {static_cast<float>(s->rect.width), static_cast<float>(s->rect.height)};
        }
        Vec2 min = r.min, max = r.max;
        if (img.preserveAspect && img.imageType == Image::Type::Simple && spritePx.x > 0 && spritePx.y > 0) {
            const Vec2 size = max - min;
            // The smaller ratio lets the whole sprite fit. A 50 x 50 sprite in a 200 x 100
            // rectangle gets min(4, 2) = 2, so it is drawn at 100 x 100 in the centre.
            const float k = std::min(size.x / spritePx.x, size.y / spritePx.y);
            const Vec2 fit = spritePx * k, centre = (min + max) * 0.5f;
            min = centre - fit * 0.5f;
            max = centre + fit * 0.5f;
        }
        switch (img.imageType) {
            case Image::Type::Simple: quad(id, min, max, uv0, uv1, col); break;
            case Image::Type::Tiled: quad(id, min, max, uv0, uv1, col); break;
            case Image::Type::Sliced: sliced(id, min, max, uv0, uv1, border, spritePx, col); break;
            case Image::Type::Filled: filled(img, id, min, max, uv0, uv1, col); break;
        }
    }

    // Nine parts: corners keep their size, edges stretch one way, the middle both.
    void sliced(void* id, Vec2 min, Vec2 max, Vec2 uv0, Vec2 uv1, Vec4 border, Vec2 px, ImU32 col) {
        // Borders are in sprite pixels (x left, y bottom, z right, w top). On screen they grow
        // with the canvas: a border of 8 at scale 2 takes 16 pixels, whatever the size of the
        // rectangle.
        const float s = canvasScale;
        const float xs[4] = {min.x, min.x + border.x * s, max.x - border.z * s, max.x};
        const float ys[4] = {min.y, min.y + border.y * s, max.y - border.w * s, max.y};
        // Texture units per sprite pixel. The texture cuts use this and not the canvas scale, so
        // the same 8 sprite pixels are sampled at any scale.
        const Vec2 duv = (uv1 - uv0) / px;
        const float us[4] = {uv0.x, uv0.x + border.x * duv.x, uv1.x - border.z * duv.x, uv1.x};
        const float vs[4] = {uv0.y, uv0.y + border.y * duv.y, uv1.y - border.w * duv.y, uv1.y};
        // Neighbouring parts share the same cut values, so no gap opens between them.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) quad(id, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, col);
    }

    void filled(const Image& img, void* id, Vec2 min, Vec2 max, Vec2 uv0, Vec2 uv1, ImU32 col) {
        const float f = img.fillAmount;
        // Must come before the radial code, which makes at least two triangles even for a tiny
        // fill.
        if (f <= 0) return;
        const Vec2 size = max - min, usize = uv1 - uv0;
        if (img.fillMethod == Image::FillMethod::Horizontal || img.fillMethod == Image::FillMethod::Vertical) {
            const int axis = img.fillMethod == Image::FillMethod::Horizontal ? 0 : 1;
            Vec2 a = min, b = max, ua = uv0, ub = uv1;
            // Origin 0 grows from the left or bottom edge, any other value from the right or top.
            // Position and texture are cut by the same share, so the picture is uncovered and not
            // squeezed: at 0.25 a 200-pixel-wide image shows its left 50 pixels.
            if (img.fillOrigin == 0) {
                b[axis] = min[axis] + size[axis] * f;
                ub[axis] = uv0[axis] + usize[axis] * f;
            } else {
                a[axis] = max[axis] - size[axis] * f;
                ua[axis] = uv1[axis] - usize[axis] * f;
            }
            quad(id, a, b, ua, ub, col);
            return;
        }
        // Radial fills: a fan from the centre (360) or from a corner / edge
        // midpoint, swept over the fill's share of its full angle.
        float sweep = 2 * kPi, start = 0;
        Vec2 pivot{0.5f, 0.5f};
        // The origin indexes four-entry tables below, so it is kept within 0 to 3.
        const int o = std::clamp(img.fillOrigin, 0, 3);
        if (img.fillMethod == Image::FillMethod::Radial360) {
            const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
            start = starts[o];
        } else if (img.fillMethod == Image::FillMethod::Radial180) {
            sweep = kPi;
            const Vec2 pivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            const float starts[4] = {0, -kPi / 2, kPi, kPi / 2};
            pivot = pivots[o];
            start = starts[o];
        } else {
            sweep = kPi / 2;
            const Vec2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            const float starts[4] = {0, -kPi / 2, kPi, kPi / 2};
            pivot = pivots[o];
            start = starts[o];
        }
        const float dir = img.fillClockwise ? -1.0f : 1.0f;
        // For a quarter fill from the bottom-left corner, counter-clockwise at 0.5 runs from 0 to
        // 45 degrees; clockwise starts at 90 and runs down to 45.
        if (img.fillClockwise) start += sweep;  // clockwise sweeps back from the far end
        // A full turn gets 48 triangles and smaller sweeps their share: half of a quarter fill
        // gets 48 * 0.5 / 4 = 6.
        const int steps = std::max(2, static_cast<int>(48 * f * sweep / (2 * kPi)));
        // Longer than the square's diagonal (about 1.41), so an edge limits the ray and not this
        // value.
        const float radius = 2.0f;  // in unit-square terms; clipped to the square below
        auto point = [&](float ang) {
            Vec2 d{std::cos(ang), std::sin(ang)};
            // March to the square's edge: the fan covers the rectangle, not a circle.
            float t = radius;
            // For each axis, finds how far the ray can go before it leaves the square on the side
            // it heads for, and keeps the shorter distance. The thresholds skip an axis the ray
            // runs along: the cosine of 90 degrees is a tiny nonzero float, and with the pivot on
            // the left edge a slightly negative one would cut the ray to length 0.
            for (int k = 0; k < 2; ++k) {
                if (d[k] > 1e-6f) t = std::min(t, (1 - pivot[k]) / d[k]);
                if (d[k] < -1e-6f) t = std::min(t, -pivot[k] / d[k]);
            }
            return pivot + d * t;
        };
        dl.PushTextureID(id);
        // Reserves exactly what the loop writes, three vertices and three indices per triangle;
        // the two must change together. The texture is pushed first because a change of texture
        // can start a new draw command.
        dl.PrimReserve(steps * 3, steps * 3);
        auto vtx = [&](Vec2 unit) {
            // One unit-square point gives both the position and the texture coordinate, so the
            // image stays in place while the fan opens.
            const Vec2 p = min + unit * size, uv = uv0 + unit * usize;
            dl.PrimWriteVtx(at(p), ImVec2(uv.x, 1 - uv.y), col);
        };
        for (int i = 0; i < steps; ++i) {
            const float a0 = start + dir * sweep * f * static_cast<float>(i) / static_cast<float>(steps);
            const float a1 = start + dir * sweep * f * static_cast<float>(i + 1) / static_cast<float>(steps);
            // Read before the three vertices are written, since each write advances the counter.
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

    void rawImage(const RawImage& img, const UiRect& r) {
        const Color c = tinted(img);
        if (c.a <= 0) return;
        const Vec4 uv = img.uvRect;
        // A named render target takes precedence over the texture. While the target has no id yet,
        // nothing is drawn, not even the texture.
        if (!img.renderTexture.empty()) {
            // Render targets come out of GL bottom row first; images top row first.
            if (void* id = tex.target(img.renderTexture))
                quad(id, r.min, r.max, {uv.x, 1 - uv.y}, {uv.x + uv.z, 1 - uv.y - uv.w}, toImColor(c));
            return;
        }
        if (img.texture && img.texture->width > 0)
            quad(tex.image(*img.texture), r.min, r.max, {uv.x, uv.y}, {uv.x + uv.z, uv.y + uv.w}, toImColor(c));
    }

    void text(const Text& t, const UiRect& r, const std::string& s, Color c) {
        if (s.empty() || c.a <= 0) return;
        const float size = static_cast<float>(t.fontSize) * canvasScale;
        if (size < 1) return;
        // ImGui takes a wrap width of 0 as no wrapping, so a rectangle without width still asks
        // for 1 pixel.
        const float wrap = std::max(r.max.x - r.min.x, 1.0f);
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, s.c_str());
        // The alignment value is row * 3 + column: 5 gives column 2 (right) and row 1 (middle).
        const int a = static_cast<int>(t.alignment);
        const int col = a % 3, row = a / 3;
        const float w = r.max.x - r.min.x, h = r.max.y - r.min.y;
        float x = r.min.x + (col == 0 ? 0 : col == 1 ? (w - extent.x) * 0.5f : w - extent.x);
        // Rows: 0 upper, 1 middle, 2 lower; screen y grows upward.
        float top = row == 0 ? r.max.y : row == 1 ? r.max.y - (h - extent.y) * 0.5f : r.min.y + extent.y;
        const ImVec2 p = at({x, top});
        // The clip reaches one font size beyond the rectangle on each side, so slight overhang
        // still shows but long text is cut off.
        const ImVec4 clip(r.min.x - size, screenH - r.max.y - size, r.max.x + size, screenH - r.min.y + size);
        dl.AddText(font, size, p, toImColor(c), s.c_str(), nullptr, col == 0 ? wrap : 0.0f, &clip);
    }

    void object(GameObject& go) {
        // Returning here also skips everything below the object.
        if (!go.activeInHierarchy()) return;
        if (auto* cv = go.getComponent<Canvas>(); cv && cv->isRootCanvas())
            canvasScale = cv->screenScale(Screen::size());
        // An object without a RectTransform draws nothing itself, but its children are still
        // visited.
        if (auto* rt = go.getComponent<RectTransform>()) {
            const UiRect r = rt->screenRect();
            // Graphics on one object are painted in component order; hit testing walks them
            // backwards to match.
            for (const auto& comp : go.components()) {
                if (auto* g = dynamic_cast<Graphic*>(comp.get()); !g || !g->isActiveAndEnabled()) continue;
                if (auto* img = dynamic_cast<Image*>(comp.get())) image(*img, r);
                else if (auto* raw = dynamic_cast<RawImage*>(comp.get())) rawImage(*raw, r);
                else if (auto* txt = dynamic_cast<Text*>(comp.get())) text(*txt, r, txt->text, tinted(*txt));
            }
            // Drawn with the object that holds the field, before its children are visited.
            caret(go, r);
        }
        for (Transform* child : go.transform()->children()) object(*child->gameObject());
    }

    // The focused field shows a caret after its text.
    void caret(GameObject& go, const UiRect&) {
        // Placed from the text component's rectangle, which may belong to another object than the
        // field. The column rule matches text(), so the caret stays at the end of the line when
        // the text is centred or right-aligned.
        auto* field = go.getComponent<InputField>();
        if (!field || !field->isFocused() || !field->textComponent) return;
        const Text& t = *field->textComponent;
        const RectTransform* rt = t.gameObject()->getComponent<RectTransform>();
        if (!rt) return;
        const UiRect r = rt->screenRect();
        const float size = static_cast<float>(t.fontSize) * canvasScale;
        const ImVec2 ext = font->CalcTextSizeA(size, FLT_MAX, 0, t.text.c_str());
        const int col = static_cast<int>(t.alignment) % 3;
        const float w = r.max.x - r.min.x;
        const float x0 = r.min.x + (col == 0 ? 0 : col == 1 ? (w - ext.x) * 0.5f : w - ext.x);
        const float cy = (r.min.y + r.max.y) * 0.5f;
        // Two pixels after the text and one font size tall. The line is size / 14 thick, so 2
        // pixels at size 28, but at least 1 so that it stays visible on small text.
        dl.AddLine(at({x0 + ext.x + 2, cy - size * 0.5f}), at({x0 + ext.x + 2, cy + size * 0.5f}), toImColor(t.color),
                   std::max(1.0f, size / 14));
    }
};

}  // namespace

// The font is kept as a plain pointer and is not owned, so it must stay alive for as long as
// paint() is called.
UiPainter::UiPainter(ImFont* font, float fontPixels, Textures textures)
    : font_(font), fontPixels_(fontPixels), textures_(std::move(textures)) {}

void UiPainter::paint(UiRoot& root, const UiInput* input, float screenHeight, ImDrawList& out) {
    Painter p{out, textures_, font_, fontPixels_, input, screenHeight};
    for (Canvas* c : root.canvases()) {
        p.canvasScale = c->screenScale(Screen::size());
        p.object(*c->gameObject());
    }
}

}  // namespace cb
