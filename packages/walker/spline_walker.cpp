#include "packages/walker/spline_walker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace cb {
namespace {

// Float positions drift by a few ulps over a walk; a waypoint this close
// counts as reached, so that 60 frames at 1 unit per second cover 1 unit.
constexpr float kReachEps = 1e-4f;
// As the routines' waits: a 1 s pause at 60 frames per second lasts 60 frames.
constexpr float kTimeEps = 1e-6f;

}  // namespace

void SplineWalker::fields(FieldVisitor& f) {
    f("path", path_);
    f("speed", speed_, atLeast(0));
    f("walkOnStart", walkOnStart_);
    f("loop", loop_);
    f("orientToPath", orientToPath_);
    f("events", events_);
}

void SplineWalker::methods(MethodTable& m) {
    m.add("StartWalk", &SplineWalker::startWalk);
    m.add("StopWalk", &SplineWalker::stopWalk);
    m.add("Pause", &SplineWalker::pause);
    m.add("Resume", &SplineWalker::resume);
}

std::string SplineWalker::who() const {
    return cat("SplineWalker '", gameObject() ? gameObject()->path() : std::string("?"), "'");
}

void SplineWalker::Awake() {
    listeners_.reserve(kPooledListeners);
    calling_.reserve(kPooledListeners);
}

void SplineWalker::Start() {
    if (walkOnStart_) start();
}

// ---- control ----

void SplineWalker::setPath(WalkPath* p) {
    path_ = p;
    target_ = 0;
    lastReached_ = -1;
    ++generation_;
    if (!walking_) return;
    if (!p) {
        walking_ = paused_ = false;  // nothing left to walk along
    } else if (p->count() == 0) {
        fail("the new path has no waypoints");
    }
}

void SplineWalker::setSpeed(float v) {
    if (!std::isfinite(v) || v < 0) {
        Log::error(cat(who(), ": setSpeed: ", v, " is not a speed; ignored"));
        return;
    }
    speed_ = v;
}

void SplineWalker::start() {
    const WalkPath* p = path_.get();
    if (!p || p->count() == 0) {
        Log::error(cat(who(), ": start: ", p ? "its path has no waypoints" : "it has no path", "; not started"));
        return;
    }
    walking_ = true;
    paused_ = false;
    pauseLeft_ = 0;
    target_ = 0;
    lastReached_ = -1;
    ++generation_;
}

void SplineWalker::stop() {
    if (walking_) ++generation_;
    walking_ = paused_ = false;
    pauseLeft_ = 0;
}

void SplineWalker::pause(float seconds) {
    if (!walking_) return;
    paused_ = true;
    pauseLeft_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void SplineWalker::resume() {
    paused_ = false;
    pauseLeft_ = 0;
}

float SplineWalker::currentSpeed() const {
    if (!walking_ || paused_ || !isActiveAndEnabled() || Time::timeScale() <= 0) return 0;
    return speed_;
}

void SplineWalker::fail(const std::string& why) {
    Log::error(cat(who(), ": ", why, "; walk stopped"));
    stop();
}

// ---- the frame ----

void SplineWalker::Update() {
    if (!walking_) return;
    float dt = Time::deltaTime();
    if (!(dt > 0)) return;
    if (paused_) {
        if (pauseLeft_ <= 0) return;  // until resume()
        pauseLeft_ -= dt;
        if (pauseLeft_ > kTimeEps) return;
        // The pause ended inside this frame: walk for the rest of it.
        dt = std::max(0.0f, -pauseLeft_);
        paused_ = false;
        pauseLeft_ = 0;
    }
    walk(std::max(0.0f, speed_) * dt);
}

void SplineWalker::walk(float distance) {
    const std::uint64_t generation = generation_;
    int reachedNow = 0;
    while (walking_ && !paused_ && generation == generation_ && isActiveAndEnabled()) {
        const WalkPath* p = path_.get();
        if (!p) return fail("its path no longer exists");
        const int count = p->count();
        const Transform* wp = p->waypoint(target_);
        if (!wp) return fail(cat("waypoint ", target_, " of its path no longer exists"));
        Transform* self = transform();
        const Vec3 here = self->position();
        const Vec3 goal = wp->position();
        const Vec3 delta = goal - here;
        const float dist = glm::length(delta);
        face(delta);
        if (dist > distance + kReachEps) {
            self->setPosition(here + delta * (distance / dist));
            return;
        }
        self->setPosition(goal);
        distance = std::max(0.0f, distance - dist);
        reach(target_, count);
        // A looping path of no length would go round for ever: one lap a frame.
        if (++reachedNow >= count) return;
    }
}

void SplineWalker::reach(int index, int count) {
    lastReached_ = index;
    if (index + 1 < count) {
        target_ = index + 1;
    } else if (loop_) {
        target_ = 0;
    } else {
        walking_ = false;
        ++generation_;
    }
    callBack(index);
}

void SplineWalker::callBack(int index) {
    // Lists and listeners added by a call-back wait for the next pass.
    const std::size_t n = events_.size();
    for (std::size_t k = 0; k < n && k < events_.size(); ++k)
        if (events_[k].waypoint == index) events_[k].onReached.invoke();  // the event copies what it calls first
    // The same for the code listeners: a call may add or remove some.
    if (!calling_.empty()) {  // a call-back reached here again: rare, so a list of its own
        std::vector<std::function<void()>> own;
        for (const CodeListener& l : listeners_)
            if (l.waypoint == index) own.push_back(l.fn);
        for (const auto& fn : own) fn();
        return;
    }
    for (const CodeListener& l : listeners_)
        if (l.waypoint == index) calling_.push_back(l.fn);
    for (std::size_t i = 0; i < calling_.size(); ++i) calling_[i]();
    calling_.clear();
}

void SplineWalker::face(const Vec3& direction) {
    if (!orientToPath_) return;
    const Vec3 flat{direction.x, 0, direction.z};
    const float len = glm::length(flat);
    if (len < 1e-5f) return;
    // quatLookAt looks down -Z; our forward is +Z.
    transform()->setRotation(glm::quatLookAtLH(flat / len, kUp));
}

// ---- call-backs ----

int SplineWalker::addListener(int waypoint, std::function<void()> fn) {
    if (waypoint < 0) {
        Log::error(cat(who(), ": addListener: waypoint ", waypoint, " can never be reached; not added"));
        return 0;
    }
    listeners_.push_back(CodeListener{waypoint, ++lastToken_, std::move(fn)});
    return lastToken_;
}

void SplineWalker::removeListener(int waypoint, int token) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->waypoint == waypoint && it->token == token) {
            listeners_.erase(it);
            return;
        }
}

void SplineWalker::removeAllListeners() { listeners_.clear(); }

}  // namespace cb

namespace cb {

void SplineWalker::state(FieldVisitor& f) {
    bool walking = walking_, paused = paused_;
    int reached = lastReached_;
    f("walking", walking);
    f("paused", paused);
    f("lastReachedIndex", reached);
}

}  // namespace cb
