// GameManager: the countdown and typed objective, completion, failure, rewards
// and leaving the level.
#include "engine/core/log.h"
#include "game/ads/ShowAdsController.h"
#include "game/audio/SoundManager.h"
#include "game/core/Data_Container.h"
#include "game/core/DatabaseManager.h"
#include "game/core/SceneLoader.h"
#include "game/core/StaticObjects.h"
#include "game/play/GameManager.h"
#include "packages/vehicle/chase_camera.h"

namespace cb {
namespace {

// Ends a run and takes the player onward. The countdown, the last stop and the refuel scene finish
// through MissionComplete, and hazards through MissionFail; both share the isGameOver latch, so
// whichever comes first decides the result and later calls return at once. Each then starts a
// coroutine that swaps the panels after a delay. Leaving goes through leaveTo, which hands a scene
// name to the loading panel, after the stored level has been moved on where that applies.
constexpr int kLastCareerLevel = 19;

// Decodes one UTF-8 character starting at `i`; returns its length in bytes.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    // The lead byte gives the length: 0xE2 shifted right by 4 is 0xE, so 3 bytes. A stray
    // continuation byte counts as 1, so a caller still advances, and a character cut off at the
    // end of the string is clamped to the bytes left.
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return i + n <= s.size() ? n : s.size() - i;
}

// The counter rule: fewer than 50 counts by ones, otherwise 50 steps of R / 50.
void counterSteps(int total, int& steps, int& step) {
    // A total of 30 gives 30 steps of 1; 275 gives 50 steps of 5, which only reach 250. Callers
    // therefore write the exact total after counting. Zero or less gives no steps.
    if (total < 50) {
        steps = total > 0 ? total : 0;
        step = 1;
    } else {
        steps = 50;
        step = total / 50;
    }
}

}  // namespace

// ---- countdown and objective ----

void GameManager::writeTimer(int seconds) {
    // Seconds are padded to two digits and minutes are not, so 65 shows 1 and 05 around the
    // separator.
    const int minutes = seconds / 60, rest = seconds % 60;
    setText(timerText, std::to_string(minutes) + StaticObjects::colonText + (rest < 10 ? "0" : "") + std::to_string(rest));
}

// Runs only in mode 1. The starting time is held for one extra second before the loop begins, so a
// timeLeft of 3 lasts about four seconds. Reaching zero ends the run through MissionComplete, not
// MissionFail.
Routine GameManager::TimerRoutine() {
    if (DatabaseManager::GetCurrentMode() != 1) co_return;
    co_await NextFrame{};
    writeTimer(timeLeft);
    co_await StaticObjects::waitOneSecond;
    for (;;) {
        if (timeLeft <= 0) break;
        writeTimer(timeLeft);
        co_await StaticObjects::waitOneSecond;
        timeLeft -= 1;
    }
    if (!isGameOver) MissionComplete();
}

// Takes the string by value because the coroutine outlives the call. Whole UTF-8 characters are
// appended, one every two frames, so the label is never left with half a character.
Routine GameManager::WriteTextRoutine(std::string str) {
    setText(writeText, "");
    co_await StaticObjects::waitHalfSecond;
    for (std::size_t i = 0; i < str.size();) {
        const std::size_t n = utf8Length(str, i);
        if (writeText) writeText->text += str.substr(i, n);
        i += n;
        co_await NextFrame{};
        co_await NextFrame{};
    }
}

// ---- completion ----

void GameManager::applyUnlockRule() {
    // Only playing the newest unlocked level or beyond opens another: with 5 unlocked, level 5
    // raises it to 6 and level 3 changes nothing. The stored value stops rising at 19.
    const int unlocked = DatabaseManager::GetLevelsUnlocked();
    if (unlocked <= kLastCareerLevel - 1 && currentLevel >= unlocked) DatabaseManager::SetLevelsUnlocked(unlocked + 1);
}

// The latch is set first so that a second trigger cannot pay twice. Coins are added before
// CompletionRoutine starts, which is why the total it counts up to already includes them.
void GameManager::MissionComplete() {
    if (isGameOver) return;
    isGameOver = true;
    Data_Container* wallet = Data_Container::Instance();
    if (wallet && _levelInfoCarrier) wallet->AddCoins(_levelInfoCarrier->levelReward);
    SoundManager* sound = SoundManager::instance.get();
    if (sound) sound->PlayOneShotClip(sound->levelCompleteClip);
    timerRoutine.stop();
    applyUnlockRule();
    if (chaseCamera) chaseCamera->setEnabled(false);
    show(confettiObj, false);
    startCoroutine(CompletionRoutine());
    SendGameAnalyticsEvent(2);
    levelCompleted.emit();
}

