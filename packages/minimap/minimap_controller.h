#pragma once
// The minimap overlay's model: it follows the transform it is told is the
// player and keeps where that is on the map, and which way it faces, for the
// overlay to draw.
#include "engine/core/engine.h"

namespace cb {

class MinimapController : public Behaviour {
public:
    Ref<Transform> player;
    float worldUnitsPerMapUnit = 1.0f;

    void setPlayer(Transform* t) { player = t; }
    // The player's place on the map (world x, z over the scale) and heading in
    // degrees clockwise from north (+z); unchanged while there is no player.
    Vec2 playerMapPosition() const { return mapPosition_; }
    float playerHeading() const { return heading_; }

    void fields(FieldVisitor& f) override;
    void LateUpdate() override;

private:
    Vec2 mapPosition_{0, 0};
    float heading_ = 0;
};

}  // namespace cb
