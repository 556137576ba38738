#pragma once
// The save store as game code sees it: typed values by key, with defaults 0,
// 0.0 and "" for keys never written.
#include <string>

namespace cb {

class PlayerPrefs {
public:
    static int getInt(const std::string& key, int def = 0);
    static float getFloat(const std::string& key, float def = 0.0f);
    static std::string getString(const std::string& key, const std::string& def = "");
    static bool hasKey(const std::string& key);
    static void setInt(const std::string& key, int v);
    static void setFloat(const std::string& key, float v);
    static void setString(const std::string& key, const std::string& v);
    static void deleteKey(const std::string& key);
    static void deleteAll();
    // Writes now instead of at the end of the frame.
    static void save();
};

}  // namespace cb
