/*
 * Checks an address and starts xdg-open on it as a child process. The two steps are separate:
 * launchUrlOpener does not call urlRefusal, so the caller does that first. Child pids are kept
 * between launches so that ended ones can be reaped without waiting.
 */
#include "engine/core/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace cb {
namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string all(path);
    std::size_t start = 0;
    while (start <= all.size()) {
        // For "/bin:/usr/bin" the first piece ends at 4 and the next starts at 5; the last end is
        // clamped to 13, so start becomes 14 and the loop stops.
        const std::size_t end = std::min(all.find(':', start), all.size());
        const std::string dir = all.substr(start, end - start);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::vector<pid_t>& children() {
    static std::vector<pid_t> pids;
    return pids;
}

}  // namespace

std::string urlRefusal(const std::string& url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos) return "it has no scheme";
    const std::string scheme = lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != "market")
        return "only http, https and market addresses are opened, not '" + scheme + "'";
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return "it holds a blank or a control character";
    std::size_t rest = colon + 1;
    if (scheme != "market") {
        if (url.compare(rest, 2, "//") != 0) return "a web address needs '//' after the scheme";
        rest += 2;
    }
    if (rest >= url.size()) return "there is nothing after the scheme";
    if (url[rest] == '-') return "it may not start like an option";
    return {};
}

bool launchUrlOpener(const std::string& url, std::string& error) {
    // With WNOHANG, waitpid gives 0 for a child still running, which stays listed; an ended child
    // or an error gives nonzero and is dropped.
    std::erase_if(children(), [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
    const std::string opener = findOnPath("xdg-open");
    if (opener.empty()) {
        error = "there is no xdg-open on PATH";
        return false;
    }
    std::string arg0 = "xdg-open", arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    if (const int rc = ::posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv, environ); rc != 0) {
        error = "xdg-open could not be started";
        return false;
    }
    children().push_back(pid);
    return true;
}

}  // namespace cb
