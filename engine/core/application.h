#pragma once
// Application-wide settings and services: frame rate, screen sleep, quality,
// identity from data/config/app.json, quitting and opening addresses.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace cb {

enum class Platform { Linux, Android, IPhone };

// The device's own report of its connection; nothing is probed. Tests set it.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct AppSettings {
    std::string identifier;
    std::string version;
    std::string productName;
    int targetFrameRate = -1;
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
    int sleepTimeout = kSystemSetting;
    int qualityLevel = 1;
    std::vector<std::string> qualityNames;
    bool shadows = true;
    Platform platform = Platform::Linux;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    int screenWidth = 1280, screenHeight = 720;
    bool quitRequested = false;
    std::vector<std::string> openedUrls;  // every address asked to open, in order
    nlohmann::json* config = nullptr;     // the whole app.json, for other settings
};

class Application {
public:
    static const std::string& identifier();
    static const std::string& version();
    static Platform platform();
    static NetworkReachability internetReachability();
    // Carrier data or a local network: anything but "not reachable".
    static bool isInternetReachable();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static int sleepTimeout();
    static void setSleepTimeout(int t);
    static int qualityLevel();
    static void setQualityLevel(int level);
    static void quit();
    static bool quitRequested();
    // Opens an address in the browser or store app of the device.
    static void openURL(const std::string& url);
    // A setting of app.json by JSON pointer ("/ads/flagsUrl"); empty when absent.
    static std::string setting(const std::string& pointer);
};

}  // namespace cb
