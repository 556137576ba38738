#pragma once
// One line for each thing that happens in a level run — a stop reached, the
// doors, a passenger boarding or getting off, the coins, the level completed
// or failed — each with the game time. It listens to the game's own signals
// and watches its state; it decides nothing, so a run and its replay give the
// same lines exactly when they play the same.
#include <ostream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/signal.h"

namespace cb {

class Data_Container;

enum class GameEvent { StopReached, DoorsOpen, DoorsClosed, Boarded, Alighted, Coins, LevelComplete, LevelFailed, Count };
// "stop reached", "doors open", … as a scenario names them; null past the end.
const char* gameEventName(GameEvent e);
// The event of that name; Count when there is none.
GameEvent gameEventNamed(const std::string& name);

class GameEventLog {
public:
    explicit GameEventLog(std::ostream& out);
    GameEventLog(const GameEventLog&) = delete;
    GameEventLog& operator=(const GameEventLog&) = delete;
    ~GameEventLog();

    // Called after every frame: notes what the game changed without a signal.
    void afterFrame();

    bool completed() const { return count(GameEvent::LevelComplete) > 0; }
    bool failed() const { return count(GameEvent::LevelFailed) > 0; }
    int count(GameEvent e) const { return counts_[static_cast<int>(e)]; }
    // Prints a line at the game time; `e` is what it counts as, if anything.
    void line(const std::string& what, GameEvent e = GameEvent::Count);

private:
    void onCoins();
    void connectWallet();

    std::ostream& out_;
    Signal::Token stop_ = 0, boarded_ = 0, alighted_ = 0, completedToken_ = 0, failedToken_ = 0, coinsToken_ = 0;
    Ref<Data_Container> wallet_;
    int coins_ = 0;
    bool doorsOpen_ = false;
    int counts_[static_cast<int>(GameEvent::Count) + 1] = {};
    char buf_[48] = {};
};

}  // namespace cb
