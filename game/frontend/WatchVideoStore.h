#pragma once
// The video store: each offer pays coins after a set number of rewarded
// videos; the count of each offer is kept across runs.
#include <vector>

#include "engine/ui/ui_elements.h"
#include "game/core/Singleton.h"

namespace cb {

class WatchVideoStore : public Singleton<WatchVideoStore> {
public:
    std::vector<int> numberOfvideo;
    std::vector<int> watchVideoReward;
    std::vector<Ref<Text>> watchedVideosCountText;
    std::vector<Ref<Text>> TotalWatchVideoText;
    std::vector<Ref<Text>> rewardTextWatchVideo;
    Ref<GameObject> storeInnerPanel;
    Ref<GameObject> erroPanel;

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);
    void Start() override;

    void WatchVideoBtnClicked(int offer);
    void ShowRewardedAd(int rewardedAdId);
    void WatchVideoSuccess(int videoNo);
    void OpenWatchVideoStore();
    void BackButtonClick();
    static int GetWatchedVideo(int i);
    static void SetWatchedVideo(int videoNo, int value);
};

}  // namespace cb
