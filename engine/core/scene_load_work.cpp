/*
 * Parses a scene file off the main thread and reports how far the load has come. The worker's
 * ParsedScene arrives through a future, and takeParsed() moves it into the work item. The object
 * count is taken along with the parse, so progress() still has its total after the builder has
 * taken the document over.
 */
#include "engine/core/scene_load_work.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

#include "engine/core/json_file.h"

namespace cb {
namespace {

ParsedScene parseSceneFile(const std::string& file, const std::string& label) {
    ParsedScene p;
    if (readJsonFile(file, label, p.doc, p.error)) p.objectCount = countSceneObjects(p.doc);
    return p;
}

}  // namespace

std::future<ParsedScene> parseSceneFileAsync(std::string file, std::string label) {
    try {
        // The async policy forces a real thread; the default policy could defer the parse until
        // get(), and polling would then never see it ready.
        return std::async(std::launch::async,
                          [file, label] { return parseSceneFile(file, label); });
    } catch (const std::system_error&) {
        // No thread to be had: parse here rather than not load at all.
        std::promise<ParsedScene> done;
        // The promise is fulfilled before its future is returned, so callers find the result ready
        // at once.
        done.set_value(parseSceneFile(file, label));
        return done.get_future();
    }
}

std::size_t countSceneObjects(const Json& doc) {
    if (!doc.is_object()) return 0;
    const auto top = doc.find("objects");
    if (top == doc.end() || !top->is_array()) return 0;
    // A list rather than recursion: the nesting depth is the file's to choose.
    std::vector<const Json*> todo;
    for (const Json& j : *top) todo.push_back(&j);
    std::size_t n = 0;
    while (!todo.empty()) {
        const Json* j = todo.back();
        todo.pop_back();
        ++n;
        if (!j->is_object()) continue;
        if (const auto kids = j->find("children"); kids != j->end() && kids->is_array())
            for (const Json& k : *kids) todo.push_back(&k);
    }
    return n;
}

// A future yields its result once: after this returns true, parsing is no longer valid and this
// must not be called again.
bool SceneLoadWork::takeParsed(bool wait) {
    if (!wait && parsing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    parsed = parsing.get();
    return true;
}

float SceneLoadWork::progress() const {
    if (!builder) return 0;
    const auto fraction = [](std::size_t done, std::size_t total) {
        return total == 0 ? 1.0f : std::min(1.0f, static_cast<float>(done) / static_cast<float>(total));
    };
    // With 50 of 100 objects built this gives 0.1 + 0.35 = 0.45. An empty total counts as
    // complete, avoiding a division by zero.
    float p = 0.1f + 0.7f * fraction(builder->objectsBuilt(), parsed.objectCount);
    if (builder->objectsAllBuilt()) p += 0.1f * fraction(builder->referencesResolved(), builder->referencesTotal());
    return std::min(p, 0.9f);
}

}  // namespace cb
