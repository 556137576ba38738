#pragma once
// One row of the achievements list. The achievements package sets its id and
// fills its texts; the row itself keeps whether the reward was claimed and
// offers the claim button for an achievement that is unlocked and unclaimed.
#include <string>

#include "engine/anim/animator.h"
#include "engine/ui/ui_elements.h"
#include "packages/achievements/achievement_row.h"

namespace cb {

class AchievementElement : public Behaviour, public AchievementRow {
public:
    std::string animatorTriggerFadeAnimationName = "Fade";
    bool playAnimationInStart = false;
    Ref<Animator> animator;  // taken from the row's object when the fade runs
    int achievementID = 0;
    Ref<Text> header;
    Ref<Text> state;
    Ref<Text> rewardText;
    Ref<Image> icon;
    Ref<Slider> progressBar;
    Ref<Button> claimButton;  // optional

    bool isUnlocked() const;
    void isUnlocked(bool value);
    bool isClaimed() const;
    void isClaimed(bool value);

    int GetAchievementID() const { return achievementID; }
    int SetAchievementID(int id);
    bool SetAnimationState(bool stateValue);
    void Fade();
    void OnAchivementClaimed();

    void showAchievement(int id) override { SetAchievementID(id); }
    void fadeInOnStart(bool fade) override { SetAnimationState(fade); }
    AchievementRowParts rowParts() override;

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);
    void Start() override;
    void OnEnable() override;

private:
    void RefreshClaimButton();
};

}  // namespace cb
