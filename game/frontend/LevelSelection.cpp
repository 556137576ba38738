/*
 * Shows the career levels as a grid of buttons and starts the one chosen. Each time the panel is
 * enabled, CheckUnlockLevels reads the furthest open level through levelsUnlocked, dresses the
 * buttons to match and starts PopIn to scale them in, while ContentAnimation runs the content's
 * animator for three seconds. SelectLevel stores the chosen level and then shows the loading
 * panel.
 */
#include "game/frontend/LevelSelection.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "game/audio/SoundManager.h"
#include "game/core/DatabaseManager.h"
#include "game/core/StaticObjects.h"

namespace cb {

void LevelSelection::fields(FieldVisitor& f) {
    f("vehicleSelectionPanel", vehicleSelectionPanel, required);
    f("loadingPanel", loadingPanel, required);
    f("levelButtons", levelButtons, nonEmpty);
    f("locked", locked, required);
    f("played", played, required);
    f("unlocked", unlocked, required);
}

void LevelSelection::methods(MethodTable& m) {
    m.add("CheckUnlockLevels", &LevelSelection::CheckUnlockLevels);
    m.add("SelectLevel", &LevelSelection::SelectLevel);
    m.add("Back", &LevelSelection::Back);
}

void LevelSelection::OnEnable() {
    CheckUnlockLevels();
    startCoroutine(ContentAnimation());
}

// A stored 25 is shown as 19 and a stored -2 as 0; the store itself is left as it is. The error is
// logged again only when a different out-of-range value turns up, and the starting 0 of
// reportedUnlocked_ cannot hide one because 0 is in range.
int LevelSelection::levelsUnlocked() {
    const int stored = DatabaseManager::GetLevelsUnlocked();
    const int shown = std::clamp(stored, 0, kLastLevel);
    if (stored != shown && stored != reportedUnlocked_) {
        Log::error(cat("LevelSelection: the stored LevelsUnlocked ", stored, " is outside 0 to ", kLastLevel,
                       "; the grid shows ", shown));
        reportedUnlocked_ = stored;
    }
    return shown;
}

void LevelSelection::CheckUnlockLevels() {
    const int open = levelsUnlocked();
    for (int b = 0; b < static_cast<int>(levelButtons.size()); ++b) {
        Button* button = levelButtons[static_cast<std::size_t>(b)].get();
        if (!button) continue;
        Transform* t = button->transform();
        Text* label = t->childCount() > 0 ? t->getChild(0)->gameObject()->getComponent<Text>() : nullptr;
        Image* image = button->getComponent<Image>();
        // Completed is the starting assumption, and the branches below replace it. With open at 3,
        // buttons 0 to 2 read as completed, 3 as play and 4 onwards as locked.
        const std::string* word = &StaticObjects::CompletedStr;
        const std::shared_ptr<Sprite>* sprite = &played;
        button->interactable = b <= open;
        if (b > open) {
            word = &StaticObjects::LockedStr;
            sprite = &locked;
            // Scene data has the icon hidden; levels open only between visits, so it is never hidden again.
            if (t->childCount() > 1) t->getChild(1)->gameObject()->setActive(true);
        } else if (b == open) {
            word = &StaticObjects::PlayStr;
            sprite = &unlocked;
        }
        if (image) image->sprite = *sprite;
        if (label) label->text = *word;
    }
    startCoroutine(PopIn());
}

void LevelSelection::SelectLevel(int level) {
    // The grid size and kLastLevel both limit the choice: 12 buttons allow 0 to 11, while 25 would
    // still allow only 0 to 19.
    if (level < 0 || level >= static_cast<int>(levelButtons.size()) || level > kLastLevel) {
        Log::error(cat("LevelSelection: there is no level ", level, " to play; the grid has levels 0 to ",
                       std::min<int>(static_cast<int>(levelButtons.size()), kLastLevel + 1) - 1));
        return;
    }
    // Written before the loading panel starts: it loads a frame after it shows.
    DatabaseManager::SetCurrentLevel(level);
    if (loadingPanel) loadingPanel->setActive(true);
    clickSound();
}

void LevelSelection::Back() {
    if (vehicleSelectionPanel) vehicleSelectionPanel->setActive(true);
    gameObject()->setActive(false);
    clickSound();
}

Routine LevelSelection::PopIn() {
    // Single precision on purpose: the grid settles at 0.9000001 as authored.
    float s = 0.0f;
    const float step = 0.1f;
    // Each pass applies s before changing it, so the scale climbs from 0 to 1.2 on pass 13, falls
    // to 0.8 on pass 17 and ends at 0.9 on pass 18; the last addition is never shown.
    for (int i = 1; i <= 18; ++i) {
        co_await wait;
        for (const Ref<Button>& b : levelButtons)
            if (b) b->transform()->setLocalScale(Vec3(s));
        s += (i >= 13 && i <= 16) ? -step : step;
    }
}

Routine LevelSelection::ContentAnimation() {
    Transform* t = transform();
    // Walks down child 1, then child 0 three times; a null on the way is carried to the end and
    // handled as a missing animator.
    for (std::size_t index : {1u, 0u, 0u, 0u}) t = t ? t->getChild(index) : nullptr;
    Animator* animator = t ? t->gameObject()->getComponent<Animator>() : nullptr;
    if (!animator) {
        if (!reportedContent_)
            Log::warning("LevelSelection: no animator at child 1/0/0/0 of the panel; the content does not animate");
        reportedContent_ = true;
        co_return;
    }
    Ref<Animator> held(animator);
    held->setEnabled(true);
    co_await WaitForSeconds{3.0f};
    if (held) held->setEnabled(false);
}

void LevelSelection::clickSound() const {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayOneShotClip(sound->buttonClickClip);
}

}  // namespace cb
