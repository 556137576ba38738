/*
 * Follows the wallet only while enabled: OnEnable reads the balance and subscribes, each change
 * signal rewrites the text, and OnDisable unsubscribes.
 */
#include "game/frontend/CoinsUpdater.h"

#include "game/core/Data_Container.h"

namespace cb {

void CoinsUpdater::OnEnable() {
    // Catches up on changes made while the label was not listening.
    Refresh();
    if (Data_Container* wallet = Data_Container::Instance()) {
        token_ = wallet->onCoinsUpdate.connect([this] { Refresh(); });
        listeningTo_.set(wallet);
    }
}

void CoinsUpdater::OnDisable() {
    // Only the wallet this label listened to can hold its listener.
    if (auto* wallet = static_cast<Data_Container*>(listeningTo_.object())) wallet->onCoinsUpdate.disconnect(token_);
    listeningTo_.reset();
}

void CoinsUpdater::Refresh() {
    Data_Container* wallet = Data_Container::Instance();
    if (coinsText && wallet) coinsText->text = std::to_string(wallet->Coins());
}

}  // namespace cb
