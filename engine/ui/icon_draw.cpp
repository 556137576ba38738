/*
 * Draws each icon shape into an ImGui draw list from plain fills, strokes and arcs. drawIcon fits
 * a centred square into the given rectangle, turns it and hands it to one function per symbol,
 * which places its parts in 0..1 coordinates that Square maps to pixels. The pedal alone skips the
 * square and fills the rectangle. Parts are painted in call order, so darker details must come
 * after the body they lie on.
 */
#include "engine/ui/icon_draw.h"

#include <algorithm>
#include <cmath>

namespace cb {
namespace {


// Details drawn over a symbol's body (a pedal's ribs, a pump's display) in a
// darker shade of the same colour.
ImU32 darker(ImU32 col) {
    // Integer scaling to 55 %: a channel of 200 becomes 110. Alpha is carried over unscaled below,
    // so a detail is as see-through as its body.
    auto ch = [&](int shift) { return static_cast<ImU32>(((col >> shift) & 0xFF) * 55 / 100) << shift; };
    return ch(IM_COL32_R_SHIFT) | ch(IM_COL32_G_SHIFT) | ch(IM_COL32_B_SHIFT) | (col & IM_COL32_A_MASK);
}

// A symbol's square: (u, v) in 0..1 from its top-left corner, turned about
// its centre (arrows point four ways from one drawing; a wheel turns).
struct Square {
    ImVec2 origin;
    float side;
    float cosA = 1, sinA = 0;  // the turn, clockwise on screen

