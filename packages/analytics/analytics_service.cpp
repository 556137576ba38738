#include "packages/analytics/analytics_service.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace cb {

const char* progressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "?";
}

SystemSpec AnalyticsService::spec() { return systemSpec<AnalyticsService>("AnalyticsService"); }

AnalyticsService& AnalyticsService::get() {
    if (auto* s = Engine::current().system<AnalyticsService>()) return *s;
    missingSystem("AnalyticsService");
}

void AnalyticsService::initialize() {
    ++initializeCount_;
    if (initialized_) return;
    initialized_ = true;
    Log::info("analytics: started");
}

void AnalyticsService::requestTrackingAuthorization(TrackingAuthorizationListener& listener, const Object& owner) {
    trackingAsked_ = true;
    pendingListener_ = &listener;
    pendingOwner_.set(&owner);
}

void AnalyticsService::afterLateUpdate() {
    if (!pendingListener_) return;
    TrackingAuthorizationListener* l = pendingListener_;
    pendingListener_ = nullptr;
    if (!pendingOwner_.object()) return;  // the asker is gone
    switch (answer_) {
        case TrackingAnswer::NotDetermined: l->trackingNotDetermined(); break;
        case TrackingAnswer::Restricted: l->trackingRestricted(); break;
        case TrackingAnswer::Denied: l->trackingDenied(); break;
        case TrackingAnswer::Authorized: l->trackingAuthorized(); break;
    }
}

void AnalyticsService::progressionEvent(ProgressionStatus status, const std::string& progression) {
    record(AnalyticsEvent{AnalyticsEvent::Kind::Progression, status, progression, 0});
}

void AnalyticsService::designEvent(const std::string& eventId, float value) {
    record(AnalyticsEvent{AnalyticsEvent::Kind::Design, ProgressionStatus::Start, eventId, value});
}

void AnalyticsService::record(AnalyticsEvent e) {
    if (!initialized_) {
        Log::error(cat("analytics: event '", e.text, "' sent before the service started; dropped"));
        return;
    }
    nlohmann::json line = {{"t", Engine::current().time().unscaledTime}};
    if (e.kind == AnalyticsEvent::Kind::Progression) {
        line["progression"] = progressionStatusName(e.status);
        line["level"] = e.text;
    } else {
        line["design"] = e.text;
        line["value"] = e.value;
    }
    events_.push_back(std::move(e));
    const std::string& dir = Engine::current().config().saveDir;
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(std::filesystem::path(dir) / "analytics.jsonl", std::ios::app);
    if (out) out << line.dump() << '\n';
    if (!out && !writeFailed_) Log::error(cat("analytics: cannot write to ", dir, "; events stay in memory"));
    writeFailed_ = !out;
}

}  // namespace cb
