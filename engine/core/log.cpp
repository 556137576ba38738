/*
 * Keeps log lines in one process-wide list and passes each on to a sink or stderr. The level
 * functions all end in write, and the queries scan the same list, so they find only lines that
 * have not been dropped or cleared.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace cb {
namespace {

struct LogState {
    std::vector<LogLine> lines;
    std::function<void(const LogLine&)> sink;
    bool echo = true;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}

}  // namespace

void Log::info(std::string_view t) { write(LogLevel::Info, t); }
void Log::warning(std::string_view t) { write(LogLevel::Warning, t); }
void Log::error(std::string_view t) { write(LogLevel::Error, t); }

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    // At 20000 lines the oldest 10000 go in one erase, so the shifting cost is paid once per 10000
    // writes rather than on each one.
    if (s.lines.size() >= kKeep) s.lines.erase(s.lines.begin(), s.lines.begin() + kKeep / 2);
    s.lines.push_back(LogLine{level, std::string(text)});
    const LogLine& line = s.lines.back();
    // A sink takes the place of stderr; echo matters only while no sink is set.
    if (s.sink) s.sink(line);
    else if (s.echo) std::fprintf(stderr, "%s%s\n", prefix(level), line.text.c_str());
}

const std::vector<LogLine>& Log::lines() { return state().lines; }

// Counts matching lines, not occurrences, and relies on LogLevel being declared from least to most
// severe.
std::size_t Log::count(std::string_view part, LogLevel atLeast) {
    std::size_t n = 0;
    for (const LogLine& l : state().lines)
        if (l.level >= atLeast && l.text.find(part) != std::string::npos) ++n;
    return n;
}

bool Log::contains(std::string_view part, LogLevel atLeast) { return count(part, atLeast) > 0; }

void Log::clear() { state().lines.clear(); }
void Log::setSink(std::function<void(const LogLine&)> sink) { state().sink = std::move(sink); }
void Log::setEcho(bool echo) { state().echo = echo; }

}  // namespace cb
