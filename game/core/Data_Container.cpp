#include "game/core/Data_Container.h"

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/player_prefs.h"
#include "game/core/LevelRun.h"

namespace cb {

void Data_Container::fields(FieldVisitor& f) {
    Singleton::fields(f);
    f("watchVideoStore", watchVideoStore);
}

void Data_Container::Start() { cb::dontDestroyOnLoad(gameObject()); }

int Data_Container::Coins() const { return PlayerPrefs::getInt("Coins"); }

void Data_Container::Coins(int value) {
    PlayerPrefs::setInt("Coins", value);
    onCoinsUpdate.emit();
}

int Data_Container::Cash() { return PlayerPrefs::getInt("Cash"); }
void Data_Container::Cash(int value) { PlayerPrefs::setInt("Cash", value); }

void Data_Container::CoinsAddition(int coins) {
    if (Data_Container* w = Instance()) w->Coins(w->Coins() + coins);
    Log::info(cat(coins, " Coins Added"));
}

void Data_Container::RewardedAdWatched() {
    if (currentRewardedAdId == 2) {
        LevelRun::skipLevelEarned.emit();
    } else if (currentRewardedAdId == 1) {
        LevelRun::tripleCoinsEarned.emit();
    } else if (currentRewardedAdId == 0) {
        // The store sits above the wallet, so it is paid through its named operation.
        if (Behaviour* store = watchVideoStore.get(); store && store->isActiveAndEnabled())
            if (const Method* pay = findMethod(*store, "WatchVideoSuccess")) pay->call(*store, Arg{0});
    }
}

void Data_Container::DailyRewardCallBack(int day, int reward) {
    Log::error(cat("Dialy reward call back day : ", day));
    if (day < 0 || day > 6) return;
    if (Data_Container* w = Instance()) w->Coins(w->Coins() + reward);
}

void Data_Container::TimeRewardCallBack(int index) { Log::error(cat("Claimed Time Reward With Index : ", index)); }

void Data_Container::OnAchievementCallBack(int) {}
void Data_Container::AchievementAddProgress(int, int) {}

}  // namespace cb
