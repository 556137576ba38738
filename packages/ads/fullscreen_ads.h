#pragma once
// Full-screen ads (interstitials and rewarded videos) as the game sees an ad
// network. On desktop there is no network: this one serves house test ads
// that are ready after a short load and "play" for a few seconds of real time,
// so every path of the game (reward earned, closed early, no fill) can run.
#include <functional>

#include "engine/core/object.h"
#include "engine/core/system.h"

namespace cb {

class FullScreenAds : public EngineSystem {
public:
    // The network starts loading one ad of each kind when it is set up, with
    // the engine.
    FullScreenAds();
    static SystemEntry entry();
    // The network of the running engine (it must have one).
    static FullScreenAds& get();

    // How the simulated network behaves (tests and the developer overlay set these).
    struct Settings {
        float loadSeconds = 0.5f;   // a requested ad is ready after this much real time
        float playSeconds = 3.0f;   // a shown ad lasts this long
        bool fill = true;           // false: loads never succeed
        bool watchToEnd = true;     // false: the viewer closes rewarded videos early
    };
    Settings settings;

    // Ready now? When not, a load is started (as networks do).
    bool isInterstitialReady();
    bool isRewardedReady();

    // Shows the ready ad. `onRewardEarned` runs (on the main thread, at the end
    // of the video) only when the viewer watched it through and `owner` still
    // exists. False when no ad was ready.
    bool showInterstitial();
    bool showRewarded(const Object& owner, std::function<void()> onRewardEarned);
    bool showing() const { return showing_; }
    int shownCount() const { return shown_; }

    void afterLateUpdate() override;

private:
    enum class Slot { Empty, Loading, Ready };
    struct Kind {
        Slot slot = Slot::Empty;
        double readyAt = 0;
    };
    bool ready(Kind& k);

    Kind interstitial_, rewarded_;
    bool showing_ = false;
    double showEnds_ = 0;
    bool rewardPending_ = false;
    RefBase rewardOwner_;
    std::function<void()> onReward_;
    int shown_ = 0;
};

}  // namespace cb
