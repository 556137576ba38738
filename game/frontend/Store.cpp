#include "game/frontend/Store.h"

#include "game/ads/ShowAdsController.h"
#include "game/core/Data_Container.h"

namespace cb {

void Store::methods(MethodTable& m) {
    m.add("RewardCoinPack1", &Store::RewardCoinPack1);
    m.add("OpenStore", &Store::OpenStore);
    m.add("CloseStore", &Store::CloseStore);
}

// The pack is the video store's offer 0; the wallet counts it there when the
// video store is shown.
void Store::RewardCoinPack1() {
    Data_Container::currentRewardedAdId = 0;
    if (ShowAdsController* ads = ShowAdsController::Instance()) ads->ShowRewardedAd();
}

void Store::OpenStore() {
    if (storePanel) storePanel->setActive(true);
}

void Store::CloseStore() {
    if (storePanel) storePanel->setActive(false);
}

}  // namespace cb
