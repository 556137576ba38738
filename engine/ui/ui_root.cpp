/*
 * Keeps the list of enabled canvases and finds the graphic under a point. canvases() filters the
 * list to root canvases and sorts them for painting, lowest first. raycast() walks that order
 * backwards, and hitTree() does the same within each tree, so the graphic painted last is the
 * first one found.
 */
#include "engine/ui/ui_root.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/core/screen.h"

namespace cb {
namespace {

Graphic* hitTree(GameObject& go, const UiPlacement& here, Vec2 p) {
    const auto& kids = go.transform()->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        GameObject& child = *(*it)->gameObject();
        if (!child.activeInHierarchy()) continue;
        // A disabled nested canvas hides everything it holds.
        if (const Canvas* c = child.getComponent<Canvas>(); c && !c->enabled()) continue;
        // Children are tried before the object's own rectangle is tested, so a child reaching
        // outside its parent can still be hit.
        if (Graphic* g = hitTree(child, childPlacement(here, child), p)) return g;
    }
    if (!here.screen().contains(p)) return nullptr;
    const auto& comps = go.components();
    // Graphics that are not raycast targets let the press through to whatever lies beneath.
    for (auto it = comps.rbegin(); it != comps.rend(); ++it)
        if (auto* g = dynamic_cast<Graphic*>(it->get()); g && g->raycastTarget && g->isActiveAndEnabled()) return g;
    return nullptr;
}

}  // namespace

SystemEntry UiRoot::entry() { return systemEntry<UiRoot>("UiRoot"); }

UiRoot& UiRoot::of(Engine& engine) {
    if (UiRoot* r = engine.system<UiRoot>()) return *r;
    missingSystem("UiRoot");
}

// Adding a canvas twice has no effect, so it keeps its first place in the list, which decides
// between equal sorting orders.
void UiRoot::addCanvas(Canvas& c) {
    for (const Ref<Canvas>& r : enabled_)
        if (r.get() == &c) return;
    enabled_.emplace_back(&c);
}

void UiRoot::removeCanvas(Canvas& c) {
    // Also clears out references whose canvas is gone.
    std::erase_if(enabled_, [&](const Ref<Canvas>& r) { return !r || r.get() == &c; });
}

// The result is a shared buffer that the next call rebuilds, so callers must not keep it or call
// this again while looping over it.
const std::vector<Canvas*>& UiRoot::canvases() {
    ordered_.clear();
    for (const Ref<Canvas>& r : enabled_)
        if (Canvas* c = r.get(); c && c->isRootCanvas()) ordered_.push_back(c);
    // Insertion sort: stable, allocation-free, and there are only a few canvases.
    for (std::size_t i = 1; i < ordered_.size(); ++i)
        for (std::size_t j = i; j > 0 && ordered_[j - 1]->sortingOrder > ordered_[j]->sortingOrder; --j)
            std::swap(ordered_[j - 1], ordered_[j]);
    return ordered_;
}

Graphic* UiRoot::raycast(Vec2 p) {
    const std::vector<Canvas*>& list = canvases();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Canvas& c = **it;
        // Starts from the canvas placement and hands it down, so each child's placement is
        // computed once on the way and not by a walk back up to the root.
        if (Graphic* g = hitTree(*c.gameObject(), canvasPlacement(c, Screen::size()), p)) return g;
    }
    return nullptr;
}

}  // namespace cb
