/*
 * Keeps the points of a ribbon and works out the box that encloses it. A negative count or an
 * index out of range is logged with the owning object's path and changes nothing, so a wrong call
 * costs a log line, not a crash.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace cb {
namespace {

std::string owner(const Component& c) { return c.gameObject() ? c.gameObject()->path() : std::string("?"); }

}  // namespace

void LineRenderer::setPositionCount(int count) {
    if (count < 0) {
        Log::error(cat("LineRenderer on '", owner(*this), "': positionCount ", count, " is negative; keeping ",
                       positions_.size(), " points"));
        return;
    }
    // Growing adds points at the origin and keeps the old ones; shrinking drops points from the
    // end.
    positions_.resize(static_cast<std::size_t>(count), Vec3(0, 0, 0));
}

void LineRenderer::setPosition(int index, const Vec3& p) {
    if (index < 0 || index >= positionCount()) {
        Log::error(cat("LineRenderer on '", owner(*this), "': setPosition(", index, ") is outside the ",
                       positions_.size(), " points"));
        return;
    }
    positions_[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::error(cat("LineRenderer on '", owner(*this), "': getPosition(", index, ") is outside the ",
                       positions_.size(), " points"));
        return Vec3(0, 0, 0);
    }
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::setPositions(std::span<const Vec3> points) { positions_.assign(points.begin(), points.end()); }

bool LineRenderer::worldBounds(Bounds& out) const {
    // One point alone spans no ribbon, so there is no box and `out` stays untouched.
    if (positions_.size() < 2) return false;
    Vec3 lo = positions_[0], hi = positions_[0];
    for (const Vec3& p : positions_) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The ribbon reaches half its width beyond the points, whichever way it faces.
    const float half = std::max(std::abs(startWidth), std::abs(endWidth)) * 0.5f;
    // Points from x = 0 to 10 with widths 1 and 3 give half = 1.5, so the box runs from -1.5 to
    // 11.5.
    out = Bounds::fromMinMax(lo - Vec3(half), hi + Vec3(half));
    return true;
}

void LineRenderer::fields(FieldVisitor& f) {
    Renderer::fields(f);
    f("positions", positions_);
    f("startWidth", startWidth);
    f("endWidth", endWidth);
    f("color", color);
}

}  // namespace cb
