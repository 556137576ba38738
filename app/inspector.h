#pragma once
// The developer inspector (F1): an ImGui window over the game with the scene
// tree, the selected object's components and their reflected fields (edited
// live, through the same field list that loading and dumps use), the frame
// time, the draw calls and the store's keys.
#include "engine/core/object.h"

namespace cb {

class Engine;
class GameObject;

class Inspector {
public:
    bool open = false;
    // Between ImGui::NewFrame and ImGui::Render.
    void draw(Engine& engine, float frameMs, int drawCalls);

private:
    void tree(GameObject& go);
    Ref<GameObject> selected_;
};

}  // namespace cb
