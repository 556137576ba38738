#pragma once
// The engine log. Lines are printed (unless quiet) and kept so that tests and
// scenarios can read what was written.
#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Lines kept since the last clear (at most kKeep, oldest dropped first).
    static const std::vector<LogLine>& lines();
    static bool contains(std::string_view part, LogLevel atLeast = LogLevel::Info);
    static std::size_t count(std::string_view part, LogLevel atLeast = LogLevel::Info);
    static void clear();

    // Where lines go besides the kept list; by default stderr. Null: nowhere.
    static void setSink(std::function<void(const LogLine&)> sink);
    static void setEcho(bool echo);

    static constexpr std::size_t kKeep = 20000;
};

// Builds a string from pieces: cat("level ", 3, " of ", 20).
template <class... A>
std::string cat(const A&... parts) {
    std::ostringstream s;
    (s << ... << parts);
    return s.str();
}

}  // namespace cb
