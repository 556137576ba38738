// The coin wallet: the balance in the store, the change event, the static
// call-backs, and the reward ids that pay nothing.
#include <gtest/gtest.h>

#include <limits>

#include "tests/game/core/wallet_fixture.h"

namespace cb::test {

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

// Near the int limit a payment stops at the limit; it never wraps into a
// negative balance. A negative balance already stored reads as 0.
TEST_F(WalletTest, PaymentsStopAtTheIntLimitAndANegativeBalanceReadsAsZero) {
    constexpr int kMax = std::numeric_limits<int>::max();
    wallet().Coins(kMax - 100);
    Data_Container::CoinsAddition(300);
    EXPECT_EQ(PlayerPrefs::getInt("Coins"), kMax);
    Data_Container::DailyRewardCallBack(0, kMax);
    EXPECT_EQ(wallet().Coins(), kMax);
    for (int i = 0; i < 3; ++i) store().WatchVideoSuccess(0);  // the third pays 500
    EXPECT_EQ(wallet().Coins(), kMax);
    wallet().AddCoins(-kMax);
    EXPECT_EQ(wallet().Coins(), 0);

    PlayerPrefs::setInt("Coins", -5);
    Log::clear();
    EXPECT_EQ(wallet().Coins(), 0);
    EXPECT_TRUE(Log::contains("Coins: the stored balance -5 is negative; it reads as 0", LogLevel::Warning));
    EXPECT_EQ(PlayerPrefs::getInt("Coins"), -5);  // read, not rewritten
    Data_Container::CoinsAddition(40);
    EXPECT_EQ(wallet().Coins(), 40);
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

}  // namespace cb::test
