#pragma once
// The save-store facade: a named getter and setter per piece of saved progress.
// It keeps no copies; every call reads or writes the store at once.
#include <string>

#include "engine/core/engine.h"

namespace cb {

class DatabaseManager : public Behaviour {
public:
    static inline Ref<DatabaseManager> instance;

    std::string moreGamesURL;
    std::string privacyPolicyURL;

    void fields(FieldVisitor& f) override;
    void Awake() override;

    int GetCurrentMode();
    void SetCurrentMode(int i);
    int GetCurrentLevel();
    void SetCurrentLevel(int i);
    int GetLevelsUnlocked();
    void SetLevelsUnlocked(int i);
    int GetCurrentVehicle();
    void SetCurrentVehicle(int i);
    int GetVehicleUnlocked(int i);
    void SetVehicleUnlocked(int i);
    int GetProfileMade();
    void SetProfileMade();
    std::string GetPlayerName();
    void SetPlayerName(const std::string& _pName);
    int GetPlayerPicture();
    void SetPlayerPicture(int i);
    int GetCountryFlag();
    void SetCountryFlag(int i);
    int GetTutorial();
    void SetTutorial();
    int GetGenericInt(const std::string& key);
    void SetGenericInt(const std::string& key, int value);
    float GetGenericFloat(const std::string& key);
    void SetGenericFloat(const std::string& key, float value);
    std::string GetGenericString(const std::string& key);
    void SetGenericString(const std::string& key, const std::string& value);
};

}  // namespace cb
