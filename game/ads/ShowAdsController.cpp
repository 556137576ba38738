/*
 * Shows an interstitial or a rewarded ad on request, provided the switch for its kind is on, the
 * gap since the last one has passed and the network has one ready. Both requests run the same
 * chain of tests and stamp the time only when the network accepts the show, so a failed request
 * does not start a new gap.
 */
#include "game/ads/ShowAdsController.h"

#include "game/core/Data_Container.h"
#include "packages/ads/fullscreen_ads.h"

namespace cb {

void ShowAdsController::fields(FieldVisitor& f) {
    Singleton::fields(f);
    f("showInterstitialAdsFlag", showInterstitialAdsFlag);
    f("showRewardedInterstitialAdsFlag", showRewardedInterstitialAdsFlag);
    f("showRewardedAdsFlag", showRewardedAdsFlag);
    f("showBannerAdsFlag", showBannerAdsFlag);
    f("showCustomNativeAdsFlag", showCustomNativeAdsFlag);
    f("showAdmonNativeAdsFlag", showAdmonNativeAdsFlag);
    f("interstitialAdDelayTime", interstitialAdDelayTime);
    f("rewardedAdDelayTime", rewardedAdDelayTime);
    f("lastTimeRewardedAdCalled", lastTimeRewardedAdCalled, notCopied);
    f("lastTimeInterstitialAdCalled", lastTimeInterstitialAdCalled, notCopied);
}

void ShowAdsController::methods(MethodTable& m) {
    m.add("ShowInterstitialAd", &ShowAdsController::ShowInterstitialAd);
    m.add("ShowRewardedAd", &ShowAdsController::ShowRewardedAd);
}

void ShowAdsController::ShowInterstitialAd() {
    if (!showInterstitialAdsFlag) return;
    FullScreenAds& net = FullScreenAds::get();
    // The availability question is asked only past the gap: it may start a load.
    if (Time::time() > lastTimeInterstitialAdCalled + interstitialAdDelayTime && net.isInterstitialReady() &&
        net.showInterstitial())
        lastTimeInterstitialAdCalled = Time::time();
}

void ShowAdsController::ShowRewardedAd() {
    if (!showRewardedAdsFlag) return;
    FullScreenAds& net = FullScreenAds::get();
    // With the defaults the stamp is -30 and the gap 30, so a request passes once the clock is
    // above 0; after a show at 100 s the next needs a time above 130.
    if (Time::time() > lastTimeRewardedAdCalled + rewardedAdDelayTime && net.isRewardedReady() &&
        net.showRewarded(*this, [] {
            // The wallet is looked up when the callback runs, so if there is none by then the
            // reward is skipped.
            if (Data_Container* wallet = Data_Container::Instance()) wallet->RewardedAdWatched();
        }))
        lastTimeRewardedAdCalled = Time::time();
}

}  // namespace cb
