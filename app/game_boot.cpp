/*
 * Holds the start-up work shared by whoever launches the game: registering component types,
 * choosing the data and save folders, and checking the data. The folder lookups try their sources
 * in order of precedence and end in a relative path when nothing else fits.
 */
#include "app/game_boot.h"

#include <cstdlib>
#include <filesystem>

#include "engine/register_engine_components.h"
#include "game/play/LevelDataCheck.h"
#include "game/register_game_components.h"
#include "packages/register_package_components.h"

namespace cb {
namespace fs = std::filesystem;

void registerAllComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEngineComponents();
    registerPackageComponents();
    registerGameComponents();
}

std::string locateDataDir(const std::string& fromFlag, const std::string& executablePath) {
    if (!fromFlag.empty()) return fromFlag;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("CITYBUS_DATA"); env && *env) return env;
    std::error_code ec;
    fs::path dir = fs::weakly_canonical(fs::path(executablePath), ec).parent_path();
    // Looks in at most six folders, the executable's own first: for /a/b/bin/game it tries
    // /a/b/bin, /a/b, /a and then /, where the parent equals the folder itself and the walk stops.
    for (int up = 0; up < 6 && !dir.empty(); ++up) {
        if (fs::exists(dir / "data" / "config" / "app.json", ec)) return (dir / "data").string();
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return "data";
}

std::string defaultSaveDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "citybus").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local" / "share" / "citybus").string();
    return "save";
}

std::vector<std::string> checkGameData(Engine& engine, const std::string& startScene) {
    std::vector<std::string> errors = engine.configErrors();
    const std::vector<std::string> files = engine.validateData(startScene);
    errors.insert(errors.end(), files.begin(), files.end());
    // The level check runs only when the configuration and files gave no errors.
    if (errors.empty()) {
        std::vector<std::string> game = checkLevelData(engine);
        errors.insert(errors.end(), game.begin(), game.end());
    }
    return errors;
}

}  // namespace cb
