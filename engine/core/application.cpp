// Application: the running engine's settings, reachability, addresses and quit.
#include "engine/core/application.h"

#include "engine/core/engine.h"
#include "engine/core/json_values.h"
#include "engine/core/log.h"
#include "engine/core/url_opener.h"

namespace cb {

// Application keeps no state: its accessors work on the AppSettings of the current engine. The
// returned reference points into those settings.
const std::string& Application::identifier() { return Engine::current().app().identifier; }
const std::string& Application::version() { return Engine::current().app().version; }
Platform Application::platform() { return Engine::current().app().platform; }
NetworkReachability Application::internetReachability() { return Engine::current().app().reachability; }
bool Application::isInternetReachable() {
    return internetReachability() != NetworkReachability::NotReachable;
}
int Application::targetFrameRate() { return Engine::current().app().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { Engine::current().app().targetFrameRate = fps; }
int Application::sleepTimeout() { return Engine::current().app().sleepTimeout; }
void Application::setSleepTimeout(int t) { Engine::current().app().sleepTimeout = t; }
int Application::qualityLevel() { return Engine::current().app().qualityLevel; }
void Application::setQualityLevel(int level) {
    AppSettings& a = Engine::current().app();
    // With three names the top level is 2, so a request for 7 gives 2 and -1 gives 0. Without
    // names the range is 0 to 5.
    const int top = a.qualityNames.empty() ? 5 : static_cast<int>(a.qualityNames.size()) - 1;
    a.qualityLevel = level < 0 ? 0 : (level > top ? top : level);
}
// Only raises a flag, so the caller carries on after this returns.
void Application::quit() { Engine::current().app().quitRequested = true; }
bool Application::quitRequested() { return Engine::current().app().quitRequested; }
void Application::openURL(const std::string& url) {
    Engine& e = Engine::current();
    // Tested first, so a refused address is not recorded. An accepted one is, even when the run is
    // headless or the launch fails.
    if (const std::string why = urlRefusal(url); !why.empty()) {
        Log::error(cat("open address: '", url, "' is refused: ", why));
        return;
    }
    e.app().openedUrls.push_back(url);
    Log::info(cat("open address: ", url));
    // Headless runs only say what they would open.
    if (e.config().headless) return;
    if (std::string err; !launchUrlOpener(url, err)) Log::error(cat("open address: ", url, ": ", err));
}
// Strings come back without quotes, other values as JSON text, such as 30 or true. A pointer that
// is not empty must start with '/', or json_pointer throws.
std::string Application::setting(const std::string& pointer) {
    const AppSettings& a = Engine::current().app();
    if (!a.config) return {};
    const Json::json_pointer p(pointer);
    // Indexing a const Json needs the entry to exist.
    if (!a.config->contains(p)) return {};
    const Json& v = (*a.config)[p];
    return v.is_string() ? v.get<std::string>() : v.dump();
}

}  // namespace cb
