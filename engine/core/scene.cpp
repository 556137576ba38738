/*
 * Keeps a scene's root objects in a list where each root stores its own index, so removal needs no
 * search. Whatever moves a root must renumber it. Removal shifts the later roots at once or leaves
 * a null slot, which compactRoots() closes afterwards.
 */
#include "engine/core/scene.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_load_work.h"

namespace cb {

Scene::~Scene() {
    for (GameObject* g : roots_) delete g;
}

SceneLoadSettings SceneLoadSettings::deterministic(std::size_t objectsPerSlice) {
    SceneLoadSettings s;
    s.objectsPerSlice = objectsPerSlice;
    s.waitForParse = true;
    return s;
}

AsyncOperation::AsyncOperation() = default;
AsyncOperation::~AsyncOperation() = default;

void Scene::addRoot(GameObject* go) {
    go->rootIndex_ = static_cast<std::uint32_t>(roots_.size());
    roots_.push_back(go);
}

void Scene::removeRoot(GameObject* go, bool leaveSlot) {
    const std::uint32_t i = go->rootIndex_;
    go->rootIndex_ = UINT32_MAX;
    if (i >= roots_.size() || roots_[i] != go) return;
    if (leaveSlot) {
        roots_[i] = nullptr;
        rootsHaveGaps_ = true;
        return;
    }
    roots_.erase(roots_.begin() + i);
    for (std::size_t k = i; k < roots_.size(); ++k)
        if (roots_[k]) roots_[k]->rootIndex_ = static_cast<std::uint32_t>(k);
}

void Scene::setRoots(std::vector<GameObject*> roots) {
    roots_ = std::move(roots);
    // Claims gaps even if there are none, because compactRoots() returns early without them and
    // the new roots would keep their old indices.
    rootsHaveGaps_ = true;
    compactRoots();
}

void Scene::compactRoots() {
    if (!rootsHaveGaps_) return;
    std::size_t j = 0;
    // For [A, null, B], j is 1 when B is reached, so B moves to slot 1 and the list shrinks to 2.
    for (GameObject* g : roots_) {
        if (!g) continue;
        g->rootIndex_ = static_cast<std::uint32_t>(j);
        roots_[j++] = g;
    }
    roots_.resize(j);
    rootsHaveGaps_ = false;
}

}  // namespace cb
