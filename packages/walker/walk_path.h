#pragma once
// An ordered list of waypoints for SplineWalker: the transforms listed in
// `waypoints`, or, when that list is empty, the children of the path's object
// in sibling order. Positions are read in world space whenever asked, so a
// path may ride on a moving bus.
#include <vector>

#include "engine/core/component.h"

namespace cb {

class WalkPath : public Component {
public:
    std::vector<Ref<Transform>> waypoints;

    void fields(FieldVisitor& f) override;

    int count() const;
    // Null when the waypoint is out of range or has been destroyed.
    Transform* waypoint(int index) const;
};

}  // namespace cb
