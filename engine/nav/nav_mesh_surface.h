#pragma once
// The navigation mesh of the scene it is in. With `navMeshData` set (a file
// baked by tools/nav_bake) the mesh is loaded from it; without, it is built
// from the scene's NavMeshWalkable geometry when the scene comes in, with its
// build settings (every one of them a field of the surface, under its own
// name). A scene with walkable geometry and no surface is built with the
// default settings.
#include <memory>

#include "engine/core/component.h"
#include "engine/nav/nav_mesh_builder.h"

namespace cb {

class NavMeshData;

class NavMeshSurface : public Behaviour {
public:
    NavMeshBuildSettings build;
    std::shared_ptr<NavMeshData> navMeshData;

    void fields(FieldVisitor& f) override;
    std::string checkFields() const override;
    void OnEnable() override;
    void OnDisable() override;

    const NavMeshBuildSettings& settings() const { return build; }
};

}  // namespace cb
