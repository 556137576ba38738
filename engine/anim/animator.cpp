#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/event.h"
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

Animator::Animator(const Animator& o)
    : Behaviour(o), speed(o.speed), unscaledTime(o.unscaledTime), controller_(o.controller_) {}

void Animator::fields(FieldVisitor& f) {
    f("controller", controller_);
    f("speed", speed);
    f("unscaledTime", unscaledTime);
}

void Animator::methods(MethodTable& m) {
    m.add("Play", &Animator::playByName);
    m.add("SetTrigger", &Animator::setTriggerByName);
    m.add("ResetTrigger", &Animator::resetTriggerByName);
}

void Animator::OnValidate() { built_ = false; }

void Animator::Awake() { ensureBuilt(); }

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

void Animator::ensureBuilt() {
    if (!built_) build();
}

// ---- building the run-time tables from the data ----

namespace {

bool parseType(const std::string& s, int& out) {
    static const char* const names[] = {"Float", "Int", "Bool", "Trigger"};
    for (int i = 0; i < 4; ++i)
        if (s == names[i]) return out = i, true;
    return false;
}

bool parseMode(const std::string& s, int& out) {
    static const char* const names[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
    for (int i = 0; i < 6; ++i)
        if (s == names[i]) return out = i, true;
    return false;
}

const char* typeLabel(int t) {
    static const char* const names[] = {"Float", "Int", "Bool", "Trigger"};
    return t >= 0 && t < 4 ? names[t] : "?";
}

}  // namespace

void Animator::build() {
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
    const auto fault = [this](const std::string& msg) {
        errors_.push_back(msg);
        Log::error(cat(who(), ": ", msg));
    };

    for (std::size_t i = 0; i < controller_.states.size(); ++i) {
        const AnimatorState& src = controller_.states[i];
        const std::string where = cat("controller.states[", i, "]");
        if (src.name.empty()) {
            fault(cat(where, ": a state needs a name; left out"));
            continue;
        }
        if (findState(src.name) >= 0) {
            fault(cat(where, ": a second state named '", src.name, "'; left out"));
            continue;
        }
        State st{src, 0};
        AnimatorState& d = st.data;
        if (!std::isfinite(d.length) || d.length < 0) {
            fault(cat(where, " '", d.name, "': length must be a number of seconds, at least 0; 0 used"));
            d.length = 0;
        }
        if (!std::isfinite(d.speed) || d.speed < 0) {
            fault(cat(where, " '", d.name, "': speed must be a number, at least 0; 1 used"));
            d.speed = 1;
        }
        if (d.loop && d.length <= 0) {
            fault(cat(where, " '", d.name, "': a looping state needs a length above 0; it plays once"));
            d.loop = false;
        }
        d.events.clear();
        for (std::size_t k = 0; k < src.events.size(); ++k) {
            const AnimationEvent& e = src.events[k];
            const std::string ew = cat(where, ".events[", k, "]");
            if (e.function.empty()) {
                fault(cat(ew, ": an event needs a function; left out"));
            } else if (!std::isfinite(e.time) || e.time < 0 || e.time > d.length + kEps) {
                fault(cat(ew, " '", e.function, "': time ", e.time, " is outside the state (0 to ", d.length,
                          "); left out"));
            } else {
                d.events.push_back(e);
            }
        }
        std::stable_sort(d.events.begin(), d.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        states_.push_back(std::move(st));
    }

    for (std::size_t i = 0; i < controller_.parameters.size(); ++i) {
        const AnimatorParameter& src = controller_.parameters[i];
        const std::string where = cat("controller.parameters[", i, "]");
        int type = 0;
        if (src.name.empty()) {
            fault(cat(where, ": a parameter needs a name; left out"));
        } else if (findParam(src.name) >= 0) {
            fault(cat(where, ": a second parameter named '", src.name, "'; left out"));
        } else if (!parseType(src.type, type)) {
            fault(cat(where, " '", src.name, "': type '", src.type,
                      "' is not one of Float, Int, Bool, Trigger; left out"));
        } else {
            Param p;
            p.name = src.name;
            p.type = static_cast<ParamType>(type);
            p.f = std::isfinite(src.defaultFloat) ? src.defaultFloat : 0;
            p.i = src.defaultInt;
            p.b = p.type == ParamType::Bool && src.defaultBool;
            params_.push_back(std::move(p));
        }
    }

    for (std::size_t i = 0; i < controller_.transitions.size(); ++i) {
        const AnimatorTransition& src = controller_.transitions[i];
        const std::string where = cat("controller.transitions[", i, "]");
        Transition t;
        t.atEnd = src.atEnd;
        bool ok = true;
        const auto bad = [&](const std::string& msg) {
            if (ok) fault(cat(where, ": ", msg, "; left out"));
            ok = false;
        };
        if (!src.from.empty() && (t.from = findState(src.from)) < 0)
            bad(cat("'from' state '", src.from, "' is not in the controller"));
        if (src.to.empty()) bad("'to' names no state");
        else if ((t.to = findState(src.to)) < 0) bad(cat("'to' state '", src.to, "' is not in the controller"));
        if (!src.trigger.empty()) {
            t.trigger = findParam(src.trigger);
            if (t.trigger < 0) bad(cat("trigger '", src.trigger, "' is not a parameter of the controller"));
            else if (params_[t.trigger].type != ParamType::Trigger)
                bad(cat("'", src.trigger, "' is of type ", typeLabel(static_cast<int>(params_[t.trigger].type)),
                        ", not Trigger"));
        }
        for (std::size_t k = 0; k < src.conditions.size() && ok; ++k) {
            const AnimatorCondition& c = src.conditions[k];
            const std::string cw = cat("conditions[", k, "]: ");
            Condition cond;
            int mode = 0;
            cond.param = findParam(c.parameter);
            cond.threshold = c.threshold;
            if (cond.param < 0) {
                bad(cat(cw, "'", c.parameter, "' is not a parameter of the controller"));
            } else if (!parseMode(c.mode, mode)) {
                bad(cat(cw, "mode '", c.mode, "' is not one of If, IfNot, Greater, Less, Equals, NotEqual"));
            } else {
                cond.mode = static_cast<Mode>(mode);
                const ParamType pt = params_[cond.param].type;
                const bool fits = cond.mode == Mode::If || cond.mode == Mode::IfNot
                                      ? pt == ParamType::Bool || pt == ParamType::Trigger
                                  : cond.mode == Mode::Greater || cond.mode == Mode::Less
                                      ? pt == ParamType::Float || pt == ParamType::Int
                                      : pt == ParamType::Int;
                if (!fits)
                    bad(cat(cw, "mode ", c.mode, " does not apply to '", c.parameter, "' of type ",
                            typeLabel(static_cast<int>(pt))));
                else
                    t.conditions.push_back(cond);
            }
        }
        if (ok && t.trigger < 0 && !t.atEnd && t.conditions.empty())
            bad("a transition needs a trigger, atEnd or a condition");
        if (ok) transitions_.push_back(std::move(t));
    }

    if (states_.empty()) return;
    int first = 0;
    if (!controller_.defaultState.empty()) {
        first = findState(controller_.defaultState);
        if (first < 0) {
            fault(cat("controller.defaultState: '", controller_.defaultState, "' is not in the controller; '",
                      states_[0].data.name, "' used"));
            first = 0;
        }
    }
    current_ = first;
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

void Animator::reportOnce(const std::string& key, const std::string& message) {
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    Log::error(cat(who(), ": ", message));
}

// ---- states ----

void Animator::enter(int state, AnimatorChange::Kind why) {
    current_ = state;
    time_ = 0;
    fresh_ = true;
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
    ++states_[s].plays;
    enter(s, AnimatorChange::Kind::Play);
    return true;
}

bool Animator::hasState(std::string_view state) {
    ensureBuilt();
    return findState(state) >= 0;
}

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
    if (!(dt > 0)) return;
    bool undisturbed = true;
    if (current_ >= 0) {
        const double step = static_cast<double>(dt) * std::max(0.0f, speed) * states_[current_].data.speed;
        const double from = time_;
        time_ += step;
        const bool inclusive = fresh_;
        fresh_ = false;
        undisturbed = fireEvents(from, time_, inclusive);
    }
    if (!isActiveAndEnabled()) return;
    if (undisturbed) takeTransition();
    runIK();
}

bool Animator::fireEvents(double from, double to, bool inclusiveStart) {
    const State& st = states_[current_];
    if (st.data.events.empty()) return true;
    const std::size_t count = st.data.events.size();
    const double len = st.data.length;
    double c0 = 0, c1 = 0;
    if (st.data.loop) {
        c0 = std::max(0.0, std::floor((from - kEps) / len));
        c1 = std::floor((to + kEps) / len);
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
            const bool due = inclusiveStart ? at >= from - kEps : at > from + kEps;
            if (!due) continue;
            calling_ = e;
            callEvent();
            if (serial_ != serial || !isActiveAndEnabled()) return false;
        }
    }
    return true;
}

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

void Animator::takeTransition() {
    for (const Transition& t : transitions_) {
        if (t.from >= 0 && t.from != current_) continue;
        // From any state back into the current one only on a trigger, or a
        // held bool would restart the state every frame.
        if (t.from < 0 && t.to == current_ && t.trigger < 0) continue;
        if (t.trigger >= 0 && !params_[t.trigger].b) continue;
        if (t.atEnd && (current_ < 0 || time_ + kEps < states_[current_].data.length)) continue;
        bool holds = true;
        for (const Condition& c : t.conditions) holds = holds && conditionHolds(c);
        if (!holds) continue;
        if (t.trigger >= 0) params_[t.trigger].b = false;
        for (const Condition& c : t.conditions)
            if (params_[c.param].type == ParamType::Trigger) params_[c.param].b = false;
        enter(t.to, AnimatorChange::Kind::Transition);
        return;
    }
}

bool Animator::conditionHolds(const Condition& c) const {
    const Param& p = params_[c.param];
    const float v = p.type == ParamType::Float ? p.f : static_cast<float>(p.i);
    switch (c.mode) {
        case Mode::If: return p.b;
        case Mode::IfNot: return !p.b;
        case Mode::Greater: return v > c.threshold;
        case Mode::Less: return v < c.threshold;
        case Mode::Equals: return p.i == static_cast<int>(std::lround(c.threshold));
        case Mode::NotEqual: return p.i != static_cast<int>(std::lround(c.threshold));
    }
    return false;
}

void Animator::runIK() {
    for (Goal& g : goals_) g.positionWeight = g.rotationWeight = 0;
    ++ikPasses_;
    GameObject* go = gameObject();
    if (!go) return;
    for (std::size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (!c->type().isBehaviour || c->isPendingDestroy()) continue;
        if (!static_cast<Behaviour*>(c)->isActiveAndEnabled()) continue;
        if (auto* l = dynamic_cast<AnimatorIKListener*>(c)) {
            l->OnAnimatorIK(0);
            if (!isActiveAndEnabled()) return;
        }
    }
}

// ---- parameters ----

Animator::Param* Animator::param(std::string_view name, ParamType type, const char* op) {
    ensureBuilt();
    const int i = findParam(name);
    if (i < 0) {
        reportOnce(cat("param:", name), cat(op, ": there is no parameter '", name, "' in the controller"));
        return nullptr;
    }
    Param& p = params_[i];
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
    if (!std::isfinite(v)) {
        reportOnce(cat("nan:", name), cat("setFloat: '", name, "' was given a value that is not a number; ignored"));
        return;
    }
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

void Animator::clearHistory() {
    historyNext_ = historySize_ = 0;
}

// ---- inverse kinematics ----

namespace {
bool goalIndex(AvatarIKGoal g, std::size_t& i) {
    i = static_cast<std::size_t>(g);
    return i < 4;
}
float weight(float w) { return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void Animator::setIKPosition(AvatarIKGoal goal, const Vec3& p) {
    if (std::size_t i; goalIndex(goal, i)) goals_[i].position = p;
}
void Animator::setIKRotation(AvatarIKGoal goal, const Quat& q) {
    if (std::size_t i; goalIndex(goal, i)) goals_[i].rotation = q;
}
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
    std::string current = currentState();
    std::string trigger = lastTrigger_;
    f("currentState", current);
    f("lastTrigger", trigger);
}

}  // namespace cb
