#pragma once
// Bakes (or checks) the navigation mesh of a scene description. Shared by
// nav_bake and city_gen, which bakes the scenes it writes.
#include <iosfwd>
#include <string>

#include "engine/core/json_file.h"

namespace cb {

class Engine;

struct BakeRequest {
    std::string sceneLabel;  // "scenes/City_1.json", for messages
    std::string target;      // where the mesh goes under outRoot; empty: the surface's navMeshData
    std::string outRoot;     // the data folder written to
    bool check = false;      // only say whether the file there is current
};

// Registers every layer's components and makes the loader of baked meshes
// tolerant of missing or stale files; call once before making the engine.
void prepareBakeTool();

// Builds the scene without waking it and bakes its NavMeshWalkable geometry.
// Returns the exit status: 0 done (or current), 1 stale or bad geometry,
// 2 bad request; says what happened on `out` and what failed on `err`.
int bakeScene(Engine& engine, const Json& scene, const BakeRequest& req, std::ostream& out, std::ostream& err);

}  // namespace cb
