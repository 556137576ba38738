/*
 * Builds the visible rows of the achievements panel from the service's definitions. OnEnable runs
 * rebuildRows, which drops the old rows, settles on a parent and a template, then makes and fills
 * one row per definition. A missing parent or template ends the rebuild with an error and no rows.
 */
#include "packages/achievements/achievements_list.h"

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "packages/achievements/achievement_row.h"
#include "packages/achievements/achievements_service.h"

namespace cb {

void AchievementsList::fields(FieldVisitor& f) {
    f("rowTemplate", rowTemplate);
    f("grid", grid);
    f("lockedIcon", lockedIcon);
    f("unlockedIcon", unlockedIcon);
    f("fadeRowsIn", fadeRowsIn);
    f("lockedText", lockedText);
    f("unlockedText", unlockedText);
    f("rowSpacing", rowSpacing, finite());
}

void AchievementsList::methods(MethodTable& m) { m.add("RebuildRows", &AchievementsList::rebuildRows); }

void AchievementsList::OnEnable() { rebuildRows(); }

namespace {

// AchievementRow is an interface beside the component classes, so it is found by a dynamic_cast
// over the components; the first match wins.
AchievementRow* rowOf(GameObject& go) {
    for (const auto& c : go.components())
        if (auto* r = dynamic_cast<AchievementRow*>(c.get())) return r;
    return nullptr;
}

}  // namespace

void AchievementsList::rebuildRows() {
    Engine& e = Engine::current();
    // Old rows go before the checks below, so a failed rebuild leaves none behind. A row that is
    // already gone gives null and is skipped.
    for (auto& r : rows_)
        if (GameObject* go = r.get()) e.destroy(go);
    rows_.clear();

    Transform* parent = grid.get();
    if (!parent)
        if (auto* owner = findObjectOfType<AchievementsGridOwner>()) parent = owner->achievementsGridTransform();
    if (!parent) {
        Log::error("achievements: no grid to put the rows in; the list stays empty");
        return;
    }
    std::string error;
    GameObject* tmpl = rowTemplate.empty() ? nullptr : e.loadResource(rowTemplate, error);
    if (!tmpl) {
        Log::error(cat("achievements: the row template '", rowTemplate, "' cannot be used",
                       error.empty() ? "" : ": ", error, "; the list stays empty"));
        return;
    }
    AchievementsService& service = AchievementsService::get();
    for (const AchievementDefinition& d : service.definitions()) {
        GameObject* go = e.instantiate(*tmpl, parent);
        if (!go) continue;
        // Recorded before the row interface is looked up, so an object without one still counts in
        // rowCount and is destroyed by the next rebuild.
        rows_.emplace_back(go);
        go->name = cat("Achievement", d.id);
        // The offset is added to the template's own position. With rowSpacing (0, -120) the third
        // row moves by (0, -240); a failed instantiate takes no place and leaves no gap.
        if (auto* r = go->getComponent<RectTransform>())
            r->anchoredPosition += rowSpacing * static_cast<float>(rows_.size() - 1);
        AchievementRow* row = rowOf(*go);
        if (!row) continue;
        row->fadeInOnStart(fadeRowsIn);
        row->showAchievement(d.id);
        const bool unlocked = service.isUnlocked(d.id);
        // An unlocked achievement shows a full count whatever the store holds; a locked one is
        // capped, so 12 saved against a goal of 10 shows 10.
        const int progress = unlocked ? d.goal : std::min(service.progress(d.id), d.goal);
        const AchievementRowParts parts = row->rowParts();
        if (parts.header) parts.header->text = d.title;
        if (parts.state) parts.state->text = unlocked ? unlockedText : cat(progress, " / ", d.goal);
        if (parts.reward) parts.reward->text = std::to_string(d.reward);
        if (parts.icon) parts.icon->sprite = unlocked ? unlockedIcon : lockedIcon;
        if (parts.progress) {
            // The range comes before the value, so the value is not set against the template's old
            // range.
            parts.progress->minValue = 0;
            parts.progress->maxValue = static_cast<float>(d.goal);
            parts.progress->setValueWithoutNotify(static_cast<float>(progress));
        }
    }
}

}  // namespace cb
