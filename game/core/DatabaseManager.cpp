/*
 * Keeps one scene object alive as the holder of addresses and picture lists, and passes saved
 * progress to and from PlayerPrefs under fixed keys. The two halves are independent: the static
 * getters and setters never touch the instance, while code that needs the pictures reads them
 * through it. Values are stored as given, so range checks belong to the callers.
 */
#include "game/core/DatabaseManager.h"

#include "engine/core/player_prefs.h"

namespace cb {

void DatabaseManager::fields(FieldVisitor& f) {
    f("moreGamesURL", moreGamesURL);
    f("privacyPolicyURL", privacyPolicyURL);
    f("playerImages", playerImages);
    f("Flags", Flags);
}

// The addresses are filled in before the instance is registered, so whoever reaches the object
// through it finds them resolved.
void DatabaseManager::Awake() {
    // The addresses are configuration of the application (config/app.json);
    // a scene sets them only to point one build elsewhere.
    if (moreGamesURL.empty()) moreGamesURL = Application::setting("/addresses/moreGames");
    if (privacyPolicyURL.empty()) privacyPolicyURL = Application::setting("/addresses/privacyPolicy");
    if (!instance) instance = this;
    else destroy(gameObject());  // a later scene brought a second copy
    dontDestroyOnLoad(gameObject());
}

int DatabaseManager::GetCurrentMode() { return PlayerPrefs::getInt("Mode"); }
void DatabaseManager::SetCurrentMode(int i) { PlayerPrefs::setInt("Mode", i); }
int DatabaseManager::GetCurrentLevel() { return PlayerPrefs::getInt("CurrentLevel"); }
void DatabaseManager::SetCurrentLevel(int i) { PlayerPrefs::setInt("CurrentLevel", i); }
int DatabaseManager::GetLevelsUnlocked() { return PlayerPrefs::getInt("LevelsUnlocked"); }
// A plain write: storing 3 over 5 lowers the count, so a caller that only means to raise it must
// compare first.
void DatabaseManager::SetLevelsUnlocked(int i) { PlayerPrefs::setInt("LevelsUnlocked", i); }
int DatabaseManager::GetCurrentVehicle() { return PlayerPrefs::getInt("CurrentVehicle"); }
void DatabaseManager::SetCurrentVehicle(int i) { PlayerPrefs::setInt("CurrentVehicle", i); }
// One key per vehicle, so index 3 reads "Vehicle3"; the matching setter can only store 1, the
// unlocked state.
int DatabaseManager::GetVehicleUnlocked(int i) { return PlayerPrefs::getInt("Vehicle" + std::to_string(i)); }
void DatabaseManager::SetVehicleUnlocked(int i) { PlayerPrefs::setInt("Vehicle" + std::to_string(i), 1); }
int DatabaseManager::GetProfileMade() { return PlayerPrefs::getInt("ProfileMade"); }
void DatabaseManager::SetProfileMade() { PlayerPrefs::setInt("ProfileMade", 1); }
// The odd capitals in this key and the picture's are part of the saved data; changing them would
// orphan existing saves.
std::string DatabaseManager::GetPlayerName() { return PlayerPrefs::getString("PLayerName"); }
void DatabaseManager::SetPlayerName(const std::string& _pName) { PlayerPrefs::setString("PLayerName", _pName); }
int DatabaseManager::GetPlayerPicture() { return PlayerPrefs::getInt("PLayerPicture"); }
void DatabaseManager::SetPlayerPicture(int i) { PlayerPrefs::setInt("PLayerPicture", i); }
int DatabaseManager::GetCountryFlag() { return PlayerPrefs::getInt("CountryFlag"); }
void DatabaseManager::SetCountryFlag(int i) { PlayerPrefs::setInt("CountryFlag", i); }
int DatabaseManager::GetTutorial() { return PlayerPrefs::getInt("tutorial"); }
void DatabaseManager::SetTutorial() { PlayerPrefs::setInt("tutorial", 1); }
// Raw keys share the store with the named ones: SetGenericInt("Mode", 2) makes GetCurrentMode
// return 2.
int DatabaseManager::GetGenericInt(const std::string& key) { return PlayerPrefs::getInt(key); }
void DatabaseManager::SetGenericInt(const std::string& key, int value) { PlayerPrefs::setInt(key, value); }
float DatabaseManager::GetGenericFloat(const std::string& key) { return PlayerPrefs::getFloat(key); }
void DatabaseManager::SetGenericFloat(const std::string& key, float value) { PlayerPrefs::setFloat(key, value); }
std::string DatabaseManager::GetGenericString(const std::string& key) { return PlayerPrefs::getString(key); }
void DatabaseManager::SetGenericString(const std::string& key, const std::string& value) {
    PlayerPrefs::setString(key, value);
}

}  // namespace cb
