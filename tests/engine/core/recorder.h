/*
 * Gives tests components whose activity can be read back afterwards. The hooks and callable
 * methods of a Recorder write into one journal shared by the whole process, so a test clears it
 * before the part it wants to check and then compares the joined text. Linker only carries
 * references and values in nested shapes.
 */
#pragma once
// Small recording components for lifecycle and timing tests.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace cb::test {

// Every hook appends "<name>.<Hook>" to a shared journal.
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    // Puts a space before each entry but the first, so two entries read "r.Awake r.OnEnable".
    std::string joined() const {
        std::string out;
        for (const auto& l : lines) out += (out.empty() ? "" : " ") + l;
        return out;
    }
    void clear() { lines.clear(); }
};
Journal& journal();

class Recorder : public Behaviour {
public:
    // Read when a hook runs. On an active object Awake runs inside addComponent, so a label set
    // afterwards is too late for it.
    std::string label = "r";
    // Updates are counted here and kept out of the journal, so its text does not depend on the
    // number of frames.
    int updates = 0;
    void fields(FieldVisitor& f) override { f("label", label); }
    void Awake() override { journal().add(label + ".Awake"); }
    void OnEnable() override { journal().add(label + ".OnEnable"); }
    void OnDisable() override { journal().add(label + ".OnDisable"); }
    void Start() override { journal().add(label + ".Start"); }
    void Update() override { ++updates; }
    void OnDestroy() override { journal().add(label + ".OnDestroy"); }
    void Ping() { journal().add(label + ".Ping"); }
    void Say(const std::string& s) { journal().add(label + ".Say(" + s + ")"); }
    void Count(int n) { journal().add(label + ".Count(" + std::to_string(n) + ")"); }
    static void methods(MethodTable& m) {
        m.add("Ping", &Recorder::Ping);
        m.add("Say", &Recorder::Say);
        m.add("Count", &Recorder::Count);
    }
};

struct Segment {
    Ref<GameObject> from;
    float weight = 0;
    void fields(FieldVisitor& f) {
        f("from", from);
        f("weight", weight);
    }
};

// References of every shape, to see them resolved and copied.
class Linker : public Behaviour {
public:
    Ref<GameObject> self;
    Ref<Transform> lid;
    std::vector<std::string> labels;
    std::vector<Segment> segments;
    Color tint;
    void fields(FieldVisitor& f) override {
        f("self", self);
        f("lid", lid);
        f("labels", labels);
        f("segments", segments);
        f("tint", tint);
    }
};

// Registers Recorder, Linker and the UI elements.
void registerTestComponents();

}  // namespace cb::test
