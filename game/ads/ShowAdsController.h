#pragma once
// The one place game code asks for full-screen ads: it applies the placement
// switches and the minimum gaps between two ads of a kind, then forwards to
// the ad network.
#include "game/core/Singleton.h"

namespace cb {

class ShowAdsController : public Singleton<ShowAdsController> {
public:
    bool showInterstitialAdsFlag = false;
    bool showRewardedInterstitialAdsFlag = false;
    bool showRewardedAdsFlag = false;
    bool showBannerAdsFlag = false;
    bool showCustomNativeAdsFlag = false;
    bool showAdmonNativeAdsFlag = false;
    float interstitialAdDelayTime = 10;
    float rewardedAdDelayTime = 30;
    float lastTimeRewardedAdCalled = -30;
    float lastTimeInterstitialAdCalled = -10;

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);

    void ShowInterstitialAd();
    // The reward, if earned, is paid through the wallet by its current reward id.
    void ShowRewardedAd();
};

}  // namespace cb
