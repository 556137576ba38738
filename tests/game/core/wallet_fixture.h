#pragma once
// The wallet scene: a wallet, the ad facade, a video store and a coin label,
// with the network's first ads loaded; and a rewarded video played to its end.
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

}  // namespace cb::test
