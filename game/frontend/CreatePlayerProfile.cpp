/*
 * Moves the player through a chain of panels: each accepted step writes its value through
 * DatabaseManager's static setters, hides its own panel and shows the next. The handlers are
 * registered by name in methods(). Only the visible panel keeps the steps in order, since no
 * handler checks that an earlier one has run.
 */
#include "game/frontend/CreatePlayerProfile.h"

#include <cctype>

#include "engine/core/log.h"
#include "game/core/DatabaseManager.h"
#include "game/frontend/MenuClick.h"

namespace cb {
namespace {

// How many pictures the save-store component holds; -1 when it is not there.
int pictureCount(bool flags) {
    const DatabaseManager* db = DatabaseManager::instance.get();
    if (!db) return -1;
    return static_cast<int>(flags ? db->Flags.size() : db->playerImages.size());
}

// An index outside the pictures would show nothing later: refuse it here
// (scenes without pictures take any index, so the profile can still be made).
bool pictureIndexOk(int index, bool flags) {
    const int n = pictureCount(flags);
    // With 5 pictures, index 4 passes and 5 is refused; with n at 0 or -1, index 7 passes too. A
    // negative index is refused in every case.
    if (index >= 0 && (n <= 0 || index < n)) return true;
    Log::error(cat("CreatePlayerProfile: there is no ", flags ? "flag " : "portrait ", index, " (",
                   n < 0 ? 0 : n, " are set on the DatabaseManager)"));
    return false;
}

}  // namespace

void CreatePlayerProfile::fields(FieldVisitor& f) {
    f("playerName", playerName);
    f("pANEL", pANEL);
    f("mainPanel", mainPanel);
    f("NamePanel", NamePanel);
    f("picturesPanel", picturesPanel);
    f("flagsPanel", flagsPanel);
    f("InfoPanle", InfoPanle);
    f("ErrorPanel", ErrorPanel);
}

void CreatePlayerProfile::methods(MethodTable& m) {
    m.add("setPlayerName", &CreatePlayerProfile::setPlayerName);
    m.add("SubmitName", &CreatePlayerProfile::SubmitName);
    m.add("setPlayerPicture", &CreatePlayerProfile::setPlayerPicture);
    m.add("setflagPIcture", &CreatePlayerProfile::setflagPIcture);
    m.add("closeProflePanel", &CreatePlayerProfile::closeProflePanel);
}

void CreatePlayerProfile::setPlayerName() {
    // A missing object or input field gives an empty name, which SubmitName answers with the error
    // panel.
    const InputField* field = playerName ? playerName->getComponent<InputField>() : nullptr;
    SubmitName(field ? field->text() : std::string());
}

void CreatePlayerProfile::SubmitName(const std::string& text) {
    if (text.empty()) {
        startCoroutine(ShowNameError());
        return;
    }
    playMenuClick();
    std::string upper = text;
    // The unsigned char cast is needed because toupper is undefined for negative char values.
    // Conversion goes byte by byte: "Anna" is stored as "ANNA".
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    DatabaseManager::SetPlayerName(upper);
    setActive(NamePanel, false);
    setActive(picturesPanel, true);
}

Routine CreatePlayerProfile::ShowNameError() {
    setActive(ErrorPanel, true);
    // The name panel stays hidden while the message shows, then returns for another try.
    setActive(NamePanel, false);
    co_await WaitForSeconds{2.5f};
    setActive(ErrorPanel, false);
    setActive(NamePanel, true);
}

void CreatePlayerProfile::setPlayerPicture(int index) {
    if (!pictureIndexOk(index, false)) return;
    playMenuClick();
    DatabaseManager::SetPlayerPicture(index);
    setActive(picturesPanel, false);
    setActive(flagsPanel, true);
}

void CreatePlayerProfile::setflagPIcture(int index) {
    // A refused index returns before anything is stored, leaving the flags panel open for another
    // choice.
    if (!pictureIndexOk(index, true)) return;
    DatabaseManager::SetCountryFlag(index);
    playMenuClick();
    setActive(flagsPanel, false);
    setActive(InfoPanle, true);
}

void CreatePlayerProfile::closeProflePanel() {
    playMenuClick();
    setActive(InfoPanle, false);
    setActive(mainPanel, true);
    setActive(pANEL, false);
    // Name, portrait and flag were stored by their own steps, so only the mark is written here.
    DatabaseManager::SetProfileMade();
}

}  // namespace cb
