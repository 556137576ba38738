/*
 * Starts the analytics service from Start, or on iPhone from whichever of the four listener
 * methods receives the tracking answer.
 */
#include "game/analytics/IDFAConsentStatusController.h"

namespace cb {

void IDFAConsentStatusController::Start() {
    AnalyticsService& sdk = AnalyticsService::get();
    // This branch must not initialize as well, or the service would start before the user has
    // answered.
    if (Application::platform() == Platform::IPhone) sdk.requestTrackingAuthorization(*this, *this);
    else sdk.initialize();
}

// The answer changes nothing that is sent: every answer starts the service.
void IDFAConsentStatusController::GameAnalyticsATTListenerNotDetermined() { AnalyticsService::get().initialize(); }
void IDFAConsentStatusController::GameAnalyticsATTListenerRestricted() { AnalyticsService::get().initialize(); }
void IDFAConsentStatusController::GameAnalyticsATTListenerDenied() { AnalyticsService::get().initialize(); }
void IDFAConsentStatusController::GameAnalyticsATTListenerAuthorized() { AnalyticsService::get().initialize(); }

}  // namespace cb
