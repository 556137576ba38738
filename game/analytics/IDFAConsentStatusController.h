#pragma once
// Starts the analytics service once per component: on iPhone after the
// tracking-authorisation question (whatever the answer), elsewhere at once.
#include "engine/core/engine.h"
#include "packages/analytics/analytics_service.h"

namespace cb {

class IDFAConsentStatusController : public Behaviour, public TrackingAuthorizationListener {
public:
    void Start() override;

    void GameAnalyticsATTListenerNotDetermined();
    void GameAnalyticsATTListenerRestricted();
    void GameAnalyticsATTListenerDenied();
    void GameAnalyticsATTListenerAuthorized();

    void trackingNotDetermined() override { GameAnalyticsATTListenerNotDetermined(); }
    void trackingRestricted() override { GameAnalyticsATTListenerRestricted(); }
    void trackingDenied() override { GameAnalyticsATTListenerDenied(); }
    void trackingAuthorized() override { GameAnalyticsATTListenerAuthorized(); }
};

}  // namespace cb
