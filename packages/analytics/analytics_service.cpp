/*
 * Turns game events into JSON lines, keeping recent ones in memory and appending each to a file
 * when a save folder is set. progressionEvent and designEvent both go through record, which
 * formats the line and hands it to writeLine; that opens, rotates or closes the file as needed.
 * Tracking answers are separate: a request is stored and answered from afterLateUpdate.
 */
#include "packages/analytics/analytics_service.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace cb {

const char* progressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    // A value cast from outside the enum still gives a printable string, which record can append
    // to its line.
    return "?";
}

SystemEntry AnalyticsService::entry() { return systemEntry<AnalyticsService>("AnalyticsService"); }

AnalyticsService& AnalyticsService::get() {
    if (auto* s = Engine::current().system<AnalyticsService>()) return *s;
    missingSystem("AnalyticsService");
}

void AnalyticsService::initialize() {
    // Counts repeated calls too, though only the first one starts the service.
    ++initializeCount_;
    if (initialized_) return;
    initialized_ = true;
    Log::info("analytics: started");
}

void AnalyticsService::requestTrackingAuthorization(TrackingAuthorizationListener& listener, const Object& owner) {
    trackingAsked_ = true;
    // One request is held at a time; a second one before the answer replaces the first, whose
    // listener then hears nothing.
    pendingListener_ = &listener;
    pendingOwner_.set(&owner);
}

void AnalyticsService::afterLateUpdate() {
    if (!pendingListener_) return;
    TrackingAuthorizationListener* l = pendingListener_;
    // Cleared before the call, so a listener that asks again from its callback keeps its new
    // request for a later pass. The listener is a raw pointer and is touched only after its owner
    // is found alive.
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
    // Start is only a filler here; record does not read the status of a design event.
    record(AnalyticsEvent{AnalyticsEvent::Kind::Design, ProgressionStatus::Start, eventId, value});
}

AnalyticsService::AnalyticsService() {
    // Room for the full history up front, so adding events does not reallocate the vector.
    events_.reserve(kKeptEvents);
    line_.reserve(256);
}

AnalyticsService::~AnalyticsService() { closeFile(); }

namespace {

// A JSON string body: quotes, backslashes and control characters escaped.
void appendEscaped(std::string& out, const std::string& text) {
    for (const char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (u < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", u);
            out += hex;
        } else {
            out += ch;
        }
    }
}

// JSON has no NaN or infinity.
void appendNumber(std::string& out, double v) {
    char num[32];
    // Nine significant digits are enough to restore any float exactly; 0.1f is written as
    // 0.100000001.
    if (std::isfinite(v)) std::snprintf(num, sizeof num, "%.9g", v);
    else std::snprintf(num, sizeof num, "null");
    out += num;
}

}  // namespace

void AnalyticsService::record(AnalyticsEvent e) {
    if (!initialized_) {
        Log::error(cat("analytics: event '", e.text, "' sent before the service started; dropped"));
        return;
    }
    // Built in place: an event mid-level (a completion) should cost no allocation.
    line_.clear();
    // A design event "coins" with value 2.5 at time 12.5 gives
    // {"t":12.5,"design":"coins","value":2.5}.
    line_ += "{\"t\":";
    appendNumber(line_, Engine::current().time().unscaledTime);
    if (e.kind == AnalyticsEvent::Kind::Progression) {
        line_ += ",\"progression\":\"";
        line_ += progressionStatusName(e.status);
        line_ += "\",\"level\":\"";
        appendEscaped(line_, e.text);
        line_ += '"';
    } else {
        line_ += ",\"design\":\"";
        appendEscaped(line_, e.text);
        line_ += "\",\"value\":";
        appendNumber(line_, e.value);
    }
    line_ += "}\n";
    // Only the latest: a long session sends events without end.
    if (events_.size() >= kKeptEvents) events_.erase(events_.begin());
    events_.push_back(std::move(e));
    writeLine(line_);
}

void AnalyticsService::writeLine(const std::string& line) {
    if (Engine::current().config().saveDir.empty()) return;
    // With a limit of 100 bytes, 90 written and a line of 20, the file rotates first. An empty
    // file is not rotated, so a line longer than the limit is still written.
    if (file_ && fileBytes_ > 0 && fileBytes_ + line.size() > maxFileBytes_) rotateFile();
    // The parts run in order and stop at the first failure. Flushing each line hands it to the
    // system at once, so it does not wait in the stdio buffer.
    const bool ok = (file_ || openFile()) && std::fputs(line.c_str(), file_) >= 0 && std::fflush(file_) == 0;
    if (ok) fileBytes_ += line.size();
    // Only the first of a row of failures is logged; a write that succeeds arms the message again.
    if (!ok && !writeFailed_)
        Log::error(cat("analytics: cannot write to ", Engine::current().config().saveDir, "; events stay in memory"));
    writeFailed_ = !ok;
    if (!ok) closeFile();  // try afresh with the next event
}

namespace {
std::filesystem::path analyticsPath(const char* name) {
    return std::filesystem::path(Engine::current().config().saveDir) / name;
}
}  // namespace

bool AnalyticsService::openFile() {
    const std::filesystem::path path = analyticsPath("analytics.jsonl");
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A missing file sets ec, so there is no rename on a first run. If the rename fails, the old
    // file is simply appended to.
    if (!ec && size >= maxFileBytes_)  // an earlier session's, already full
        std::filesystem::rename(path, analyticsPath("analytics.1.jsonl"), ec);
    file_ = std::fopen(path.c_str(), "a");
    // The starting position in append mode is up to the C library, so it is moved to the end
    // before the size is read.
    const long at = file_ && std::fseek(file_, 0, SEEK_END) == 0 ? std::ftell(file_) : 0;
    fileBytes_ = at > 0 ? static_cast<std::uintmax_t>(at) : 0;
    return file_ != nullptr;
}

void AnalyticsService::rotateFile() {
    // The stream must be closed first, or later writes could follow the renamed file. With file_
    // null, writeLine then opens a new one.
    closeFile();
    std::error_code ec;
    std::filesystem::rename(analyticsPath("analytics.jsonl"), analyticsPath("analytics.1.jsonl"), ec);
    if (ec) Log::error(cat("analytics: cannot rotate analytics.jsonl: ", ec.message()));
}

void AnalyticsService::closeFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    fileBytes_ = 0;
}

}  // namespace cb
