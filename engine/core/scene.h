#pragma once
// Scenes and their asynchronous loading.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cb {

class GameObject;

class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    // A scene built but never switched in (its load was abandoned) still owns
    // its objects; none of them ever woke, so they are simply freed.
    ~Scene();

    std::string name;
    int handle = 0;
    bool isLoaded() const { return live_; }
    // May hold empty slots while the end-of-frame destruction runs.
    const std::vector<GameObject*>& rootObjects() const { return roots_; }

private:
    friend class Engine;
    friend class SceneBuilder;
    void addRoot(GameObject* go);
    // Destruction leaves an empty slot (compacted after the pass) so that
    // removing many roots costs no shifting per root.
    void removeRoot(GameObject* go, bool leaveSlot);
    void setRoots(std::vector<GameObject*> roots);
    void compactRoots();
    std::vector<GameObject*> roots_;
    bool rootsHaveGaps_ = false;
    bool live_ = false;  // objects of a scene that is not live are never active
};

enum class LoadSceneMode { Single, Additive };

// How scene loads spread over frames. The file is read and parsed on a worker
// thread; the objects are built on the main thread, a slice per frame.
struct SceneLoadSettings {
    // Milliseconds of building per frame, shared by every load in progress.
    double buildBudgetMs = 4.0;
    // Above 0: each frame builds this many objects (or resolves this many
    // references) whatever the clock says, instead of the time budget.
    std::size_t objectsPerSlice = 0;
    // Take the parsed file in the first frame that looks for it, waiting for
    // the worker if it is not through yet.
    bool waitForParse = false;

    // For runs at a fixed frame time (headless, tests): the frames a load
    // takes depend on the data alone, never on the machine or thread timing.
    // By default a whole scene builds in the frame after the request.
    static SceneLoadSettings deterministic(std::size_t objectsPerSlice = SIZE_MAX);
};

struct SceneLoadWork;

// Progress of one scene load. The engine parses the file, builds the scene
// over one or more frames (progress follows the work), then holds it at
// progress 0.9 until allowSceneActivation is set; it switches it in on a
// later frame and reports isDone.
class AsyncOperation {
public:
    AsyncOperation();
    ~AsyncOperation();
    std::string sceneName;
    LoadSceneMode mode = LoadSceneMode::Single;
    bool allowSceneActivation = true;
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // Set when the scene could not be loaded; the operation then never finishes.
    const std::string& error() const { return error_; }

private:
    friend class Engine;
    enum class Stage { Parsing, Building, Loaded, Done, Failed } stage_ = Stage::Parsing;
    float progress_ = 0;
    bool done_ = false;
    std::string error_;
    std::unique_ptr<SceneLoadWork> work_;  // while parsing and building
    std::unique_ptr<Scene> staged_;
    std::uint64_t requestFrame_ = 0;
};

class SceneManager {
public:
    static std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static Scene* activeScene();
    static Scene* getSceneByName(const std::string& name);
    static std::vector<Scene*> loadedScenes();
    static bool sceneExists(const std::string& name);
};

}  // namespace cb
