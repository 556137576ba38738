#pragma once
// The save-store facade: a named getter and setter per piece of saved progress.
// It keeps no copies; every call reads or writes the store at once.
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/sprite.h"

namespace cb {

class DatabaseManager : public Behaviour {
public:
    static inline Ref<DatabaseManager> instance;

    std::string moreGamesURL;
    std::string privacyPolicyURL;
    std::vector<std::shared_ptr<Sprite>> playerImages;  // portraits, by the stored picture number
    std::vector<std::shared_ptr<Sprite>> Flags;         // country flags, by the stored flag number

    void fields(FieldVisitor& f) override;
    void Awake() override;

    // The operations act on the store alone, so they are usable before the
    // facade of a scene has woken.

    static int GetCurrentMode();
    static void SetCurrentMode(int i);
    static int GetCurrentLevel();
    static void SetCurrentLevel(int i);
    static int GetLevelsUnlocked();
    static void SetLevelsUnlocked(int i);
    static int GetCurrentVehicle();
    static void SetCurrentVehicle(int i);
    static int GetVehicleUnlocked(int i);
    static void SetVehicleUnlocked(int i);
    static int GetProfileMade();
    static void SetProfileMade();
    static std::string GetPlayerName();
    static void SetPlayerName(const std::string& _pName);
    static int GetPlayerPicture();
    static void SetPlayerPicture(int i);
    static int GetCountryFlag();
    static void SetCountryFlag(int i);
    static int GetTutorial();
    static void SetTutorial();
    static int GetGenericInt(const std::string& key);
    static void SetGenericInt(const std::string& key, int value);
    static float GetGenericFloat(const std::string& key);
    static void SetGenericFloat(const std::string& key, float value);
    static std::string GetGenericString(const std::string& key);
    static void SetGenericString(const std::string& key, const std::string& value);
};

}  // namespace cb
