// The video store: an offer pays on its last video and keeps its count across
// runs; without internet the offer shows the error panel.
#include <gtest/gtest.h>

#include "tests/game/core/wallet_fixture.h"

namespace cb::test {

using WatchVideoStoreTest = WalletTest;

TEST_F(WatchVideoStoreTest, VideoStorePaysOnTheThirdVideoAndKeepsCountAcrossRuns) {
    EXPECT_EQ(label("Canvas/VideoStore/Total"), "3");
    EXPECT_EQ(label("Canvas/VideoStore/Reward"), "500 Coins");
    EXPECT_EQ(wallet().watchVideoStore.get(), &store());
    watchVideo(0);
    EXPECT_EQ(label("Canvas/VideoStore/Count"), "1");
    EXPECT_EQ(WatchVideoStore::GetWatchedVideo(0), 1);
    ShowAdsController::Instance()->rewardedAdDelayTime = 0;
    watchVideo(0);
    EXPECT_EQ(label("Canvas/VideoStore/Count"), "2");
    watchVideo(0);
    EXPECT_EQ(label("Canvas/VideoStore/Count"), "0");
    EXPECT_EQ(wallet().Coins(), 500);
    EXPECT_EQ(PlayerPrefs::getInt("GetWatchVideo0"), 0);
}

TEST_F(WatchVideoStoreTest, WithoutInternetTheOfferShowsTheErrorPanel) {
    engine().app().reachability = NetworkReachability::NotReachable;
    store().WatchVideoBtnClicked(0);
    EXPECT_TRUE(engine().findByPath("Canvas/VideoStore/NoInternet")->activeSelf());
    EXPECT_EQ(FullScreenAds::get().shownCount(), 0);
}

}  // namespace cb::test
