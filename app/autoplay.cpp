/*
 * Runs one level without a player: it loads the gameplay scene, then for every frame applies a
 * drive frame, records it, ticks the engine and lets the event log judge the result. Drive frames
 * come from the autopilot or from a stored record, and both go through the same loop. The stored
 * mode and level are set before the scene loads, and every refusal before the loop puts the old
 * values back. The return value separates a finished run (0 or 1) from bad input or a drive record
 * that could not be written (2).
 */
#include "app/autoplay.h"
#include "app/game_boot.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/ui_input.h"
#include "game/core/DatabaseManager.h"
#include "game/play/AutoPlayer.h"
#include "game/play/GameEventLog.h"
#include "game/play/GameManager.h"
#include "packages/vehicle/vehicle_input.h"

namespace cb {
namespace {

// A save-store key as it was, to put back when the run is refused: bad input
// must not leave the player's stored level changed.
struct Kept {
    // The key's presence is kept beside its value, because a missing key also reads as 0. Without
    // `had`, restoring would create a key that was never there.
    Kept(KeyValueStore& s, const char* k) : store(s), key(k), had(s.hasKey(k)), value(s.getInt(k, 0)) {}
    void restore() const {
        if (had) store.setInt(key, value);
        else store.deleteKey(key);
    }
    KeyValueStore& store;
    const char* key;
    bool had;
    int value;
};

}  // namespace

std::string applyDriveFrame(const DriveFrame& f) {
    GameManager* gm = GameManager::instance.get();
    // A missing GameManager or vehicle input only skips the controls; the button press below still
    // goes through.
    if (VehicleInput* input = gm ? gm->vehicleInput.get() : nullptr) input->drive(f.controls);
    return f.press.empty() ? "" : UiInput::click(f.press);
}

int runAutoplay(Engine& engine, float dt, std::uint64_t seed, const AutoplayOptions& o, std::ostream& out) {
    const bool replaying = !o.replayPath.empty();
    // Both values are captured before the setters below can change them, so this line has to stay
    // ahead of them.
    const Kept mode(engine.store(), "Mode"), level(engine.store(), "CurrentLevel");
    auto refuse = [&](const std::string& why) {
        mode.restore();
        level.restore();
        out << "autoplay: " << why << "\n";
        return 2;
    };
    if (o.mode >= 0) DatabaseManager::SetCurrentMode(o.mode);
    if (o.level > 0) {
        // A career level overrides any mode asked for. Numbers start at 1 for the user and at 0 in
        // the store, so level 3 is stored as 2.
        DatabaseManager::SetCurrentMode(0);
        DatabaseManager::SetCurrentLevel(o.level - 1);
    }

    auto op = engine.loadSceneAsync("GamePlay", LoadSceneMode::Single);
    // Loading advances only through ticks. The loop stops on success, on an error or after 3600
    // frames, and the check below tells these apart.
    for (int n = 0; n < kMaxLoadFrames && !op->isDone() && op->error().empty(); ++n) engine.tick(dt);
    if (!op->error().empty() || !op->isDone())
        return refuse("cannot load the gameplay scene: " + (op->error().empty() ? "it did not finish loading" : op->error()));
    GameManager* gm = GameManager::instance.get();
    if (!gm) return refuse("the gameplay scene has no GameManager");
    // The level count is known only once the scene's GameManager exists, hence the check after
    // loading. With 20 levels, 20 passes and 21 is refused.
    if (o.level > static_cast<int>(gm->levelsName.size()))
        return refuse(cat("there is no career level ", o.level, " (the game has ", gm->levelsName.size(), ")"));
    const std::string run = AutoPlayer::runName();
    if (replaying && o.replayHeader.run != run)
        return refuse(cat("the drive record '", o.replayPath, "' is from ", o.replayHeader.run, ", not from ", run));
    DriveRecordWriter writer;
    if (!o.record.empty())
        if (std::string err = writer.open(o.record, {run, seed, dt}); !err.empty()) return refuse(err);

    out << "autoplay: " << (replaying ? "replaying " + o.replayPath + " on " : "playing ") << run << "\n";
    GameEventLog log(out);
    AutoPlayer player;
    const double start = engine.time().time;
    std::size_t frame = 0;
    // Failure is the default, so running out of time, out of record or quitting needs only its own
    // message.
    int status = 1;
    std::string why = cat("out of time after ", o.maxSeconds, " s of game time");
    for (; engine.time().time - start < o.maxSeconds; ++frame) {
        if (replaying && frame >= o.replay.size()) {
            why = cat("the drive record ends at frame ", frame, " before the level did");
            break;
        }
        const DriveFrame& f = replaying ? o.replay[frame] : player.decide();
        if (std::string err = applyDriveFrame(f); !err.empty()) log.line(cat("could not press ", f.press, ": ", err));
        writer.write(f);
        engine.tick(dt);
        log.afterFrame();
        if (log.completed() || log.failed()) {
            // The break skips the loop's own increment, so the deciding frame is counted here.
            ++frame;
            status = log.completed() ? 0 : 1;
            why = log.completed() ? "level complete" : "level failed";
            break;
        }
        if (engine.app().quitRequested) {
            why = "the game quit";
            break;
        }
    }
    // The manager is looked up again because the ticks may have replaced or removed the one found
    // after loading.
    if (GameManager* still = GameManager::instance.get(); still && still->vehicleInput) still->vehicleInput->release();
    // A record that cannot be finished turns even a completed level into status 2.
    if (std::string err = writer.close(); !err.empty()) {
        out << "autoplay: " << err << "\n";
        return 2;
    }
    out << "autoplay: " << why << "\n";
    out << "autoplay: " << frame << " frames, " << engine.time().time - start << " s of game time; coins "
        << engine.store().getInt("Coins", 0) << ", levels unlocked " << DatabaseManager::GetLevelsUnlocked() << "\n";
    return status;
}

}  // namespace cb
