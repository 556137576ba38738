/*
 * Sells coins for watched videos, one offer per list index. A click passes the network check,
 * leaves the offer's index in Data_Container::currentRewardedAdId and asks the ads controller for
 * a rewarded ad; WatchVideoSuccess then raises that offer's count and pays through the wallet once
 * the target is met. Counts live in PlayerPrefs and the labels only mirror them, so Start has to
 * fill the labels again.
 */
#include "game/frontend/WatchVideoStore.h"

#include "engine/core/log.h"
#include "engine/core/player_prefs.h"
#include "game/ads/ShowAdsController.h"
#include "game/core/Data_Container.h"

namespace cb {
namespace {

// Gives null both for an index outside the list and for an empty slot, so the label lists may be
// shorter than the offer lists.
template <class T>
T* at(const std::vector<Ref<T>>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)].get() : nullptr;
}

}  // namespace

void WatchVideoStore::fields(FieldVisitor& f) {
    Singleton::fields(f);
    f("numberOfvideo", numberOfvideo);
    f("watchVideoReward", watchVideoReward);
    f("watchedVideosCountText", watchedVideosCountText);
    f("TotalWatchVideoText", TotalWatchVideoText);
    f("rewardTextWatchVideo", rewardTextWatchVideo);
    f("storeInnerPanel", storeInnerPanel);
    f("erroPanel", erroPanel);
}

void WatchVideoStore::methods(MethodTable& m) {
    m.add("WatchVideoBtnClicked", &WatchVideoStore::WatchVideoBtnClicked);
    m.add("ShowRewardedAd", &WatchVideoStore::ShowRewardedAd);
    m.add("OpenWatchVideoStore", &WatchVideoStore::OpenWatchVideoStore);
    m.add("BackButtonClick", &WatchVideoStore::BackButtonClick);
    m.add("WatchVideoSuccess", &WatchVideoStore::WatchVideoSuccess);  // the wallet pays reward 0 through it
}

// The key ends in the offer's index, so offer 2 is kept under GetWatchVideo2. Reordering the
// offers would hand one offer's progress to another.
int WatchVideoStore::GetWatchedVideo(int i) { return PlayerPrefs::getInt("GetWatchVideo" + std::to_string(i)); }
void WatchVideoStore::SetWatchedVideo(int videoNo, int value) {
    PlayerPrefs::setInt("GetWatchVideo" + std::to_string(videoNo), value);
}

void WatchVideoStore::Start() {
    for (int i = 0; i < static_cast<int>(watchedVideosCountText.size()); ++i)
        if (Text* t = at(watchedVideosCountText, i)) t->text = std::to_string(GetWatchedVideo(i));
    for (int i = 0; i < static_cast<int>(TotalWatchVideoText.size()) && i < static_cast<int>(numberOfvideo.size()); ++i)
        if (Text* t = at(TotalWatchVideoText, i)) t->text = std::to_string(numberOfvideo[static_cast<std::size_t>(i)]);
    for (int i = 0; i < static_cast<int>(rewardTextWatchVideo.size()) && i < static_cast<int>(watchVideoReward.size()); ++i)
        if (Text* t = at(rewardTextWatchVideo, i))
            t->text = std::to_string(watchVideoReward[static_cast<std::size_t>(i)]) + " Coins";
    // A store the wallet already holds is not replaced.
    if (Data_Container* wallet = Data_Container::Instance(); wallet && !wallet->watchVideoStore)
        wallet->watchVideoStore = this;
}

void WatchVideoStore::WatchVideoBtnClicked(int offer) {
    if (Application::isInternetReachable()) ShowRewardedAd(offer);
    else if (erroPanel) erroPanel->setActive(true);
}

void WatchVideoStore::ShowRewardedAd(int rewardedAdId) {
    // Repeated here because this method is also registered by name and can run without
    // WatchVideoBtnClicked.
    if (!Application::isInternetReachable()) return;
    // Set before the ad is requested, so the index is in place when the reward is reported.
    Data_Container::currentRewardedAdId = rewardedAdId;
    if (ShowAdsController* ads = ShowAdsController::Instance()) ads->ShowRewardedAd();
}

void WatchVideoStore::WatchVideoSuccess(int videoNo) {
    // Both lists are indexed below, so the number must fit both.
    if (videoNo < 0 || videoNo >= static_cast<int>(numberOfvideo.size()) ||
        videoNo >= static_cast<int>(watchVideoReward.size())) {
        Log::error(cat("WatchVideoStore: no offer ", videoNo));
        return;
    }
    int count = GetWatchedVideo(videoNo) + 1;
    SetWatchedVideo(videoNo, count);
    // With a target of 3 and 2 stored, this video makes 3: the coins are paid and the stored count
    // and label return to 0.
    if (count >= numberOfvideo[static_cast<std::size_t>(videoNo)]) {
        if (Data_Container* wallet = Data_Container::Instance())
            wallet->AddCoins(watchVideoReward[static_cast<std::size_t>(videoNo)]);
        count = 0;
        SetWatchedVideo(videoNo, 0);
    }
    if (Text* t = at(watchedVideosCountText, videoNo)) t->text = std::to_string(count);
}

void WatchVideoStore::OpenWatchVideoStore() {
    if (storeInnerPanel) storeInnerPanel->setActive(true);
}

void WatchVideoStore::BackButtonClick() {
    if (storeInnerPanel) storeInnerPanel->setActive(false);
}

}  // namespace cb
