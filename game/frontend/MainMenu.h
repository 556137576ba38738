#pragma once
// The menu scene's hub: profile or main panel at start, the stored sound and
// quality applied, the privacy-policy gate, the panel switches, and the pay-out
// of the daily-reward calendar.
#include <memory>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "packages/daily_rewards/daily_rewards.h"

namespace cb {

class MainMenu : public Behaviour {
public:
    Ref<GameObject> policyPanel;
    Ref<GameObject> mainPanel;
    Ref<GameObject> modePanel;
    Ref<GameObject> vehicleSelectionPanel;
    Ref<GameObject> storePanel;
    Ref<GameObject> dailyRewardPanel;
    Ref<GameObject> settingsPanel;
    Ref<GameObject> quitPanel;
    Ref<GameObject> profilePanle;
    Ref<DailyRewards> dailyRewards;
    std::shared_ptr<Material> skyMaterial;  // turned one degree a second

    // The store page of this application.
    static std::string StorePageAddress();

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Play();
    void OpenDailyReward();
    void CloseDailyReward();
    void SelectMode(int mode);
    void BackFromModeSelection();
    void OpenStore();
    void OpenSettings();
    void CloseSettings();
    void RateUs();
    void MoreGame();
    void OpenPrivacyPolicy();
    void Quit();
    void QuitYes();
    void QuitNo();
    void AcceptPolicy();
    void DeclinePolicy();
    void ChangeBgMusic() {}

    // What a claimed calendar day pays.
    static void PayDailyReward(const DailyRewardClaim& claim);

private:
    int claimToken_ = 0;
    RefBase listeningTo_;
};

}  // namespace cb
