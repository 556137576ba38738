/*
 * Runs one row of the achievement list. Two saved flags per achievement id, unlocked and claimed,
 * decide whether the claim button shows; they are read through readFlag and written through
 * DatabaseManager. RefreshClaimButton applies them when the row is enabled or gets its id while
 * active. A click leads to OnAchivementClaimed, which reports the claim to Data_Container, saves
 * the flag and hides the button.
 */
#include "game/retention/AchievementElement.h"

#include "engine/core/log.h"
#include "engine/core/player_prefs.h"
#include "game/core/DatabaseManager.h"
#include "game/core/Data_Container.h"
#include "packages/achievements/achievements_service.h"

namespace cb {

namespace {
// The id is appended as it is: achievement 7 uses isUnlocked7 and isAchievementClaimed7. Flags
// already saved are found only under these exact keys.
std::string unlockedKey(int id) { return "isUnlocked" + std::to_string(id); }
std::string claimedKey(int id) { return "isAchievementClaimed" + std::to_string(id); }

// A flag holding anything but 0 or 1 was damaged: it is reported once a run
// and read as `safe` (locked, or claimed so that nothing is paid twice).
bool readFlag(const std::string& key, bool safe) {
    // A key that was never saved reads as false for both flags, whatever `safe` says.
    if (!PlayerPrefs::hasKey(key)) return false;
    const int v = PlayerPrefs::getInt(key, -1);
    if (v == 0 || v == 1) return v == 1;
    AchievementsService::get().reportOnce(
        key, cat("achievements: the saved flag '", key, "' is neither 0 nor 1; it reads as ", safe ? "1" : "0"));
    return safe;
}
}  // namespace

void AchievementElement::fields(FieldVisitor& f) {
    f("animatorTriggerFadeAnimationName", animatorTriggerFadeAnimationName);
    f("playAnimationInStart", playAnimationInStart);
    f("animator", animator);
    f("achievementID", achievementID);
    f("header", header);
    f("state", state);
    f("rewardText", rewardText);
    f("icon", icon);
    f("progressBar", progressBar);
    f("claimButton", claimButton);
}

void AchievementElement::methods(MethodTable& m) {
    m.add("Fade", &AchievementElement::Fade);
    m.add("OnAchivementClaimed", &AchievementElement::OnAchivementClaimed);
}

bool AchievementElement::isUnlocked() const { return readFlag(unlockedKey(achievementID), false); }
void AchievementElement::isUnlocked(bool value) {
    DatabaseManager::SetGenericInt(unlockedKey(achievementID), value ? 1 : 0);
}
bool AchievementElement::isClaimed() const { return readFlag(claimedKey(achievementID), true); }
void AchievementElement::isClaimed(bool value) {
    DatabaseManager::SetGenericInt(claimedKey(achievementID), value ? 1 : 0);
}

int AchievementElement::SetAchievementID(int id) {
    achievementID = id;
    // The list sets the id after the row was activated with the template's:
    // the button must follow the row's real achievement.
    if (gameObject() && gameObject()->activeInHierarchy()) RefreshClaimButton();
    return achievementID;
}

bool AchievementElement::SetAnimationState(bool stateValue) {
    playAnimationInStart = stateValue;
    return playAnimationInStart;
}

void AchievementElement::Fade() {
    if (animatorTriggerFadeAnimationName.empty()) return;
    // Replaces any animator set from data with the one on this object; if there is none, no
    // trigger is set.
    animator = gameObject()->getComponent<Animator>();
    if (Animator* a = animator.get()) a->setTrigger(animatorTriggerFadeAnimationName);
}

void AchievementElement::Start() {
    if (playAnimationInStart) Fade();
    if (claimButton) {
        // The listener holds a Ref instead of a bare `this` and tests it at each click, so a click
        // does nothing once the Ref is empty.
        Ref<AchievementElement> self(this);
        claimButton->onClick.addListener([self] {
            if (AchievementElement* row = self.get()) row->OnAchivementClaimed();
        });
    }
}

void AchievementElement::OnEnable() { RefreshClaimButton(); }

void AchievementElement::RefreshClaimButton() {
    if (claimButton) claimButton->gameObject()->setActive(isUnlocked() && !isClaimed());
}

void AchievementElement::OnAchivementClaimed() {
    // The flag is tested before it is set, so a later call reports nothing. A damaged flag reads
    // as claimed: nothing is reported, and the next line overwrites it with 1.
    if (!isClaimed()) Data_Container::OnAchievementCallBack(achievementID);
    isClaimed(true);
    if (claimButton) claimButton->gameObject()->setActive(false);
}

AchievementRowParts AchievementElement::rowParts() {
    return AchievementRowParts{header.get(), state.get(), rewardText.get(), icon.get(), progressBar.get()};
}

}  // namespace cb
