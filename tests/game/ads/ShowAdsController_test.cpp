// Rewarded videos through the ad facade: the gap between two, the placement
// flag, and a video closed before its end paying nothing.
#include <gtest/gtest.h>

#include "tests/game/core/wallet_fixture.h"

namespace cb::test {

using ShowAdsControllerTest = WalletTest;

TEST_F(ShowAdsControllerTest, RewardedRequestsKeepTheirGapAndNeedTheFlag) {
    ShowAdsController& ads = *ShowAdsController::Instance();
    FullScreenAds& net = FullScreenAds::get();
    EXPECT_TRUE(net.isRewardedReady());
    ads.ShowRewardedAd();
    EXPECT_EQ(net.shownCount(), 1);
    seconds(5);
    ads.ShowRewardedAd();  // 30 s must pass between two
    EXPECT_EQ(net.shownCount(), 1);
    seconds(26);
    ads.ShowRewardedAd();
    EXPECT_EQ(net.shownCount(), 2);
    seconds(40);
    ads.showRewardedAdsFlag = false;
    ads.ShowRewardedAd();
    EXPECT_EQ(net.shownCount(), 2);
}

TEST_F(ShowAdsControllerTest, AnUnfinishedVideoPaysNothing) {
    FullScreenAds::get().settings.watchToEnd = false;
    watchVideo(0);
    EXPECT_EQ(WatchVideoStore::GetWatchedVideo(0), 0);
    EXPECT_TRUE(Log::contains("closed before its end"));
}

}  // namespace cb::test
