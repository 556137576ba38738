#include "game/core/Data_Container.h"

#include <algorithm>
#include <climits>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/player_prefs.h"
#include "game/core/LevelRun.h"
#include "packages/achievements/achievements_service.h"

namespace cb {

void Data_Container::fields(FieldVisitor& f) {
    Singleton::fields(f);
    f("watchVideoStore", watchVideoStore);
}

// The ad network's reward call-back, by name for scenarios (no button pays a video).
void Data_Container::methods(MethodTable& m) { m.add("RewardedAdWatched", &Data_Container::RewardedAdWatched); }

void Data_Container::Start() { cb::dontDestroyOnLoad(gameObject()); }

int Data_Container::Coins() const {
    const int stored = PlayerPrefs::getInt("Coins");
    if (stored >= 0) return stored;
    // Left by an old build that wrapped past the limit, or an edited save.
    // Every coin label reads it: said once per damaged value, not per read.
    static int reported = 0;
    if (reported != stored) {
        reported = stored;
        Log::warning(cat("Coins: the stored balance ", stored, " is negative; it reads as 0"));
    }
    return 0;
}

void Data_Container::Coins(int value) {
    PlayerPrefs::setInt("Coins", value);
    onCoinsUpdate.emit();
}

void Data_Container::AddCoins(int amount) {
    const long long sum = static_cast<long long>(Coins()) + amount;
    Coins(static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
}

int Data_Container::Cash() { return PlayerPrefs::getInt("Cash"); }
void Data_Container::Cash(int value) { PlayerPrefs::setInt("Cash", value); }

void Data_Container::CoinsAddition(int coins) {
    if (Data_Container* w = Instance()) w->AddCoins(coins);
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
    if (Data_Container* w = Instance()) w->AddCoins(reward);
}

void Data_Container::TimeRewardCallBack(int index) { Log::error(cat("Claimed Time Reward With Index : ", index)); }

// A first claim pays the reward its definition names (rows call this once).
void Data_Container::OnAchievementCallBack(int achievementId) {
    const AchievementDefinition* d = AchievementsService::get().find(achievementId);
    if (!d) {
        Log::error(cat("OnAchievementCallBack: no achievement has the id ", achievementId, "; nothing paid"));
        return;
    }
    if (Data_Container* w = Instance()) w->AddCoins(d->reward);
}
void Data_Container::AchievementAddProgress(int, int) {}

}  // namespace cb
