#pragma once
// The data of an animation controller: named states (length, looping, timed
// events, a clip that moves the object), typed parameters and transitions.
// Records, so an Animator lists its controller as one field of the scene or
// template:
//
//   "controller": {
//     "defaultState": "Idle",
//     "states": [{"name": "Idle", "length": 1, "loop": true},
//                {"name": "Open", "length": 0.5,
//                 "clip": [{"property": "localPosition.z",
//                           "keys": [{"time": 0, "value": 4.6}, {"time": 0.5, "value": 3.5}]}],
//                 "events": [{"time": 0.5, "function": "DoorOpened"}]}],
//     "parameters": [{"name": "open", "type": "Trigger"}, {"name": "Speed", "type": "Float"}],
//     "transitions": [{"from": "Idle", "to": "Open", "trigger": "open"},
//                     {"from": "Open", "to": "Idle", "atEnd": true}]
//   }
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/reflection.h"

namespace cb {

// A call made when a state's time passes `time`: the operation `function` of
// every behaviour on the animator's object that offers it. The argument is
// taken from the parameter matching the operation's argument kind.
inline constexpr const char* kAnimatorParameterTypes[] = {"Float", "Int", "Bool", "Trigger"};
inline constexpr const char* kAnimatorConditionModes[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};

struct AnimationEvent {
    float time = 0;
    std::string function;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;

    void fields(FieldVisitor& f) {
        f("time", time, atLeast(0));
        f("function", function, required);
        f("intParameter", intParameter);
        f("floatParameter", floatParameter);
        f("stringParameter", stringParameter);
    }
};

// What a clip channel may drive: an axis of the object's local position
// (metres) or of its local rotation (Euler degrees, see eulerDegrees).
inline constexpr const char* kAnimatedProperties[] = {"localPosition.x",    "localPosition.y",    "localPosition.z",
                                                      "localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"};

// One animated axis: its value over the state's time, keys from 0 to the
// state's length. Zero tangents (the default) ease in and out at every key.
struct AnimationChannel {
    std::string property;
    AnimationCurve curve;

    void fields(FieldVisitor& f) {
        f("property", property, names(kAnimatedProperties));
        f("keys", curve.keys, nonEmpty);
    }
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = false;
    float speed = 1;
    std::vector<AnimationEvent> events;
    // Moves the animator's object while the state plays, evaluated at the
    // state's time each frame the animator runs (see Animator).
    std::vector<AnimationChannel> clip;

    void fields(FieldVisitor& f) {
        f("name", name, required);
        f("length", length, atLeast(0));
        f("loop", loop);
        f("speed", speed, atLeast(0));
        f("events", events);
        f("clip", clip);
    }
};

// type: "Float", "Int", "Bool" or "Trigger".
struct AnimatorParameter {
    std::string name;
    std::string type = "Float";
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;

    void fields(FieldVisitor& f) {
        f("name", name, required);
        f("type", type, names(kAnimatorParameterTypes));
        f("defaultFloat", defaultFloat, finite());
        f("defaultInt", defaultInt);
        f("defaultBool", defaultBool);
    }
};

// mode: "If" / "IfNot" (a bool), "Greater" / "Less" (a float or int against
// the threshold), "Equals" / "NotEqual" (an int).
struct AnimatorCondition {
    std::string parameter;
    std::string mode = "If";
    float threshold = 0;

    void fields(FieldVisitor& f) {
        f("parameter", parameter, required);
        f("mode", mode, names(kAnimatorConditionModes));
        f("threshold", threshold, finite());
    }
};

// Taken when every given condition holds: the trigger is set (and is then
// used up), the state has reached its end, the parameter conditions. An empty
// `from` means from any state. A transition needs at least one condition.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string trigger;
    bool atEnd = false;
    std::vector<AnimatorCondition> conditions;

    void fields(FieldVisitor& f) {
        f("from", from);
        f("to", to, required);
        f("trigger", trigger);
        f("atEnd", atEnd);
        f("conditions", conditions);
    }
};

// What the rules of single fields cannot see: names that must be unique or
// must name a state or parameter of the controller, and kinds that must fit.
// Empty when sound; otherwise "field 'controller.states[1]': ...".
struct AnimatorController;
std::string checkController(const AnimatorController& c);

struct AnimatorController {
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorTransition> transitions;

    void fields(FieldVisitor& f) {
        f("defaultState", defaultState);
        f("states", states);
        f("parameters", parameters);
        f("transitions", transitions);
    }
};

}  // namespace cb
