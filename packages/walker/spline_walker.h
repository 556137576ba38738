#pragma once
// Walks its object along a WalkPath at `speed` units per second of scaled
// game time, in straight lines from waypoint to waypoint, read in world space
// every frame (the path may ride on a moving bus, and so may the walker).
//
// start() begins a walk from wherever the walker stands toward waypoint 0,
// then 1, 2, …; reaching the last waypoint ends the walk (or, with `loop`,
// heads back to waypoint 0). On reaching waypoint i the walker stands exactly
// on it and then calls that waypoint's call-backs (the data-bound `events`
// whose `waypoint` is i, then the listeners added in code), once per pass.
// Distance left over in a frame carries on to the next waypoint, so a walk
// takes its length over the speed, to the frame.
//
// A call-back may stop, restart, pause or disable the walker or give it a new
// path; the walker then does nothing more in that frame. At the last waypoint
// the walk has already ended when the call-backs run, so a call-back there may
// start the next walk.
//
// A disabled walker (or one on an inactive object) keeps its walk but does not
// move, and its pause timer does not run.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "packages/walker/walk_path.h"

namespace cb {

// Data form: {"waypoint": 3, "onReached": [{"target": …, "method": …}]}
struct WaypointEvent {
    int waypoint = 0;
    Event onReached;

    void fields(FieldVisitor& f) {
        f("waypoint", waypoint, atLeast(0));
        f("onReached", onReached);
    }
};

class SplineWalker : public Behaviour {
public:
    SplineWalker() = default;
    // A copy takes the data (bound calls included, code listeners not) and is
    // not walking.

    void fields(FieldVisitor& f) override;
    void state(FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    static void methods(MethodTable& m);

    WalkPath* path() const { return path_.get(); }
    // While walking, the walk goes on along the new path, from where the
    // walker stands toward its waypoint 0; otherwise only the path changes.
    void setPath(WalkPath* p);
    float speed() const { return speed_; }
    void setSpeed(float unitsPerSecond);
    bool loop() const { return loop_; }
    void setLoop(bool l) { loop_ = l; }

    // Begins (or begins again) a walk toward waypoint 0; an error in the log
    // and no walk when there is no path or it has no waypoints.
    void start();
    void stop();
    // Holds the walk for `seconds` of scaled time, or until resume() when
    // seconds is 0 (or less). Nothing to pause when not walking.
    void pause(float seconds = 0);
    void resume();

    bool isWalking() const { return walking_; }
    bool isPaused() const { return walking_ && paused_; }
    // The waypoint reached last in this walk; -1 before the first.
    int lastReachedIndex() const { return lastReached_; }
    // The waypoint it is heading for.
    int targetIndex() const { return target_; }
    // `speed` while it is actually moving; 0 when stopped, paused, disabled or
    // when game time stands still.
    float currentSpeed() const;

    // Listeners in code, called after the bound calls of that waypoint. Tokens
    // are per waypoint. Room for kPooledListeners is made on Awake, so a
    // passenger that is given its call-back mid-level allocates nothing.
    static constexpr std::size_t kPooledListeners = 4;
    int addListener(int waypoint, std::function<void()> fn);
    void removeListener(int waypoint, int token);
    void removeAllListeners();

private:
    void startWalk() { start(); }
    void stopWalk() { stop(); }
    void walk(float distance);
    void reach(int index, int count);
    void callBack(int index);
    void face(const Vec3& direction);
    void fail(const std::string& why);
    std::string who() const;

    // Data.
    Ref<WalkPath> path_;
    float speed_ = 1.5f;
    bool walkOnStart_ = false;
    bool loop_ = false;
    bool orientToPath_ = true;
    std::vector<WaypointEvent> events_;

    // Code listeners, in the order they were added; not data, not copied.
    struct CodeListener {
        int waypoint = 0;
        int token = 0;
        std::function<void()> fn;
    };
    std::vector<CodeListener> listeners_;
    std::vector<std::function<void()>> calling_;  // the listeners of the call-back under way
    int lastToken_ = 0;

    // The walk.
    bool walking_ = false;
    bool paused_ = false;
    float pauseLeft_ = 0;  // 0: until resume()
    int target_ = 0;
    int lastReached_ = -1;
    // Moves on with every start, stop and path change, so that a walk in
    // progress notices that a call-back took it over.
    std::uint64_t generation_ = 0;
};

}  // namespace cb
