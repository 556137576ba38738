#pragma once
// A polyline through world points, drawn as a ribbon whose width runs from
// startWidth at the first point to endWidth at the last.
#include <span>
#include <vector>

#include "engine/render/renderer.h"

namespace cb {

class LineRenderer : public Renderer {
public:
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color color = Color::white();

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points start at the origin; negative counts are refused (logged).
    void setPositionCount(int count);
    // Room for this many points, so a line that grows up to it allocates nothing.
    void reservePositions(int count) { positions_.reserve(count > 0 ? static_cast<std::size_t>(count) : 0); }
    // Out-of-range indices are refused (logged) and read as the origin.
    void setPosition(int index, const Vec3& p);
    Vec3 getPosition(int index) const;
    void setPositions(std::span<const Vec3> points);
    const std::vector<Vec3>& positions() const { return positions_; }

    // Nothing is drawn with fewer than two points.
    bool worldBounds(Bounds& out) const override;
    void fields(FieldVisitor& f) override;

private:
    std::vector<Vec3> positions_;
};

}  // namespace cb