Routine GameManager::CompletionRoutine() {
    co_await StaticObjects::waitOneSecond;
    show(gameplayPanel, false);
    co_await StaticObjects::waitOneSecond;
    if (parkingFillBar) parkingFillBar->gameObject()->setActive(false);
    co_await StaticObjects::waitOneSecond;
    co_await StaticObjects::waitOneSecond;
    SoundManager* sound = SoundManager::instance.get();
    // Halved here and doubled after the win panel closes; the two factors must stay reciprocal or
    // the music volume drifts.
    if (sound && sound->bgAudioSource) sound->bgAudioSource->volume *= 0.5f;
    show(winPanel, true);
    co_await WaitForSeconds{3.0f};
    show(winPanel, false);
    show(missionCompletePanel, true);
    show(vehicleObj, false);
    if (sound && sound->bgAudioSource) sound->bgAudioSource->volume *= 2.0f;

    // Mode 1 shows the timed reward, which grows as stops finish boarding; other modes show the
    // level's fixed one.
    levelReward = _levelInfoCarrier ? (currentMode == 1 ? _levelInfoCarrier->TimelevelReward : _levelInfoCarrier->levelReward) : 0;
    int steps, step;
    counterSteps(levelReward, steps, step);
    if (sound) sound->PlayOneShotClip(sound->coinsCounting);
    for (int k = 1, value = 0; k <= steps; ++k) {
        value += step;
        setText(levelCompleteRewardText, std::to_string(value));
        co_await StaticObjects::wait_02Seconds;
    }
    setText(levelCompleteRewardText, std::to_string(levelReward));
    if (sound) sound->StopOneShotClip();

    Data_Container* wallet = Data_Container::Instance();
    const int total = wallet ? wallet->Coins() : 0;
    counterSteps(total, steps, step);
    if (sound) sound->PlayOneShotClip(sound->coinsCounting);
    for (int k = 1, value = 0; k <= steps; ++k) {
        value += step;
        setText(coinsTextGameComplete, std::to_string(value));
        co_await StaticObjects::wait_02Seconds;
    }
    setText(coinsTextGameComplete, std::to_string(total));
}

// ---- failure ----

void GameManager::MissionFail(int reason) {
    // A run that has already ended keeps its result, including when a delayed failure from
    // CallMissionFail arrives late.
    if (isGameOver) return;
    if (Data_Container* wallet = Data_Container::Instance()) setText(coinsTextGameover, std::to_string(wallet->Coins()));
    isGameOver = true;
    show(gameplayPanel, false);
    timerRoutine.stop();
    setText(failReasonText, reason == 0 ? "Level Failed" : "Time's Up");
    startCoroutine(FailRoutine());
    SendGameAnalyticsEvent(3);
    levelFailed.emit();
}

// Hides failText, which WaterEnter may have shown, before the fail panel replaces it.
Routine GameManager::FailRoutine() {
    co_await StaticObjects::waitOneSecond;
    if (failText) failText->gameObject()->setActive(false);
    show(missionFailPanel, true);
    show(vehicleObj, false);
}

void GameManager::CallMissionFail(int reason) { startCoroutine(CallMissionFailRoutine(reason)); }

// Freezes the chase camera at once but fails the run three seconds later, leaving time to read a
// hazard message. isGameOver stays false during that wait.
Routine GameManager::CallMissionFailRoutine(int reason) {
    if (chaseCamera) chaseCamera->setEnabled(false);
    co_await StaticObjects::waitOneSecond;
    co_await StaticObjects::waitOneSecond;
    co_await StaticObjects::waitOneSecond;
    MissionFail(reason);
}

// ---- leaving ----

void GameManager::leaveTo(const std::string& scene) {
    if (!loadingPanel) {
        Log::error("GameManager: no loading panel to leave the level with");
        return;
    }
    // The scene name must be in place before the panel is activated, so that anything running on
    // activation finds the right target.
    if (SceneLoader* loader = loadingPanel->getComponent<SceneLoader>()) loader->sceneName_s = scene;
    loadingPanel->setActive(true);
}

void GameManager::Next() {
    // A second press while the panel already loads would move the stored level
    // on again and skip a level the player never saw.
    if (loadingPanel && loadingPanel->activeSelf()) return;
    Time::setTimeScale(1);
    std::string scene = "MainMenu";
    // The size is cast before subtracting, so an empty table gives -1 instead of wrapping round.
    // With 20 names, level 19 is the last and goes to the main menu, as do the other modes.
    if (currentMode == 0 && currentLevel < static_cast<int>(levelsName.size()) - 1) {
        ++currentLevel;
        DatabaseManager::SetCurrentLevel(currentLevel);
        scene = "GamePlay";
    }
    leaveTo(scene);
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayOneShotClip(sound->buttonClickClip);
}

void GameManager::WatchVideoFor3xCoins() {
    Data_Container::currentRewardedAdId = 1;
    if (ShowAdsController* ads = ShowAdsController::Instance()) ads->ShowRewardedAd();
    else Log::error("GameManager: no ad controller to show the bonus video");
}

// Adds levelReward once more on top of what MissionComplete paid, so a reward of 200 shows as 400.
// Disabling the button stops a second claim from it.
void GameManager::Reward3xCoins() {
    Data_Container* wallet = Data_Container::Instance();
    const int reward = _levelInfoCarrier ? _levelInfoCarrier->levelReward : 0;
    if (wallet) wallet->AddCoins(reward);
    setText(levelCompleteRewardText, std::to_string(2 * reward));
    if (wallet) setText(coinsTextGameComplete, std::to_string(wallet->Coins()));
    if (tripleRewardButton) tripleRewardButton->interactable = false;
}

void GameManager::WatchVideoForSkipLevel() {
    Data_Container::currentRewardedAdId = 2;
    if (ShowAdsController* ads = ShowAdsController::Instance()) ads->ShowRewardedAd();
    else Log::error("GameManager: no ad controller to show the skip video");
}

void GameManager::RewardSkipLevel() {
    // Must run before currentLevel moves on: with 5 unlocked, skipping level 4 would otherwise be
    // judged as level 5 and open level 6. At level 19 the number stays and the same level reloads.
    applyUnlockRule();
    if (currentLevel <= kLastCareerLevel - 1) {
        ++currentLevel;
        DatabaseManager::SetCurrentLevel(currentLevel);
    }
    Time::setTimeScale(1);
    leaveTo("GamePlay");
}

}  // namespace cb
