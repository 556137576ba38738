#pragma once
// The coin wallet: the balance lives in the save store; coin labels hear of
// every change; a finished rewarded video pays by the reward id its asker set.
#include "engine/core/signal.h"
#include "game/core/Singleton.h"

namespace cb {

class Data_Container : public Singleton<Data_Container> {
public:
    // What the rewarded video being shown pays: 0 the video store, 1 the
    // completion bonus, 2 the level skip; other ids pay nothing.
    static inline int currentRewardedAdId = 0;

    Ref<Behaviour> watchVideoStore;  // the video coin store (frontend), set in the scene
    Signal onCoinsUpdate;

    int Coins() const;      // a negative stored balance reads as 0, with a warning
    void Coins(int value);  // writes the store, then raises onCoinsUpdate
    // Every payment goes through here: the balance stops at the int limit.
    void AddCoins(int amount);
    static int Cash();
    static void Cash(int value);

    static void CoinsAddition(int coins);
    void RewardedAdWatched();
    static void DailyRewardCallBack(int day, int reward);
    static void TimeRewardCallBack(int index);
    static void OnAchievementCallBack(int achievementId);
    static void AchievementAddProgress(int id, int countProgress);

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);
    void Start() override;

private:
    // The negative balance last reported: every coin label reads the balance, so it is told once.
    mutable int reportedBalance_ = 0;
};

}  // namespace cb
