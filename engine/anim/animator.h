#pragma once
// Plays the states of an animation controller (see animator_controller.h):
// keeps the current state and its time, the parameters and triggers, fires the
// states' timed events, takes transitions and runs the inverse-kinematics pass.
//
// It advances in its LateUpdate, so that states played and parameters set by
// Update and by routines count in the same frame; by the scaled frame time (the
// unscaled one when `unscaledTime` is set); only while active and enabled. At
// time scale 0 nothing advances. What is played or set while it is disabled is
// kept and used once it runs again.
//
// A state's clip moves the object: after the transitions of each frame it
// runs, the animator sets the axes the current state's clip drives to their
// values at the state's time (wrapped for a looping state, held at the last
// key past the end of one that does not). A state entered by a transition
// shows its clip's time 0 in that frame; one played before the LateUpdate has
// already advanced by that frame's time, as its events have. Position axes
// without a channel are left alone; a clip that turns the object keeps, for
// the rotation axes it has no channel for, the angles the object had when the
// animator first turned it. Nothing is allocated for this per frame.
//
// Names that the controller does not list (states, parameters) are errors in
// the log and change nothing; each such error is written once per animator.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_ik_listener.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace cb {

// One entry of the animator's recent history, for tests and the developer overlay.
struct AnimatorChange {
    enum class Kind { Play, Transition, SetTrigger, ResetTrigger, SetBool, SetFloat, SetInt };
    Kind kind = Kind::Play;
    std::string name;
    float value = 0;
    std::uint64_t frame = 0;
};

class Animator : public Behaviour {
public:
    float speed = 1;
    bool unscaledTime = false;

    Animator() = default;
    // A copy (instantiate) takes the data and starts afresh in the default state.

    void fields(FieldVisitor& f) override;
    std::string checkFields() const override;
    void state(FieldVisitor& f) override;
    void OnValidate() override;
    void Awake() override;
    void LateUpdate() override;
    static void methods(MethodTable& m);

    // Replaces the controller; the animator restarts in its default state with
    // default parameter values. A controller that breaks a rule (see
    // checkController) is refused whole and logged: the animator then has no
    // states.
    void setController(AnimatorController c);
    const AnimatorController& controller() const { return controller_; }
    // Why the controller was refused; empty when it is in use.
    const std::vector<std::string>& controllerErrors();
    // Builds the run-time tables now rather than on the first activation, so
    // an object switched on mid-level allocates nothing then.
    void prepare() { ensureBuilt(); }

    // ---- states ----
    // Enters the state from its beginning (also when it is the current one).
    bool play(std::string_view state);
    bool hasState(std::string_view state);
    const std::string& currentState();
    // Seconds of state time since the state was entered (loops included).
    double timeInState();
    // timeInState over the state's length: 0..1 in the first pass, 2.5 in the
    // middle of the third loop.
    float normalizedTime();
    // How many times play() entered the state.
    int playCount(std::string_view state);

    // ---- parameters ----
    void setFloat(std::string_view name, float v);
    void setBool(std::string_view name, bool v);
    void setInteger(std::string_view name, int v);
    float getFloat(std::string_view name);
    bool getBool(std::string_view name);
    int getInteger(std::string_view name);
    bool hasParameter(std::string_view name);
    // A trigger stays set until a transition uses it or it is reset.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name);
    int triggerCount(std::string_view name);  // setTrigger calls so far
    const std::string& lastTrigger() const { return lastTrigger_; }

    // ---- what happened, newest last (at most kHistory entries) ----
    static constexpr std::size_t kHistory = 16;
    std::vector<AnimatorChange> history() const;
    // "play Walk; trigger open; float Speed=1.5; transition Idle" (newest last).
    std::string historyText() const;
    void clearHistory();

    // ---- inverse kinematics; weights are reset to 0 before each pass ----
    void setIKPosition(AvatarIKGoal goal, const Vec3& p);
    void setIKRotation(AvatarIKGoal goal, const Quat& q);
    void setIKPositionWeight(AvatarIKGoal goal, float w);
    void setIKRotationWeight(AvatarIKGoal goal, float w);
    Vec3 getIKPosition(AvatarIKGoal goal) const;
    Quat getIKRotation(AvatarIKGoal goal) const;
    float getIKPositionWeight(AvatarIKGoal goal) const;
    float getIKRotationWeight(AvatarIKGoal goal) const;
    std::uint64_t ikPassCount() const { return ikPasses_; }

private:
    enum class ParamType { Float, Int, Bool, Trigger };
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    struct Param {
        std::string name;
        ParamType type = ParamType::Float;
        float f = 0;
        int i = 0;
        bool b = false;
        int triggers = 0;
    };
    struct State {
        AnimatorState data;  // events sorted by time
        int plays = 0;
        std::vector<int> axes;  // per clip channel: its index in kAnimatedProperties
        bool moves = false, turns = false;
    };
    struct Condition {
        int param = -1;
        Mode mode = Mode::If;
        float threshold = 0;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = -1;
        int trigger = -1;
        bool atEnd = false;
        std::vector<Condition> conditions;
    };
    struct Goal {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        float positionWeight = 0;
        float rotationWeight = 0;
    };

    void playByName(const std::string& s) { play(s); }
    void setTriggerByName(const std::string& s) { setTrigger(s); }
    void resetTriggerByName(const std::string& s) { resetTrigger(s); }
    void ensureBuilt();
    void build();
    void enter(int state, AnimatorChange::Kind why);
    // False when a call changed the state or switched the animator off.
    bool fireEvents(double from, double to, bool inclusiveStart);
    void callEvent();
    void takeTransition();
    bool conditionHolds(const Condition& c) const;
    void runIK();
    void applyClip();
    int findState(std::string_view name) const;
    int findParam(std::string_view name) const;
    Param* param(std::string_view name, ParamType type, const char* op);
    void record(AnimatorChange::Kind kind, std::string_view name, float value);
    void reportOnce(const std::string& key, const std::string& message);
    std::string who() const;

    AnimatorController controller_;

    // Run time, rebuilt from controller_.
    bool built_ = false;
    std::vector<State> states_;
    std::vector<Param> params_;
    std::vector<Transition> transitions_;
    std::vector<std::string> errors_;
    std::vector<std::string> reported_;
    int current_ = -1;
    double time_ = 0;
    bool fresh_ = false;  // just entered: events at time 0 are still due
    std::uint64_t serial_ = 0;
    std::string lastTrigger_;
    std::array<AnimatorChange, kHistory> history_{};
    std::size_t historyNext_ = 0, historySize_ = 0;
    std::array<Goal, 4> goals_{};
    std::uint64_t ikPasses_ = 0;
    AnimationEvent calling_;  // the event being delivered (a call may rebuild states_)
    bool restTaken_ = false;  // restEuler_ holds the object's angles before the first turn
    Vec3 restEuler_{0, 0, 0};
};

}  // namespace cb
