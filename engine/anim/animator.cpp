/*
 * Turns an AnimatorController into index-based run-time tables and plays them. build() checks the
 * data and fills states, parameters and transitions; public calls that need those tables reach it
 * through ensureBuilt(), so it runs on first use and again after OnValidate. LateUpdate then
 * drives a frame in a fixed order: advance the time, fire the events passed, take at most one
 * transition, pose the object from the clip, run the IK pass. Event handlers and IK listeners may
 * call back into the animator, so serial_ changes with each state entry to let the frame notice
 * it. Entries and parameter changes also go into a small ring buffer that historyText() prints.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/field_check.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace cb {
namespace {

// As with the routines' waits: 60 frames of 1/60 s reach an event at 1 s.
constexpr double kEps = 1e-6;
// A very short looping state after a very long frame fires its events at
// most this many loops' worth, instead of stalling the frame.
constexpr double kMaxLoopsPerFrame = 64;

}  // namespace

void Animator::fields(FieldVisitor& f) {
    f("controller", controller_);
    f("speed", speed);
    f("unscaledTime", unscaledTime);
}

// The names on the left are what callers by name use. The ByName wrappers take a single
// std::string and return nothing, so the result of play() is dropped on this route.
void Animator::methods(MethodTable& m) {
    m.add("Play", &Animator::playByName);
    m.add("SetTrigger", &Animator::setTriggerByName);
    m.add("ResetTrigger", &Animator::resetTriggerByName);
}

// Only marks the tables stale. The next call to ensureBuilt() rebuilds them, which also restarts
// the animator in its default state with default parameters.
void Animator::OnValidate() { built_ = false; }

void Animator::Awake() { ensureBuilt(); }

// Builds at once instead of waiting for the first use, so a fault in the new controller is logged
// during this call.
void Animator::setController(AnimatorController c) {
    controller_ = std::move(c);
    build();
}

const std::vector<std::string>& Animator::controllerErrors() {
    ensureBuilt();
    return errors_;
}

std::string Animator::who() const {
    return cat("Animator '", gameObject() ? gameObject()->path() : std::string("?"), "'");
}

// build() sets built_ even when it refuses the controller, so a faulty one is checked and logged
// once and not on every call.
void Animator::ensureBuilt() {
    if (!built_) build();
}

// ---- building the run-time tables from the data ----

namespace {

// Exact, case-sensitive match that gives the position in the table, or -1 when the name is not
// listed.
int indexOf(const char* const* names, int n, const std::string& s) {
    for (int i = 0; i < n; ++i)
        if (s == names[i]) return i;
    return -1;
}
const char* typeLabel(int t) { return t >= 0 && t < 4 ? kAnimatorParameterTypes[t] : "?"; }
// build() casts this index straight to ParamType, so the enum and kAnimatorParameterTypes must
// keep the same order. The same holds for modeIndex, Mode and kAnimatorConditionModes.
int typeIndex(const std::string& s) { return indexOf(kAnimatorParameterTypes, 4, s); }
int modeIndex(const std::string& s) { return indexOf(kAnimatorConditionModes, 6, s); }

// Returns the first match. checkController uses this to find duplicates: with states Idle, Walk,
// Idle, the lookup for index 2 gives 0, which differs from 2.
template <class T>
int findByName(const std::vector<T>& v, const std::string& name) {
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Returns the first fault found, worded with the path of the field, or an empty string when the
// controller passes. Both checkFields() and build() use it, so loaded data and controllers set by
// code meet the same rules.
std::string checkController(const AnimatorController& c) {
    for (std::size_t i = 0; i < c.states.size(); ++i) {
        const AnimatorState& st = c.states[i];
        const std::string where = cat("field 'controller.states[", i, "]'");
        if (findByName(c.states, st.name) != static_cast<int>(i)) return cat(where, ": a second state named '", st.name, "'");
        // Written as a negated comparison so that a NaN length is refused too. fireEvents divides
        // by the length of a looping state and applyClip takes a remainder by it.
        if (st.loop && !(st.length > 0)) return cat(where, " '", st.name, "': a looping state needs a length above 0");
        for (std::size_t k = 0; k < st.events.size(); ++k)
            if (st.events[k].time > st.length + kEps)
                return cat("field 'controller.states[", i, "].events[", k, "]' '", st.events[k].function, "': time ",
                           st.events[k].time, " is outside the state (0 to ", st.length, ")");
        for (std::size_t k = 0; k < st.clip.size(); ++k) {
            const AnimationChannel& ch = st.clip[k];
            const std::string at = cat("field 'controller.states[", i, "].clip[", k, "]' '", ch.property, "': ");
            // Two channels for one axis would both be written in applyClip, and the later one
            // would silently win.
            for (std::size_t j = 0; j < k; ++j)
                if (st.clip[j].property == ch.property) return cat(at, "a second channel for the same axis");
            // Runs before the time range test below, so the keys are known to be finite and in
            // order by then.
            if (std::string why; !ch.curve.check(why)) return cat(at, why);
            for (std::size_t j = 0; j < ch.curve.keys.size(); ++j) {
                const float t = ch.curve.keys[j].time;
                if (t < 0 || t > st.length + kEps)
                    return cat(at, "keys[", j, "]: time ", t, " is outside the state (0 to ", st.length, ")");
            }
        }
    }
    for (std::size_t i = 0; i < c.parameters.size(); ++i)
        if (findByName(c.parameters, c.parameters[i].name) != static_cast<int>(i))
            return cat("field 'controller.parameters[", i, "]': a second parameter named '", c.parameters[i].name, "'");
    for (std::size_t i = 0; i < c.transitions.size(); ++i) {
        const AnimatorTransition& t = c.transitions[i];
        const std::string where = cat("field 'controller.transitions[", i, "]': ");
        // An empty 'from' means any state, so it is accepted without a lookup.
        if (!t.from.empty() && findByName(c.states, t.from) < 0)
            return cat(where, "'from' state '", t.from, "' is not in the controller");
        if (findByName(c.states, t.to) < 0) return cat(where, "'to' state '", t.to, "' is not in the controller");
        if (!t.trigger.empty()) {
            const int p = findByName(c.parameters, t.trigger);
            if (p < 0) return cat(where, "trigger '", t.trigger, "' is not a parameter of the controller");
            if (c.parameters[p].type != "Trigger")
                return cat(where, "'", t.trigger, "' is of type ", c.parameters[p].type, ", not Trigger");
        }
        for (std::size_t k = 0; k < t.conditions.size(); ++k) {
            const AnimatorCondition& cond = t.conditions[k];
            const int p = findByName(c.parameters, cond.parameter);
            if (p < 0) return cat(where, "conditions[", k, "]: '", cond.parameter, "' is not a parameter of the controller");
            const std::string& pt = c.parameters[p].type;
            const std::string& m = cond.mode;
            // If and IfNot read a flag, so they need Bool or Trigger; Greater and Less take Float
            // or Int; the remaining modes, Equals and NotEqual, take Int only, as they compare
            // whole numbers.
            const bool fits = m == "If" || m == "IfNot"        ? pt == "Bool" || pt == "Trigger"
                              : m == "Greater" || m == "Less" ? pt == "Float" || pt == "Int"
                                                              : pt == "Int";
            if (!fits)
                return cat(where, "conditions[", k, "]: mode ", m, " does not apply to '", cond.parameter, "' of type ", pt);
        }
        // A transition with none of the three would hold in every frame, so its source state would
        // be left in the first frame that looks at transitions.
        if (t.trigger.empty() && !t.atEnd && t.conditions.empty())
            return cat(where, "a transition needs a trigger, atEnd or a condition");
    }
    if (!c.defaultState.empty() && findByName(c.states, c.defaultState) < 0)
        return cat("field 'controller.defaultState': '", c.defaultState, "' is not in the controller");
    return {};
}

std::string Animator::checkFields() const { return checkController(controller_); }

// Data is checked when it loads; a controller given by code, or changed by a
// tool, that breaks a rule is refused whole (logged) rather than patched.
void Animator::build() {
    // Everything that depends on the controller is reset before the checks, so a refused one
    // leaves empty tables and no current state. reported_ is kept, so an error already logged is
    // not logged again after a rebuild.
    built_ = true;
    states_.clear();
    params_.clear();
    transitions_.clear();
    errors_.clear();
    current_ = -1;
    time_ = 0;
    fresh_ = false;
    lastTrigger_.clear();
    clearHistory();
    std::string fault = checkDeclaredRules(controller_, "controller.");
    // The rules across fields are checked only when the declared rules of the single fields have
    // passed.
    if (fault.empty()) fault = checkController(controller_);
    if (!fault.empty()) {
        errors_.push_back(fault);
        Log::error(cat(who(), ": ", fault, "; the controller is not used"));
        return;
    }

    for (const AnimatorState& src : controller_.states) {
        State st{src, 0, {}, false, false};
        // fireEvents stops at the first event that is too late, which needs this order. The stable
        // sort keeps events with equal times in the order they were listed.
        std::stable_sort(st.data.events.begin(), st.data.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        // Resolves property names to axis numbers once, so a frame compares no strings. Axes 0 to
        // 2 are position and 3 to 5 rotation; moves and turns record which of the two the clip
        // writes.
        for (const AnimationChannel& ch : st.data.clip) {
            const int axis = indexOf(kAnimatedProperties, 6, ch.property);
            st.axes.push_back(axis);
            (axis < 3 ? st.moves : st.turns) = true;
        }
        states_.push_back(std::move(st));
    }
    for (const AnimatorParameter& src : controller_.parameters) {
        Param p;
        p.name = src.name;
        p.type = static_cast<ParamType>(typeIndex(src.type));
        p.f = src.defaultFloat;
        p.i = src.defaultInt;
        // Only a Bool takes the default; a Trigger starts unset whatever defaultBool says.
        p.b = p.type == ParamType::Bool && src.defaultBool;
        params_.push_back(std::move(p));
    }
    // Must come after the states and parameters, because findState and findParam search the tables
    // filled above. The checks have proved that these names exist, so -1 stays free to mean any
    // state or no trigger.
    for (const AnimatorTransition& src : controller_.transitions) {
        Transition t;
        t.atEnd = src.atEnd;
        if (!src.from.empty()) t.from = findState(src.from);
        t.to = findState(src.to);
        if (!src.trigger.empty()) t.trigger = findParam(src.trigger);
        for (const AnimatorCondition& c : src.conditions) {
            Condition cond;
            cond.param = findParam(c.parameter);
            cond.threshold = c.threshold;
            cond.mode = static_cast<Mode>(modeIndex(c.mode));
            t.conditions.push_back(cond);
        }
        transitions_.push_back(std::move(t));
    }

    if (states_.empty()) return;
    // Without a named default the first listed state is used.
    current_ = controller_.defaultState.empty() ? 0 : findState(controller_.defaultState);
    fresh_ = true;
    ++serial_;
}

int Animator::findState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].data.name == name) return static_cast<int>(i);
    return -1;
}

int Animator::findParam(std::string_view name) const {
    for (std::size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The key decides what counts as the same error, not the message. An unknown parameter is keyed by
// name alone and so logged once whichever call meets it, while a wrong type is keyed by name and
// operation.
void Animator::reportOnce(const std::string& key, const std::string& message) {
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    Log::error(cat(who(), ": ", message));
}

// ---- states ----

void Animator::enter(int state, AnimatorChange::Kind why) {
    // The index must be valid. Time restarts at exactly 0, so whatever the old state ran past its
    // end is not carried over.
    current_ = state;
    time_ = 0;
    fresh_ = true;
    // Changes even when the state is entered again from itself, which a comparison of current_
    // would miss.
    ++serial_;
    record(why, states_[state].data.name, 0);
}

bool Animator::play(std::string_view state) {
    ensureBuilt();
    const int s = findState(state);
    if (s < 0) {
        reportOnce(cat("state:", state), cat("there is no state '", state, "' in the controller; nothing played"));
        return false;
    }
    // Counted here and not in enter(), so that entries by transition are left out.
    ++states_[s].plays;
    enter(s, AnimatorChange::Kind::Play);
    return true;
}

bool Animator::hasState(std::string_view state) {
    ensureBuilt();
    return findState(state) >= 0;
}

// Returns a reference into the tables, or to a static empty string when there is no state. A
// rebuild replaces the tables, so callers that keep the name should copy it.
const std::string& Animator::currentState() {
    static const std::string none;
    ensureBuilt();
    return current_ >= 0 ? states_[current_].data.name : none;
}

double Animator::timeInState() {
    ensureBuilt();
    return time_;
}

float Animator::normalizedTime() {
    ensureBuilt();
    if (current_ < 0) return 0;
    const float len = states_[current_].data.length;
    // Not wrapped or capped: 3 s in a state of length 2 gives 1.5. A state of length 0 counts as
    // finished and gives 1.
    return len > 0 ? static_cast<float>(time_ / len) : 1.0f;
}

int Animator::playCount(std::string_view state) {
    ensureBuilt();
    const int s = findState(state);
    return s < 0 ? 0 : states_[s].plays;
}

// ---- the frame ----

void Animator::LateUpdate() {
    ensureBuilt();
    const float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // The negated test also stops on a NaN frame time. Events, transitions, clip and IK are all
    // skipped then.
    if (!(dt > 0)) return;
    bool undisturbed = true;
    if (current_ >= 0) {
        // A negative animator speed is treated as 0, so it holds the state's time instead of
        // running it backwards.
        const double step = static_cast<double>(dt) * std::max(0.0f, speed) * states_[current_].data.speed;
        const double from = time_;
        // Advanced before the events fire, so a handler that asks for timeInState() sees the time
        // at the end of the frame.
        time_ += step;
        const bool inclusive = fresh_;
        fresh_ = false;
        undisturbed = fireEvents(from, time_, inclusive);
    }
    // An event handler may have switched the animator off; the object is then left as it is.
    if (!isActiveAndEnabled()) return;
    // When a handler has changed the state, that choice stands for this frame and transitions wait
    // for the next. The clip and IK below still run, for the new state.
    if (undisturbed) takeTransition();
    applyClip();
    runIK();
}

void Animator::applyClip() {
    if (current_ < 0) return;
    const State& st = states_[current_];
    if (st.data.clip.empty()) return;
    double t = time_;
    // time_ itself keeps growing across loops, so only this local copy is wrapped: 5 s in a
    // looping state of length 2 samples the curves at 1 s.
    if (st.data.loop) t = std::fmod(t, static_cast<double>(st.data.length));
    Transform* tr = transform();
    // Taken once and not reset by build(), so the angles survive a change of controller.
    if (st.turns && !restTaken_) {
        restEuler_ = tr->localEulerAngles();
        restTaken_ = true;
    }
    Vec3 position = tr->localPosition();
    // Starts from the saved angles and not from the current rotation, which may already hold what
    // a clip wrote in an earlier frame.
    Vec3 euler = restEuler_;
    for (std::size_t k = 0; k < st.axes.size(); ++k) {
        const float v = st.data.clip[k].curve.evaluate(static_cast<float>(t));
        // axes runs parallel to the clip's channels, so k picks the curve and its axis together.
        // Axis 4, for example, writes euler[1].
        const int axis = st.axes[k];
        if (axis < 3) position[axis] = v;
        else euler[axis - 3] = v;
    }
    // Position and rotation are written only if the clip has a channel for them, so a clip that
    // only turns leaves the position to other code.
    if (st.moves) tr->setLocalPosition(position);
    if (st.turns) tr->setLocalRotation(eulerDegrees(euler));
}

// Fires the events after 'from' and up to 'to', with 'from' itself included when the state was
// just entered. Times are not wrapped, so an event in loop c falls due at c * len + its time.
bool Animator::fireEvents(double from, double to, bool inclusiveStart) {
    const State& st = states_[current_];
    if (st.data.events.empty()) return true;
    const std::size_t count = st.data.events.size();
    const double len = st.data.length;
    // A state that does not loop keeps both at 0 and makes a single pass.
    double c0 = 0, c1 = 0;
    if (st.data.loop) {
        // With length 1, going from 0.9 to 1.1 visits loops 0 and 1: an event at 0.95 is due in
        // loop 0 and one at 0.05 in loop 1, at 1.05. The tolerance widens the range on both sides,
        // so rounding at a loop's edge skips no loop.
        c0 = std::max(0.0, std::floor((from - kEps) / len));
        c1 = std::floor((to + kEps) / len);
        // Keeps the latest loops and drops the oldest. With length 0.001, going from 0 to 0.1
        // gives c1 = 100, so c0 becomes 36.
        c0 = std::max(c0, c1 - kMaxLoopsPerFrame);
    }
    const std::uint64_t serial = serial_;
    const int state = current_;
    for (double c = c0; c <= c1; c += 1) {
        for (std::size_t k = 0; k < count; ++k) {
            // Re-read through the index: states_ is unchanged while serial_ is.
            const AnimationEvent& e = states_[state].data.events[k];
            const double at = c * len + e.time;
            if (at > to + kEps) break;  // sorted: the rest of this loop is later
            // The upper limit adds kEps and this lower one adds it too, so an event taken slightly
            // early at the end of one frame is not due again in the next.
            const bool due = inclusiveStart ? at >= from - kEps : at > from + kEps;
            if (!due) continue;
            calling_ = e;
            callEvent();
            // The events left over belong to a state that has been left or restarted, or to an
            // animator now switched off, so they are dropped.
            if (serial_ != serial || !isActiveAndEnabled()) return false;
        }
    }
    return true;
}

// Calls the named method on all behaviours of the object that offer it, not just the first. Unlike
// runIK, it does not ask whether the behaviour is enabled.
void Animator::callEvent() {
    GameObject* go = gameObject();
    if (!go) return;
    bool received = false;
    // By index: a call may add components to the object.
    for (std::size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (!c->type().isBehaviour || c->isPendingDestroy()) continue;
        const Method* m = findMethod(*c, calling_.function);
        if (!m) continue;
        Arg arg;
        // The method's declared argument decides which of the event's parameters is passed. There
        // is no separate bool parameter, so a bool is true when the int is not 0.
        switch (m->arg) {
            case ArgKind::None: break;
            case ArgKind::Int: arg = calling_.intParameter; break;
            case ArgKind::Float: arg = calling_.floatParameter; break;
            case ArgKind::Bool: arg = calling_.intParameter != 0; break;
            case ArgKind::String: arg = calling_.stringParameter; break;
        }
        received = true;
        m->call(*c, arg);
    }
    if (!received)
        reportOnce(cat("event:", calling_.function),
                   cat("no behaviour on the object offers '", calling_.function, "', called by an animation event"));
}

// The order in the controller is the priority: the first transition that holds is taken and the
// rest wait for a later frame.
void Animator::takeTransition() {
    for (const Transition& t : transitions_) {
        if (t.from >= 0 && t.from != current_) continue;
        // From any state back into the current one only on a trigger, or a
        // held bool would restart the state every frame.
        if (t.from < 0 && t.to == current_ && t.trigger < 0) continue;
        if (t.trigger >= 0 && !params_[t.trigger].b) continue;
        // time_ is not wrapped, so in a looping state this holds from the end of the first loop
        // onwards, not just at the moment a loop ends.
        if (t.atEnd && (current_ < 0 || time_ + kEps < states_[current_].data.length)) continue;
        bool holds = true;
        for (const Condition& c : t.conditions) holds = holds && conditionHolds(c);
        if (!holds) continue;
        // Triggers are used up only once the whole transition holds, so one whose other conditions
        // fail stays set for later frames. Triggers tested as conditions are used up as well.
        if (t.trigger >= 0) params_[t.trigger].b = false;
        for (const Condition& c : t.conditions)
            if (params_[c.param].type == ParamType::Trigger) params_[c.param].b = false;
        enter(t.to, AnimatorChange::Kind::Transition);
        return;
    }
}

bool Animator::conditionHolds(const Condition& c) const {
    const Param& p = params_[c.param];
    // Lets Greater and Less serve both number types; an Int is compared as a float.
    const float v = p.type == ParamType::Float ? p.f : static_cast<float>(p.i);
    switch (c.mode) {
        case Mode::If: return p.b;
        case Mode::IfNot: return !p.b;
        case Mode::Greater: return v > c.threshold;
        case Mode::Less: return v < c.threshold;
        // The threshold is stored as a float and rounded to the nearest whole number, so 1.6
        // compares as 2.
        case Mode::Equals: return p.i == static_cast<int>(std::lround(c.threshold));
        case Mode::NotEqual: return p.i != static_cast<int>(std::lround(c.threshold));
    }
    return false;
}

void Animator::runIK() {
    // A weight lasts for one pass only, so listeners must set it again each time. Goal positions
    // and rotations keep their last values.
    for (Goal& g : goals_) g.positionWeight = g.rotationWeight = 0;
    ++ikPasses_;
    GameObject* go = gameObject();
    if (!go) return;
    for (std::size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (!c->type().isBehaviour || c->isPendingDestroy()) continue;
        if (!static_cast<Behaviour*>(c)->isActiveAndEnabled()) continue;
        // The listener interface is separate from Component, so it is looked up by a cast at run
        // time.
        if (auto* l = dynamic_cast<AnimatorIKListener*>(c)) {
            l->OnAnimatorIK(0);
            // A listener may switch the animator off, which ends the pass for the listeners after
            // it.
            if (!isActiveAndEnabled()) return;
        }
    }
}

// ---- parameters ----

Animator::Param* Animator::param(std::string_view name, ParamType type, const char* op) {
    ensureBuilt();
    // The pointer returned below goes into params_, so it must not be kept across a rebuild.
    const int i = findParam(name);
    if (i < 0) {
        reportOnce(cat("param:", name), cat(op, ": there is no parameter '", name, "' in the controller"));
        return nullptr;
    }
    Param& p = params_[i];
    // Types must match exactly; nothing is converted, so setFloat on an Int parameter is logged
    // and ignored.
    if (p.type != type) {
        reportOnce(cat("type:", name, ":", op), cat(op, ": parameter '", name, "' is of type ",
                                                     typeLabel(static_cast<int>(p.type)), ", not ",
                                                     typeLabel(static_cast<int>(type))));
        return nullptr;
    }
    return &p;
}

void Animator::setFloat(std::string_view name, float v) {
    Param* p = param(name, ParamType::Float, "setFloat");
    if (!p) return;
    // Infinities are refused as well as NaN, and the old value stays.
    if (!std::isfinite(v)) {
        reportOnce(cat("nan:", name), cat("setFloat: '", name, "' was given a value that is not a number; ignored"));
        return;
    }
    // Setting the same value again is not recorded, so code that sets a parameter every frame does
    // not push everything else out of the history.
    if (p->f == v) return;
    p->f = v;
    record(AnimatorChange::Kind::SetFloat, name, v);
}

void Animator::setBool(std::string_view name, bool v) {
    Param* p = param(name, ParamType::Bool, "setBool");
    if (!p || p->b == v) return;
    p->b = v;
    record(AnimatorChange::Kind::SetBool, name, v ? 1.0f : 0.0f);
}

void Animator::setInteger(std::string_view name, int v) {
    Param* p = param(name, ParamType::Int, "setInteger");
    if (!p || p->i == v) return;
    p->i = v;
    record(AnimatorChange::Kind::SetInt, name, static_cast<float>(v));
}

float Animator::getFloat(std::string_view name) {
    const Param* p = param(name, ParamType::Float, "getFloat");
    return p ? p->f : 0.0f;
}

bool Animator::getBool(std::string_view name) {
    const Param* p = param(name, ParamType::Bool, "getBool");
    return p && p->b;
}

int Animator::getInteger(std::string_view name) {
    const Param* p = param(name, ParamType::Int, "getInteger");
    return p ? p->i : 0;
}

bool Animator::hasParameter(std::string_view name) {
    ensureBuilt();
    return findParam(name) >= 0;
}

// Setting a trigger that is already set still counts and is recorded, but leaves just one flag for
// a transition to use.
void Animator::setTrigger(std::string_view name) {
    Param* p = param(name, ParamType::Trigger, "setTrigger");
    if (!p) return;
    p->b = true;
    ++p->triggers;
    lastTrigger_.assign(name);
    record(AnimatorChange::Kind::SetTrigger, name, 0);
}

void Animator::resetTrigger(std::string_view name) {
    Param* p = param(name, ParamType::Trigger, "resetTrigger");
    if (!p || !p->b) return;
    p->b = false;
    record(AnimatorChange::Kind::ResetTrigger, name, 0);
}

bool Animator::isTriggerSet(std::string_view name) {
    const Param* p = param(name, ParamType::Trigger, "isTriggerSet");
    return p && p->b;
}

int Animator::triggerCount(std::string_view name) {
    const Param* p = param(name, ParamType::Trigger, "triggerCount");
    return p ? p->triggers : 0;
}

// ---- history ----

void Animator::record(AnimatorChange::Kind kind, std::string_view name, float value) {
    // Writes over the oldest entry once the buffer is full.
    AnimatorChange& slot = history_[historyNext_];
    slot.kind = kind;
    slot.name.assign(name);  // the slot's buffer is reused once warm
    slot.value = value;
    slot.frame = Engine::exists() ? Engine::current().time().frameCount : 0;
    historyNext_ = (historyNext_ + 1) % kHistory;
    historySize_ = std::min(historySize_ + 1, kHistory);
}

std::vector<AnimatorChange> Animator::history() const {
    std::vector<AnimatorChange> out;
    out.reserve(historySize_);
    // Finds the oldest entry. After 18 records the next slot is 2 and the size 16, so reading
    // starts at 2; after 3 records it starts at 0. Adding kHistory first keeps the unsigned
    // subtraction from going below zero.
    const std::size_t start = (historyNext_ + kHistory - historySize_) % kHistory;
    for (std::size_t i = 0; i < historySize_; ++i) out.push_back(history_[(start + i) % kHistory]);
    return out;
}

std::string Animator::historyText() const {
    std::string out;
    for (const AnimatorChange& c : history()) {
        if (!out.empty()) out += "; ";
        switch (c.kind) {
            case AnimatorChange::Kind::Play: out += cat("play ", c.name); break;
            case AnimatorChange::Kind::Transition: out += cat("transition ", c.name); break;
            case AnimatorChange::Kind::SetTrigger: out += cat("trigger ", c.name); break;
            case AnimatorChange::Kind::ResetTrigger: out += cat("reset ", c.name); break;
            case AnimatorChange::Kind::SetBool:
                out += cat("bool ", c.name, "=", c.value != 0 ? "true" : "false");
                break;
            case AnimatorChange::Kind::SetFloat: out += cat("float ", c.name, "=", c.value); break;
            case AnimatorChange::Kind::SetInt: out += cat("int ", c.name, "=", static_cast<int>(c.value)); break;
        }
    }
    return out;
}

// Resets the counters only; the slots keep their strings, and lastTrigger_ is not touched.
void Animator::clearHistory() {
    historyNext_ = historySize_ = 0;
}

// ---- inverse kinematics ----

namespace {
// Guards the array of four goals against an enum value out of range. Setters then do nothing and
// getters return a default.
bool goalIndex(AvatarIKGoal g, std::size_t& i) {
    i = static_cast<std::size_t>(g);
    return i < 4;
}
// std::clamp would let NaN through, hence the test first. Infinity also becomes 0, not 1.
float weight(float w) { return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void Animator::setIKPosition(AvatarIKGoal goal, const Vec3& p) {
    if (std::size_t i; goalIndex(goal, i)) goals_[i].position = p;
}
void Animator::setIKRotation(AvatarIKGoal goal, const Quat& q) {
    if (std::size_t i; goalIndex(goal, i)) goals_[i].rotation = q;
}
// Meant to be called from OnAnimatorIK: a weight set before the pass is cleared when runIK starts.
void Animator::setIKPositionWeight(AvatarIKGoal goal, float w) {
    if (std::size_t i; goalIndex(goal, i)) goals_[i].positionWeight = weight(w);
}
void Animator::setIKRotationWeight(AvatarIKGoal goal, float w) {
    if (std::size_t i; goalIndex(goal, i)) goals_[i].rotationWeight = weight(w);
}
Vec3 Animator::getIKPosition(AvatarIKGoal goal) const {
    std::size_t i;
    return goalIndex(goal, i) ? goals_[i].position : Vec3{0, 0, 0};
}
Quat Animator::getIKRotation(AvatarIKGoal goal) const {
    std::size_t i;
    // Falls back to the value an unset goal starts with.
    return goalIndex(goal, i) ? goals_[i].rotation : Quat{1, 0, 0, 0};
}
float Animator::getIKPositionWeight(AvatarIKGoal goal) const {
    std::size_t i;
    return goalIndex(goal, i) ? goals_[i].positionWeight : 0.0f;
}
float Animator::getIKRotationWeight(AvatarIKGoal goal) const {
    std::size_t i;
    return goalIndex(goal, i) ? goals_[i].rotationWeight : 0.0f;
}

}  // namespace cb

namespace cb {

void Animator::state(FieldVisitor& f) {
    // currentState() may rebuild the tables, which clears lastTrigger_, so it has to be read
    // first. Both values are copies, so a visitor that writes to them does not change the
    // animator.
    std::string current = currentState();
    std::string trigger = lastTrigger_;
    f("currentState", current);
    f("lastTrigger", trigger);
}

}  // namespace cb
