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

class GameEventLog {
public:
    explicit GameEventLog(std::ostream& out);
    GameEventLog(const GameEventLog&) = delete;
    GameEventLog& operator=(const GameEventLog&) = delete;
    ~GameEventLog();

    // Called after every frame: notes what the game changed without a signal.
    void afterFrame();

    bool completed() const { return completed_; }
    bool failed() const { return failed_; }
    int lines() const { return lines_; }
    void line(const std::string& what);

private:
    void onCoins();

    std::ostream& out_;
    Signal::Token stop_ = 0, boarded_ = 0, alighted_ = 0, completedToken_ = 0, failedToken_ = 0, coinsToken_ = 0;
    Ref<Data_Container> wallet_;
    int coins_ = 0;
    bool doorsOpen_ = false;
    bool completed_ = false;
    bool failed_ = false;
    int lines_ = 0;
    char buf_[48] = {};
};

}  // namespace cb
