/*
 * Draws the developer window over the running game: scene tree, selected object and stored values.
 * It is rebuilt from live engine state every frame and keeps only the selection and the open flag.
 * Clicking in the tree sets the selection, and each component of that object then passes its
 * reflected fields to a visitor, which shows a widget for each and writes edits straight into
 * memory. The visitor notes whether anything was written, so the component can be told to
 * revalidate.
 */
#include "app/inspector.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"

namespace cb {
namespace {

// Shows each reflected field with a widget that writes straight into it.
class ImGuiFields final : public FieldVisitor {
public:
    bool edited = false;  // a widget wrote into a field this frame
    // `p` must point to the type that `kind` names, as the casts are unchecked.
    void value(const char* name, ValueKind kind, void* p) override {
        ImGui::PushID(name);
        switch (kind) {
            case ValueKind::Bool: ImGui::Checkbox(name, static_cast<bool*>(p)); break;
            case ValueKind::Int: ImGui::InputInt(name, static_cast<int*>(p)); break;
            case ValueKind::Float: ImGui::DragFloat(name, static_cast<float*>(p), 0.05f); break;
            case ValueKind::Double: {
                // ImGui drags floats here, so the double is edited through a copy. Writing back
                // only on a change keeps an untouched value from losing precision.
                float f = static_cast<float>(*static_cast<double*>(p));
                if (ImGui::DragFloat(name, &f, 0.05f)) *static_cast<double*>(p) = f;
                break;
            }
            case ValueKind::String: {
                auto& s = *static_cast<std::string*>(p);
                char buf[256];
                std::snprintf(buf, sizeof buf, "%s", s.c_str());
                // The string is assigned only when the user types, so merely showing it never
                // alters it.
                if (ImGui::InputText(name, buf, sizeof buf)) s = buf;
                break;
            }
            // The vector widgets treat the address of x as an array, which relies on the
            // components lying next to each other in order.
            case ValueKind::Vec2: ImGui::DragFloat2(name, &static_cast<Vec2*>(p)->x, 0.05f); break;
            case ValueKind::Vec3: ImGui::DragFloat3(name, &static_cast<Vec3*>(p)->x, 0.05f); break;
            case ValueKind::Vec4: ImGui::DragFloat4(name, &static_cast<Vec4*>(p)->x, 0.05f); break;
            case ValueKind::Quat: {
                // Rotations are edited as Euler degrees. Converting back only on a change keeps an
                // untouched quaternion from drifting a little each frame.
                Vec3 e = toEulerDegrees(*static_cast<Quat*>(p));
                if (ImGui::DragFloat3(name, &e.x, 0.5f)) *static_cast<Quat*>(p) = eulerDegrees(e);
                break;
            }
            case ValueKind::Color: ImGui::ColorEdit4(name, &static_cast<Color*>(p)->r); break;
        }
        // Asks about the widget drawn last, so it must come straight after the switch. The flag is
        // only ever raised here; draw clears it.
        edited = edited || ImGui::IsItemEdited();
        ImGui::PopID();
    }
    void ref(const char* name, RefBase& r, const TypeInfo& type) override {
        // References are shown but cannot be edited. An unset one fails both casts and stays
        // "none".
        Object* o = r.object();
        std::string what = "none";
        if (auto* go = dynamic_cast<GameObject*>(o)) what = go->path();
        else if (auto* c = dynamic_cast<Component*>(o)) what = c->gameObject()->path() + " (" + c->type().name + ")";
        ImGui::Text("%s: %s [%s]", name, what.c_str(), type.name.c_str());
    }
    void record(const char* name, const RecordAdapter& r) override {
        if (ImGui::TreeNode(name)) {
            // Nested fields go through this same visitor, so an edit deep inside a record still
            // marks the whole component as edited.
            r.fields(*this);
            ImGui::TreePop();
        }
    }
    void list(const char* name, const ListAdapter& l) override {
        const std::size_t n = l.size(l.list);
        if (ImGui::TreeNode(name, "%s [%zu]", name, n)) {
            // Elements are labelled by index, which also gives each its own ImGui id. A closed
            // node skips them all.
            for (std::size_t i = 0; i < n; ++i) value(std::to_string(i).c_str(), l.kind, l.at(l.list, i));
            ImGui::TreePop();
        }
    }
    void recordList(const char* name, const RecordListAdapter& l) override {
        const std::size_t n = l.size(l.list);
        if (ImGui::TreeNode(name, "%s [%zu]", name, n)) {
            for (std::size_t i = 0; i < n; ++i) record(std::to_string(i).c_str(), l.at(l.list, i));
            ImGui::TreePop();
        }
    }
    void asset(const char* name, const AssetAdapter& a) override {
        const Asset* x = a.get(a.slot);
        ImGui::Text("%s: %s", name, x ? x->path.c_str() : "none");
    }
};

}  // namespace

// Draws one object and, if its node is open, its children by recursion. The object's address is
// the node id, so objects sharing a name open and close separately.
void Inspector::tree(GameObject& go) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (go.transform()->childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &go) flags |= ImGuiTreeNodeFlags_Selected;
    if (!go.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
    const bool opened = ImGui::TreeNodeEx(&go, flags, "%s", go.name.c_str());
    if (!go.activeInHierarchy()) ImGui::PopStyleColor();
    // Has to precede the children, because it asks about the item drawn last.
    if (ImGui::IsItemClicked()) selected_ = &go;
    if (opened) {
        for (Transform* child : go.transform()->children()) tree(*child->gameObject());
        // Matches a TreeNodeEx that returned true; popping after a closed node would unbalance
        // ImGui's stack.
        ImGui::TreePop();
    }
}

void Inspector::draw(Engine& engine, float frameMs, int drawCalls) {
    if (!open) return;
    ImGui::SetNextWindowSize(ImVec2(460, 620), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_FirstUseEver);
    // False while the window is collapsed, yet ImGui still requires End. Passing `open` lets the
    // title bar's close button switch the inspector off.
    if (!ImGui::Begin("Inspector (F1)", &open)) {
        ImGui::End();
        return;
    }
    ImGui::Text("frame %.2f ms   draw calls %d   frame %lld", frameMs, drawCalls,
                static_cast<long long>(engine.time().frameCount));
    if (ImGui::CollapsingHeader("Scenes", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::BeginChild("tree", ImVec2(0, 200), true);
        for (Scene* s : engine.loadedScenes())
            if (ImGui::TreeNodeEx(s, ImGuiTreeNodeFlags_DefaultOpen, "%s", s->name.c_str())) {
                for (GameObject* go : s->rootObjects()) tree(*go);
                ImGui::TreePop();
            }
        ImGui::EndChild();
    }
    // The selection is read anew each frame, and the section is left out when it is null.
    if (GameObject* go = selected_.get(); go && ImGui::CollapsingHeader("Object", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::Text("%s", go->path().c_str());
        // The checkbox works on a copy, so the change goes through setActive instead of straight
        // into a field.
        bool active = go->activeSelf();
        if (ImGui::Checkbox("active", &active)) go->setActive(active);
        ImGuiFields fields;
        for (const auto& c : go->components()) {
            // Two components of the same type share a label; the address as id keeps their widgets
            // apart.
            ImGui::PushID(c.get());
            if (ImGui::TreeNodeEx(c->type().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                // Reset per component, so an edit in one does not revalidate those after it.
                fields.edited = false;
                c->fields(fields);
                // Written behind the component's back: let it catch up (a
                // transform works out its world matrix again).
                if (fields.edited) c->OnValidate();
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
    }
    if (ImGui::CollapsingHeader("Store")) {
        // Sorts pointers to the keys instead of copying them. They stay valid because nothing here
        // changes the store before the list is drawn.
        std::vector<const std::string*> keys;
        for (const auto& [k, v] : engine.store().values()) keys.push_back(&k);
        std::sort(keys.begin(), keys.end(), [](auto a, auto b) { return *a < *b; });
        for (const std::string* k : keys) {
            const auto& v = engine.store().values().at(*k);
            if (v.kind == KeyValueStore::Kind::Int) ImGui::Text("%s = %d", k->c_str(), v.i);
            else if (v.kind == KeyValueStore::Kind::Float) ImGui::Text("%s = %g", k->c_str(), static_cast<double>(v.f));
            else ImGui::Text("%s = \"%s\"", k->c_str(), v.s.c_str());
        }
    }
    ImGui::End();
}

}  // namespace cb
