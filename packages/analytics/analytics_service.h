#pragma once
// The analytics service the game reports to: progression and design events.
// Nothing goes over the network: the latest events are kept in memory (for
// tests and the developer overlay) and appended as JSON lines to
// analytics.jsonl in the save folder, for a later uploader. The file stays
// open while the service lives; past kMaxFileBytes it is moved to
// analytics.1.jsonl (replacing the older one) and begun anew.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/system.h"

namespace cb {

enum class ProgressionStatus { Start = 1, Complete = 2, Fail = 3 };
const char* progressionStatusName(ProgressionStatus s);

enum class TrackingAnswer { NotDetermined, Restricted, Denied, Authorized };

// Receives the answer to the tracking-authorisation question (asked on iPhone only).
class TrackingAuthorizationListener {
public:
    virtual ~TrackingAuthorizationListener() = default;
    virtual void trackingNotDetermined() = 0;
    virtual void trackingRestricted() = 0;
    virtual void trackingDenied() = 0;
    virtual void trackingAuthorized() = 0;
};

struct AnalyticsEvent {
    enum class Kind { Progression, Design } kind;
    ProgressionStatus status = ProgressionStatus::Start;  // progression events
    std::string text;                                     // progression text or design event id
    float value = 0;                                      // design events
};

class AnalyticsService : public EngineSystem {
public:
    static constexpr std::size_t kKeptEvents = 64;
    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

    AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    ~AnalyticsService() override;

    static SystemEntry entry();
    // The service of the running engine (it must have one).
    static AnalyticsService& get();

    // Starts the service; events sent before it are dropped with an error.
    void initialize();
    bool initialized() const { return initialized_; }
    int initializeCount() const { return initializeCount_; }

    // Asks the device for tracking authorisation; the answer arrives at the
    // listener in a later frame, unless `owner` (the listener's object or
    // component) is gone by then. Only meaningful on iPhone.
    void requestTrackingAuthorization(TrackingAuthorizationListener& listener, const Object& owner);
    bool trackingAsked() const { return trackingAsked_; }
    // What the simulated device answers (tests choose).
    void setTrackingAnswer(TrackingAnswer a) { answer_ = a; }

    void progressionEvent(ProgressionStatus status, const std::string& progression);
    void designEvent(const std::string& eventId, float value);

    // The latest events, oldest first (at most kKeptEvents).
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // Where the file rotates (tests use a small one).
    void setMaxFileBytes(std::uintmax_t bytes) { maxFileBytes_ = bytes; }

    void afterLateUpdate() override;

private:
    void record(AnalyticsEvent e);
    void writeLine(const std::string& line);
    bool openFile();
    void closeFile();
    void rotateFile();

    bool initialized_ = false;
    int initializeCount_ = 0;
    bool trackingAsked_ = false;
    bool writeFailed_ = false;
    TrackingAnswer answer_ = TrackingAnswer::NotDetermined;
    TrackingAuthorizationListener* pendingListener_ = nullptr;
    RefBase pendingOwner_;
    std::vector<AnalyticsEvent> events_;
    std::string line_;  // the line being written, kept for its storage
    std::FILE* file_ = nullptr;
    std::uintmax_t fileBytes_ = 0;
    std::uintmax_t maxFileBytes_ = kMaxFileBytes;
};

}  // namespace cb
