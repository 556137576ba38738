/*
 * Writes timed lines about a level run to a stream and counts them by event. The constructor
 * connects slots to static signals of LevelRun and GameManager, and each slot reads the
 * controller's state when it fires. Coins and doors work by comparison with the last value seen,
 * the doors once per afterFrame call. The stream is held by reference and must outlive the log.
 */
#include "game/play/GameEventLog.h"

#include <cstdio>
#include <iterator>

#include "engine/core/log.h"

#include "game/core/Data_Container.h"
#include "game/core/DatabaseManager.h"
#include "game/core/LevelRun.h"
#include "game/play/GameManager.h"
#include "game/vehicle/M_CarController.h"

namespace cb {
namespace {

int seatedCount() {
    GameManager* gm = GameManager::instance.get();
    return gm ? static_cast<int>(gm->passengers.size()) : 0;
}

// The order must follow GameEvent, because the event's value is the index here. The assertion
// below catches a missing name but not two swapped ones.
const char* const kNames[] = {"stop reached", "doors open", "doors closed", "passenger boarded",
                              "passenger alighted", "coins", "level complete", "level failed"};
static_assert(std::size(kNames) == static_cast<std::size_t>(GameEvent::Count));

}  // namespace

const char* gameEventName(GameEvent e) {
    const auto i = static_cast<std::size_t>(e);
    return i < std::size(kNames) ? kNames[i] : nullptr;
}

GameEvent gameEventNamed(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (name == kNames[i]) return static_cast<GameEvent>(i);
    return GameEvent::Count;
}

GameEventLog::GameEventLog(std::ostream& out) : out_(out) {
    stop_ = LevelRun::busPointReached.connect([this] {
        GameManager* gm = GameManager::instance.get();
        const int stops = gm && gm->_levelInfoCarrier ? static_cast<int>(gm->_levelInfoCarrier->Busspoints.size()) : 0;
        // BussStopNumber counts from 0, so the first of 3 stops prints as "stop 1 of 3".
        line(cat("stop ", gm ? gm->BussStopNumber + 1 : 0, " of ", stops, " reached"), GameEvent::StopReached);
    });
    boarded_ = GameManager::passengerBoarded.connect(
        [this] { line(cat("passenger boarded, ", seatedCount(), " aboard"), GameEvent::Boarded); });
    alighted_ = GameManager::passengerAlighted.connect(
        [this] { line(cat("passenger alighted, ", seatedCount(), " aboard"), GameEvent::Alighted); });
    completedToken_ = GameManager::levelCompleted.connect([this] {
        GameManager* gm = GameManager::instance.get();
        const int reward = gm && gm->_levelInfoCarrier ? gm->_levelInfoCarrier->levelReward : 0;
        line(cat("level complete, reward ", reward, ", levels unlocked ", DatabaseManager::GetLevelsUnlocked()),
             GameEvent::LevelComplete);
    });
    failedToken_ = GameManager::levelFailed.connect([this] {
        line("level failed", GameEvent::LevelFailed);
    });
    connectWallet();
    // Starts from the present state, so doors already open are not logged as opening on the first
    // frame.
    if (const M_CarController* car = M_CarController::instance.get()) doorsOpen_ = car->isDoorOpen;
}

GameEventLog::~GameEventLog() {
    // The slots capture this object, so they must be disconnected before it goes.
    LevelRun::busPointReached.disconnect(stop_);
    GameManager::passengerBoarded.disconnect(boarded_);
    GameManager::passengerAlighted.disconnect(alighted_);
    GameManager::levelCompleted.disconnect(completedToken_);
    GameManager::levelFailed.disconnect(failedToken_);
    if (Data_Container* w = wallet_.get()) w->onCoinsUpdate.disconnect(coinsToken_);
}

void GameEventLog::line(const std::string& what, GameEvent e) {
    std::snprintf(buf_, sizeof buf_, "%9.3f s  ", Time::time());
    out_ << buf_ << what << "\n";
    // The array has one slot more than there are events: a line logged with the default, Count,
    // lands there and leaves the real counts alone.
    ++counts_[static_cast<int>(e)];
}

void GameEventLog::onCoins() {
    const int now = wallet_ ? wallet_->Coins() : 0;
    if (now == coins_) return;
    // A loss brings its own minus sign, so only a gain needs one added: 100 to 150 prints (+50),
    // 150 to 120 prints (-30).
    line(cat("coins ", now, " (", now > coins_ ? "+" : "", now - coins_, ")"), GameEvent::Coins);
    coins_ = now;
}

// The wallet lives across scenes and may appear only with the first one.
void GameEventLog::connectWallet() {
    if (wallet_) return;
    if (Data_Container* w = Data_Container::Instance()) {
        wallet_ = w;
        // Coins held at this moment are the baseline and produce no line.
        coins_ = w->Coins();
        coinsToken_ = w->onCoinsUpdate.connect([this] { onCoins(); });
    }
}

void GameEventLog::afterFrame() {
    connectWallet();
    // The doors have no signal: their requested state is the bus's own.
    const M_CarController* car = M_CarController::instance.get();
    // No bus counts as closed doors, so a bus that goes away with its doors open logs "doors
    // closed".
    const bool open = car && car->isDoorOpen;
    if (open != doorsOpen_)
        line(open ? "doors open" : "doors closed", open ? GameEvent::DoorsOpen : GameEvent::DoorsClosed);
    doorsOpen_ = open;
}

}  // namespace cb
