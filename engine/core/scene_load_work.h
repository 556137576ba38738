#pragma once
// A scene file on its way in: read and parsed on a worker thread, which
// touches nothing of the engine, then built on the main thread a slice per
// frame.
#include <cstddef>
#include <future>
#include <memory>
#include <string>

#include "engine/core/json_values.h"
#include "engine/core/scene.h"
#include "engine/core/scene_builder.h"

namespace cb {

struct ParsedScene {
    Json doc;
    std::size_t objectCount = 0;  // objects the file describes, nested ones included
    std::string error;            // set when the file cannot be read or parsed
};

// Reads and parses `file` on a worker thread; `label` names it in errors.
std::future<ParsedScene> parseSceneFileAsync(std::string file, std::string label);
// The objects a scene document describes. Malformed parts count as nothing;
// the builder refuses them later with a proper message.
std::size_t countSceneObjects(const Json& doc);

struct SceneLoadWork {
    std::future<ParsedScene> parsing;
    ParsedScene parsed;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneBuilder> builder;  // takes the document over from `parsed`

    // Moves the worker's result into `parsed` once it is through (waiting for
    // it when `wait`); false while the worker still runs.
    bool takeParsed(bool wait);
    // The parse is the first tenth, building the objects the next seven,
    // resolving references the last one, up to 0.9.
    float progress() const;
};

}  // namespace cb
