/*
 * Simulates ad loading and playback with one slot per ad kind and a single screen shared by both.
 * A slot goes from Empty to Loading to Ready as ready is polled, and showing the ad empties it.
 * afterLateUpdate ends the show, starts the next loads and pays any reward.
 */
#include "packages/ads/fullscreen_ads.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace cb {

FullScreenAds::FullScreenAds() {
    ready(interstitial_);
    ready(rewarded_);
}

SystemEntry FullScreenAds::entry() { return systemEntry<FullScreenAds>("FullScreenAds"); }

FullScreenAds& FullScreenAds::get() {
    if (auto* s = Engine::current().system<FullScreenAds>()) return *s;
    missingSystem("FullScreenAds");
}

// Both polls and starts the load. With loadSeconds 0.5, a call at time 10 sets readyAt to 10.5 and
// returns false; a call at 10.6 returns true. A load already under way completes even if fill is
// turned off.
bool FullScreenAds::ready(Kind& k) {
    const double now = Engine::current().time().unscaledTime;
    if (k.slot == Slot::Loading && now >= k.readyAt) k.slot = Slot::Ready;
    if (k.slot == Slot::Empty && settings.fill) {
        k.slot = Slot::Loading;
        k.readyAt = now + settings.loadSeconds;
    }
    return k.slot == Slot::Ready;
}

// While an ad is showing, the test stops before ready, so no load starts until the screen is free.
bool FullScreenAds::isInterstitialReady() { return !showing_ && ready(interstitial_); }
bool FullScreenAds::isRewardedReady() { return !showing_ && ready(rewarded_); }

bool FullScreenAds::showInterstitial() {
    if (!isInterstitialReady()) return false;
    interstitial_.slot = Slot::Empty;
    showing_ = true;
    // Cleared so that the end of this ad cannot pay out a reward.
    rewardPending_ = false;
    showEnds_ = Engine::current().time().unscaledTime + settings.playSeconds;
    ++shown_;
    Log::info("ads: interstitial shown");
    return true;
}

bool FullScreenAds::showRewarded(const Object& owner, std::function<void()> onRewardEarned) {
    if (!isRewardedReady()) return false;
    rewarded_.slot = Slot::Empty;
    showing_ = true;
    rewardPending_ = settings.watchToEnd;
    rewardOwner_.set(&owner);
    onReward_ = std::move(onRewardEarned);
    showEnds_ = Engine::current().time().unscaledTime + settings.playSeconds;
    ++shown_;
    Log::info("ads: rewarded video shown");
    return true;
}

void FullScreenAds::afterLateUpdate() {
    if (!showing_ || Engine::current().time().unscaledTime < showEnds_) return;
    showing_ = false;
    // The next ad of each kind starts loading once the screen is free.
    ready(interstitial_);
    ready(rewarded_);
    // Moved to a local before it is called, so a callback that shows another rewarded ad can store
    // a new one without replacing the function being run.
    auto reward = std::move(onReward_);
    onReward_ = nullptr;
    if (!rewardPending_) {
        Log::info("ads: video closed before its end; no reward");
        return;
    }
    rewardPending_ = false;
    Log::info("ads: reward earned");
    if (rewardOwner_.object() && reward) reward();
}

}  // namespace cb