    // Sets the angle rather than adding to it, so a caller that wants an extra turn passes the
    // sum.
    void turn(float radians) {
        cosA = std::cos(radians);
        sinA = std::sin(radians);
    }
    // With y pointing down this rotation runs clockwise: after a quarter turn (1, 0.5), the middle
    // of the right edge, lands on (0.5, 1), the middle of the bottom edge.
    ImVec2 operator()(float u, float v) const {
        const float x = u - 0.5f, y = v - 0.5f;
        return {origin.x + (x * cosA - y * sinA + 0.5f) * side, origin.y + (x * sinA + y * cosA + 0.5f) * side};
    }
    float len(float f) const { return f * side; }
};

// ImGui's anti-aliased fill wants the points clockwise on screen; any order given here works.
void convex(ImDrawList& dl, ImVec2* pts, int n, ImU32 col) {
    // Twice the signed area (shoelace sum). With y down it is positive for clockwise points:
    // (0,0), (1,0), (1,1), (0,1) gives 2. A negative sum means the order is reversed, in the
    // caller's own array.
    float area = 0;
    for (int i = 0; i < n; ++i) {
        const ImVec2 a = pts[i], b = pts[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(pts, pts + n);
    dl.AddConvexPolyFilled(pts, n, col);
}

// Each corner is mapped by itself, so the rectangle turns with the square.
void quad(ImDrawList& dl, const Square& q, float u0, float v0, float u1, float v1, ImU32 col) {
    ImVec2 p[4] = {q(u0, v0), q(u1, v0), q(u1, v1), q(u0, v1)};
    convex(dl, p, 4, col);
}

void tri(ImDrawList& dl, ImVec2 a, ImVec2 b, ImVec2 c, ImU32 col) {
    ImVec2 p[3] = {a, b, c};
    convex(dl, p, 3, col);
}

void box(ImDrawList& dl, const Square& q, float u0, float v0, float u1, float v1, float round, ImU32 col,
         ImDrawFlags flags = 0) {
    dl.AddRectFilled(q(u0, v0), q(u1, v1), col, q.len(round), flags);
}

// Head and shaft meet edge to edge: overlapping, a see-through colour would
// show the seam twice as dark.
void arrow(ImDrawList& dl, const Square& q, ImU32 col) {
    tri(dl, q(0.48f, 0.14f), q(0.9f, 0.5f), q(0.48f, 0.86f), col);
    quad(dl, q, 0.12f, 0.36f, 0.48f, 0.64f, col);
}

void restart(ImDrawList& dl, const Square& q, ImU32 col) {
    // Angles grow clockwise from the right, so the arc covers 285 degrees and leaves a 75 degree
    // gap for the arrowhead.
    const ImVec2 c = q(0.5f, 0.54f);
    const float r = q.len(0.3f), thick = q.len(0.11f);
    // Clockwise from the upper right round to the top, then an arrowhead on along the circle.
    const float a0 = -40 * kPi / 180, a1 = 245 * kPi / 180;
    dl.PathArcTo(c, r, a0, a1, 32);
    dl.PathStroke(col, 0, thick);
    // At the arc's end, radial points outwards and along is radial turned a quarter clockwise, the
    // direction in which the arc was travelling. The head's base straddles the ring by 0.17 of the
    // side each way, and its tip lies 0.204 ahead.
    const ImVec2 radial{std::cos(a1), std::sin(a1)}, along{-radial.y, radial.x};
    const ImVec2 end{c.x + radial.x * r, c.y + radial.y * r};
    const float head = q.len(0.17f);
    tri(dl, {end.x + radial.x * head, end.y + radial.y * head}, {end.x - radial.x * head, end.y - radial.y * head},
        {end.x + along.x * head * 1.2f, end.y + along.y * head * 1.2f}, col);
}

void home(ImDrawList& dl, const Square& q, ImU32 col) {
    tri(dl, q(0.5f, 0.1f), q(0.93f, 0.5f), q(0.07f, 0.5f), col);
    // The doorway is what these three pieces leave open: 0.42 to 0.58 across, below 0.62.
    quad(dl, q, 0.2f, 0.46f, 0.42f, 0.88f, col);
    quad(dl, q, 0.58f, 0.46f, 0.8f, 0.88f, col);
    quad(dl, q, 0.41f, 0.46f, 0.59f, 0.62f, col);
}

void music(ImDrawList& dl, const Square& q, ImU32 col) {
    dl.AddCircleFilled(q(0.3f, 0.74f), q.len(0.13f), col);
    dl.AddCircleFilled(q(0.72f, 0.66f), q.len(0.13f), col);
    // Each stem's right edge touches its note head's right edge (0.3 + 0.13 = 0.43, 0.72 + 0.13 =
    // 0.85) and ends at the head's centre height.
    quad(dl, q, 0.365f, 0.22f, 0.43f, 0.74f, col);
    quad(dl, q, 0.785f, 0.14f, 0.85f, 0.66f, col);
    ImVec2 beam[4] = {q(0.365f, 0.2f), q(0.85f, 0.1f), q(0.85f, 0.24f), q(0.365f, 0.34f)};
    convex(dl, beam, 4, col);
}

// A plate with rubber ribs across it, as wide and high as its box.
void pedal(ImDrawList& dl, ImVec2 min, ImVec2 max, ImU32 col) {
    const float w = max.x - min.x, h = max.y - min.y;
    dl.AddRectFilled(min, max, col, std::min(w, h) * 0.18f);
    // About one rib per 0.3 of the width, kept within 3 to 8: a 100 by 200 plate gives 200 / 30,
    // rounded to 7, and a 200 by 100 plate gives 2, raised to 3. The division relies on drawIcon
    // having turned away a zero width.
    const int ribs = std::clamp(static_cast<int>(std::lround(h / (w * 0.3f))), 3, 8);
    // A rib takes at most 45 % of its slot, so gaps remain however many there are; for the 100 by
    // 200 plate that is 144 / 7 * 0.45, about 9.3, under the width limit of 12.
    const float top = min.y + h * 0.14f, span = h * 0.72f, rib = std::min(span / ribs * 0.45f, w * 0.12f);
    for (int i = 0; i < ribs; ++i) {
        const float y = top + span * (static_cast<float>(i) + 0.5f) / static_cast<float>(ribs);
        dl.AddRectFilled({min.x + w * 0.2f, y - rib * 0.5f}, {max.x - w * 0.2f, y + rib * 0.5f}, darker(col), rib * 0.5f);
    }
}

// Two door leaves in a frame, each with its window.
void door(ImDrawList& dl, const Square& q, ImU32 col) {
    dl.AddRect(q(0.18f, 0.08f), q(0.82f, 0.92f), col, q.len(0.04f), 0, q.len(0.08f));
    quad(dl, q, 0.475f, 0.08f, 0.525f, 0.92f, col);
    // The leaves are not filled, so panes in the symbol's own colour stand out against them.
    box(dl, q, 0.29f, 0.2f, 0.42f, 0.52f, 0.02f, col);
    box(dl, q, 0.58f, 0.2f, 0.71f, 0.52f, 0.02f, col);
}

void fuel(ImDrawList& dl, const Square& q, ImU32 col) {
    box(dl, q, 0.18f, 0.12f, 0.62f, 0.88f, 0.06f, col);
    box(dl, q, 0.12f, 0.84f, 0.68f, 0.93f, 0.02f, col);
    box(dl, q, 0.26f, 0.22f, 0.54f, 0.44f, 0.03f, darker(col));
    // The hose starts on the pump body's right edge and ends at the point where the nozzle line
    // begins.
    const ImVec2 hose[5] = {q(0.62f, 0.36f), q(0.76f, 0.36f), q(0.8f, 0.42f), q(0.8f, 0.72f), q(0.88f, 0.72f)};
    dl.AddPolyline(hose, 5, col, 0, q.len(0.06f));
    const ImVec2 nozzle[3] = {q(0.88f, 0.72f), q(0.88f, 0.26f), q(0.74f, 0.14f)};
    dl.AddPolyline(nozzle, 3, col, 0, q.len(0.07f));
}

void coin(ImDrawList& dl, const Square& q, ImU32 col) {
    const ImVec2 c = q(0.5f, 0.5f);
    dl.AddCircleFilled(c, q.len(0.44f), col);
    // The ring covers radii 0.29 to 0.35, inside the disc's 0.44, so a plain rim remains around
    // it.
    dl.AddCircle(c, q.len(0.32f), darker(col), 0, q.len(0.06f));
    box(dl, q, 0.45f, 0.32f, 0.55f, 0.68f, 0.04f, darker(col));
}

void person(ImDrawList& dl, const Square& q, ImU32 col) {
    dl.AddCircleFilled(q(0.5f, 0.3f), q.len(0.18f), col);
    // Only the top corners are rounded, making shoulders over a flat base; they start 0.07 below
    // the head.
    box(dl, q, 0.16f, 0.55f, 0.84f, 0.94f, 0.3f, col, ImDrawFlags_RoundCornersTop);
}

// A rim, a hub and three spokes; the top mark shows how far it has turned.
void wheel(ImDrawList& dl, const Square& q, ImU32 col) {
    const ImVec2 c = q(0.5f, 0.5f);
    dl.AddCircle(c, q.len(0.4f), col, 48, q.len(0.1f));
    dl.AddCircleFilled(c, q.len(0.11f), col);
    const float spoke = q.len(0.08f);
    // The ends lie within the rim's stroke (radii 0.35 to 0.45), so the spokes join it without
    // showing outside.
    for (const ImVec2 end : {q(0.12f, 0.56f), q(0.88f, 0.56f), q(0.5f, 0.9f)}) dl.AddLine(c, end, col, spoke);
    box(dl, q, 0.46f, 0.04f, 0.54f, 0.16f, 0.0f, darker(col));
}

void video(ImDrawList& dl, const Square& q, ImU32 col) {
    box(dl, q, 0.06f, 0.26f, 0.66f, 0.74f, 0.08f, col);
    tri(dl, q(0.62f, 0.5f), q(0.94f, 0.26f), q(0.94f, 0.74f), col);
}

}  // namespace

void drawIcon(ImDrawList& dl, Icon::Shape shape, ImVec2 min, ImVec2 max, ImU32 col, float turn) {
    const float w = max.x - min.x, h = max.y - min.y;
    if (w <= 0 || h <= 0) return;
    // Handled before the square is made: a pedal takes the rectangle's own proportions and ignores
    // the turn.
    if (shape == Icon::Shape::Pedal) return pedal(dl, min, max, col);
    const float side = std::min(w, h);
    // Centres the square along the longer side: in a 200 by 100 rectangle the side is 100 and the
    // origin moves 50 to the right.
    Square q{{min.x + (w - side) * 0.5f, min.y + (h - side) * 0.5f}, side};
    const float quarter = kPi / 2;
    q.turn(turn);
    switch (shape) {
        case Icon::Shape::Pause:
            box(dl, q, 0.22f, 0.16f, 0.42f, 0.84f, 0.05f, col);
            box(dl, q, 0.58f, 0.16f, 0.78f, 0.84f, 0.05f, col);
            break;
        case Icon::Shape::Play: tri(dl, q(0.28f, 0.14f), q(0.84f, 0.5f), q(0.28f, 0.86f), col); break;
        case Icon::Shape::ArrowRight: arrow(dl, q, col); break;
        // The arrow is drawn pointing right; quarter turns clockwise make it point down, left and
        // up, each added to the icon's own turn because turn() replaces the angle.
        case Icon::Shape::ArrowDown: q.turn(turn + quarter); arrow(dl, q, col); break;
        case Icon::Shape::ArrowLeft: q.turn(turn + 2 * quarter); arrow(dl, q, col); break;
        case Icon::Shape::ArrowUp: q.turn(turn + 3 * quarter); arrow(dl, q, col); break;
        case Icon::Shape::Restart: restart(dl, q, col); break;
        case Icon::Shape::Home: home(dl, q, col); break;
        case Icon::Shape::Music: music(dl, q, col); break;
        case Icon::Shape::Door: door(dl, q, col); break;
        case Icon::Shape::Fuel: fuel(dl, q, col); break;
        case Icon::Shape::Coin: coin(dl, q, col); break;
        case Icon::Shape::Person: person(dl, q, col); break;
        case Icon::Shape::Video: video(dl, q, col); break;
        case Icon::Shape::SteeringWheel: wheel(dl, q, col); break;
        // Pedal has already returned above, and Count is only the number of shapes, so neither
        // draws anything here.
        case Icon::Shape::Pedal:
        case Icon::Shape::Count: break;
    }
}

}  // namespace cb
