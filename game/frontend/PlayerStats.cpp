#include "game/frontend/PlayerStats.h"

#include "engine/core/log.h"
#include "game/core/DatabaseManager.h"

namespace cb {
namespace {

// A stored index outside the pictures (a damaged or older save) shows the
// first picture rather than nothing; it is reported once a run.
std::shared_ptr<Sprite> pick(const std::vector<std::shared_ptr<Sprite>>& all, int index, const char* what) {
    if (all.empty()) return nullptr;
    if (index >= 0 && index < static_cast<int>(all.size())) return all[static_cast<std::size_t>(index)];
    static bool reported[2] = {false, false};
    bool& once = reported[what[0] == 'f'];
    if (!once) {
        once = true;
        Log::error(cat("PlayerStats: the stored ", what, " number ", index, " is outside the ", all.size(),
                       " pictures; the first is shown"));
    }
    return all.front();
}

}  // namespace

void PlayerStats::fields(FieldVisitor& f) {
    f("playerpicture", playerpicture);
    f("Flagpicture", Flagpicture);
    f("playerName", playerName);
}

void PlayerStats::OnEnable() {
    if (const DatabaseManager* db = DatabaseManager::instance.get()) {
        if (playerpicture) playerpicture->sprite = pick(db->playerImages, DatabaseManager::GetPlayerPicture(), "portrait");
        if (Flagpicture) Flagpicture->sprite = pick(db->Flags, DatabaseManager::GetCountryFlag(), "flag");
    }
    if (playerName) playerName->text = DatabaseManager::GetPlayerName();
}

}  // namespace cb
