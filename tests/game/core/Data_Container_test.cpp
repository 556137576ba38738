// The coin wallet, the video store it pays, and the rewarded-video path from
// a button through the ad gaps to the payment.
#include <gtest/gtest.h>

#include "engine/core/player_prefs.h"
#include "game/ads/ShowAdsController.h"
#include "game/core/Data_Container.h"
#include "game/frontend/CoinsUpdater.h"
#include "game/frontend/WatchVideoStore.h"
#include "packages/ads/fullscreen_ads.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

class WalletTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Data_Container::currentRewardedAdId = 0;
        load("wallet_Store");
        seconds(1);  // the network's first ads load
    }
    Data_Container& wallet() { return *Data_Container::Instance(); }
    WatchVideoStore& store() { return *WatchVideoStore::Instance(); }
    std::string label(const std::string& path) { return find<Text>(path)->text; }
    // Plays a rewarded video to its end through the facade.
    void watchVideo(int rewardId) {
        Data_Container::currentRewardedAdId = rewardId;
        ShowAdsController::Instance()->ShowRewardedAd();
        seconds(5);
    }
};

TEST_F(WalletTest, CoinsLiveInTheStoreAndEveryWriteIsAnnounced) {
    EXPECT_EQ(wallet().Coins(), 0);
    int raised = 0;
    wallet().onCoinsUpdate.connect([&] { ++raised; });
    wallet().Coins(250);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(wallet().Coins(), 250);
    EXPECT_EQ(PlayerPrefs::getInt("Coins"), 250);
    EXPECT_EQ(label("Canvas/CoinsLabel"), "250");  // the open label followed in the same frame
    Data_Container::Cash(7);
    EXPECT_EQ(raised, 1);  // Cash raises nothing
    EXPECT_EQ(PlayerPrefs::getInt("Cash"), 7);
}

TEST_F(WalletTest, StaticCallBacksLogAndPayByTheirRules) {
    Data_Container::CoinsAddition(300);
    EXPECT_EQ(wallet().Coins(), 300);
    EXPECT_TRUE(Log::contains("300 Coins Added"));
    Data_Container::DailyRewardCallBack(7, 500);
    Data_Container::DailyRewardCallBack(-1, 500);
    EXPECT_EQ(wallet().Coins(), 300);
    Data_Container::DailyRewardCallBack(0, 500);
    EXPECT_EQ(wallet().Coins(), 800);
    EXPECT_EQ(Log::count("Dialy reward call back day : ", LogLevel::Error), 3u);
    Data_Container::TimeRewardCallBack(4);
    EXPECT_TRUE(Log::contains("Claimed Time Reward With Index : 4", LogLevel::Error));
}

TEST_F(WalletTest, VideoStorePaysOnTheThirdVideoAndKeepsCountAcrossRuns) {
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

TEST_F(WalletTest, RewardsForOtherIdsOrAnInactiveStorePayNothing) {
    ShowAdsController::Instance()->rewardedAdDelayTime = 0;
    watchVideo(9999);
    EXPECT_EQ(WatchVideoStore::GetWatchedVideo(0), 0);
    engine().findByPath("Canvas/VideoStore")->setActive(false);
    watchVideo(0);
    EXPECT_EQ(WatchVideoStore::GetWatchedVideo(0), 0);  // dropped without a word
    EXPECT_EQ(wallet().Coins(), 0);
}

TEST_F(WalletTest, RewardedRequestsKeepTheirGapAndNeedTheFlag) {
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

TEST_F(WalletTest, AnUnfinishedVideoPaysNothing) {
    FullScreenAds::get().settings.watchToEnd = false;
    watchVideo(0);
    EXPECT_EQ(WatchVideoStore::GetWatchedVideo(0), 0);
    EXPECT_TRUE(Log::contains("closed before its end"));
}

TEST_F(WalletTest, WithoutInternetTheOfferShowsTheErrorPanel) {
    engine().app().reachability = NetworkReachability::NotReachable;
    store().WatchVideoBtnClicked(0);
    EXPECT_TRUE(engine().findByPath("Canvas/VideoStore/NoInternet")->activeSelf());
    EXPECT_EQ(FullScreenAds::get().shownCount(), 0);
}

TEST_F(WalletTest, ACoinLabelListensOnlyWhileShown) {
    GameObject* label = engine().findByPath("Canvas/CoinsLabel");
    label->setActive(false);
    wallet().Coins(40);
    EXPECT_EQ(find<Text>("Canvas/CoinsLabel")->text, "0");
    label->setActive(true);  // refreshes when shown again
    EXPECT_EQ(find<Text>("Canvas/CoinsLabel")->text, "40");
    EXPECT_EQ(wallet().onCoinsUpdate.size(), 1u);
}

}  // namespace cb::test
