/*
 * Runs the main menu by switching panels on and off and keeping the player's choices in stored
 * preferences. Awake picks the first panel from the stored profile flag, and Start fills in
 * missing preferences before it applies volume and quality from them. While enabled, the menu
 * listens to the daily-reward calendar and turns claims into buses or coins. The mode stored by
 * SelectMode decides later where the showroom leads.
 */
#include "game/frontend/MainMenu.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/player_prefs.h"
#include "game/audio/SoundManager.h"
#include "game/core/DatabaseManager.h"
#include "game/core/Data_Container.h"
#include "game/frontend/MenuClick.h"
#include "packages/achievements/achievements_service.h"

namespace cb {
void MainMenu::fields(FieldVisitor& f) {
    f("policyPanel", policyPanel);
    f("mainPanel", mainPanel);
    f("modePanel", modePanel);
    f("vehicleSelectionPanel", vehicleSelectionPanel);
    f("storePanel", storePanel);
    f("dailyRewardPanel", dailyRewardPanel);
    f("settingsPanel", settingsPanel);
    f("quitPanel", quitPanel);
    f("profilePanle", profilePanle);
    f("dailyRewards", dailyRewards);
    f("skyMaterial", skyMaterial);
}

void MainMenu::methods(MethodTable& m) {
    m.add("Play", &MainMenu::Play);
    m.add("OpenDailyReward", &MainMenu::OpenDailyReward);
    m.add("CloseDailyReward", &MainMenu::CloseDailyReward);
    m.add("SelectMode", &MainMenu::SelectMode);
    m.add("BackFromModeSelection", &MainMenu::BackFromModeSelection);
    m.add("OpenStore", &MainMenu::OpenStore);
    m.add("OpenSettings", &MainMenu::OpenSettings);
    m.add("CloseSettings", &MainMenu::CloseSettings);
    m.add("RateUs", &MainMenu::RateUs);
    m.add("MoreGame", &MainMenu::MoreGame);
    m.add("OpenPrivacyPolicy", &MainMenu::OpenPrivacyPolicy);
    m.add("Quit", &MainMenu::Quit);
    m.add("QuitYes", &MainMenu::QuitYes);
    m.add("QuitNo", &MainMenu::QuitNo);
    m.add("AcceptPolicy", &MainMenu::AcceptPolicy);
    m.add("DeclinePolicy", &MainMenu::DeclinePolicy);
    m.add("ChangeBgMusic", &MainMenu::ChangeBgMusic);
}

// The market scheme opens the store app on Android instead of a web page, and the identifier makes
// the link follow the package name of the build.
std::string MainMenu::StorePageAddress() { return "market://details?id=" + Application::identifier(); }

void MainMenu::Awake() {
    const int made = DatabaseManager::GetProfileMade();
    // Any value other than 0 or 1 leaves both panels as the scene saved them.
    if (made == 1) {
        setActive(mainPanel, true);
        setActive(profilePanle, false);
    } else if (made == 0) {
        setActive(mainPanel, false);
        setActive(profilePanle, true);
    }
}

void MainMenu::Start() {
    Application::setTargetFrameRate(60);
    if (SoundManager* s = SoundManager::instance.get()) s->ChangeMusic();
    Time::setTimeScale(1);
    setActive(policyPanel, !PlayerPrefs::hasKey("PrivacyPolicy"));
    // The defaults have to be stored before the reads below. On a first run the sound is 1.0, so
    // the volume is full, and the quality is 1, which reaches the engine as level 0.
    if (!PlayerPrefs::hasKey("Sound")) PlayerPrefs::setFloat("Sound", 1.0f);
    if (!PlayerPrefs::hasKey("Controls")) PlayerPrefs::setInt("Controls", 0);
    if (!PlayerPrefs::hasKey("QualityLevel")) PlayerPrefs::setInt("QualityLevel", 1);
    AudioListener::setVolume(PlayerPrefs::getFloat("Sound"));
    // The stored choice counts 1..3 and the engine's levels 0..2, as the
    // settings panel applies them; passing the stored number itself would
    // draw one level above the player's choice.
    Application::setQualityLevel(PlayerPrefs::getInt("QualityLevel") - 1);
}

void MainMenu::OnEnable() {
    if (!dailyRewards) return;
    // The listener captures nothing and calls a static method, so it holds no pointer to this
    // menu.
    claimToken_ = dailyRewards->addClaimListener([](const DailyRewardClaim& c) { PayDailyReward(c); });
    listeningTo_.set(dailyRewards.get());
}

void MainMenu::OnDisable() {
    // Unsubscribes from the calendar that OnEnable remembered, not from the dailyRewards field, so
    // the token goes back to its issuer even if the field has changed since.
    if (auto* d = static_cast<DailyRewards*>(listeningTo_.object())) d->removeClaimListener(claimToken_);
    listeningTo_.reset();
}

void MainMenu::Update() {
    // The angle is set from the clock rather than added up frame by frame, so the frame rate does
    // not change the turning speed.
    if (skyMaterial) skyMaterial->setFloat("_Rotation", Time::time());
}

// Days 3 and 6 give the first bus not owned yet; the other days pay the coins
// the calendar holds for them.
void MainMenu::PayDailyReward(const DailyRewardClaim& claim) {
    // Every claim counts towards the achievement for claiming.
    AchievementsService::get().report("DailyRewardClaimed");
    if (claim.day == 3 || claim.day == 6) {
        // Bus 0 is left out because the showroom counts it as owned from the start. With buses 1
        // and 2 unlocked, the loop unlocks 3 and returns, so one claim gives at most one bus.
        for (int i = 1; i <= 4; ++i)
            if (DatabaseManager::GetVehicleUnlocked(i) != 1) {
                DatabaseManager::SetVehicleUnlocked(i);
                Log::info(cat("daily reward: bus ", i, " unlocked"));
                return;
            }
        // With buses 1 to 4 all owned, the day ends here and pays no coins.
        return;
    }
    if (claim.day < 1 || claim.day > 7 || claim.reward <= 0) return;
    if (Data_Container* wallet = Data_Container::Instance()) wallet->AddCoins(claim.reward);
}

void MainMenu::Play() {
    playMenuClick();
    setActive(modePanel, true);
    setActive(mainPanel, false);
}

void MainMenu::OpenDailyReward() {
    playMenuClick();
    setActive(dailyRewardPanel, true);
}

void MainMenu::CloseDailyReward() {
    playMenuClick();
    setActive(dailyRewardPanel, false);
}

void MainMenu::SelectMode(int mode) {
    playMenuClick();
    // Stored for VehicleSelection::Continue, which reads it back: 0 leads to the level grid, any
    // other mode straight to loading.
    DatabaseManager::SetCurrentMode(mode);
    setActive(vehicleSelectionPanel, true);
    setActive(modePanel, false);
}

void MainMenu::BackFromModeSelection() {
    playMenuClick();
    setActive(mainPanel, true);
    setActive(modePanel, false);
}

void MainMenu::OpenStore() {
    playMenuClick();
    setActive(storePanel, true);
}

void MainMenu::OpenSettings() {
    playMenuClick();
    setActive(settingsPanel, true);
}

void MainMenu::CloseSettings() {
    playMenuClick();
    setActive(settingsPanel, false);
}

void MainMenu::RateUs() {
    playMenuClick();
    Application::openURL(StorePageAddress());
}

void MainMenu::MoreGame() {
    playMenuClick();
    if (DatabaseManager* db = DatabaseManager::instance.get()) Application::openURL(db->moreGamesURL);
}

void MainMenu::OpenPrivacyPolicy() {
    playMenuClick();
    if (DatabaseManager* db = DatabaseManager::instance.get()) Application::openURL(db->privacyPolicyURL);
}

// Only asks; the application ends in QuitYes, and QuitNo just hides the question again.
void MainMenu::Quit() { setActive(quitPanel, true); }
void MainMenu::QuitYes() { Application::quit(); }
void MainMenu::QuitNo() { setActive(quitPanel, false); }

void MainMenu::AcceptPolicy() {
    setActive(policyPanel, false);
    // Start checks only that this key exists, so storing it is what keeps the policy panel closed
    // on later runs.
    PlayerPrefs::setInt("PrivacyPolicy", 1);
}

// Nothing is stored on refusal, so the policy panel comes up again at the next start.
void MainMenu::DeclinePolicy() { Application::quit(); }

}  // namespace cb
