#pragma once
// Marks geometry agents may walk on: a box (`center`, `size`) or, when
// `triangles` is given, a triangle list over `vertices`, both in the object's
// local space. A triangle is walked on from the side it faces; list its
// corners counter-clockwise seen from above.
//
// The geometry is read when the navigation mesh of its scene is built (at
// load, or by tools/nav_bake); moving the object later does not move the mesh.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace cb {

struct NavGeometry;

class NavMeshWalkable : public Behaviour {
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    std::vector<Vec3> vertices;
    std::vector<int> triangles;

    void fields(FieldVisitor& f) override;
    std::string checkFields() const override;
    void OnEnable() override;
    void OnDisable() override;

    // Appends this geometry in world space. False, leaving `g` as it was, when
    // the data cannot describe a surface; `error` names the field.
    bool appendWorldGeometry(NavGeometry& g, std::string& error) const;
};

}  // namespace cb
