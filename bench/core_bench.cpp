/*
 * Times eight engine workloads and reports each under its own name. Every case builds its own
 * Engine in a block of its own, so one engine is gone before the next is made, and hands measure a
 * lambda to run. Seven of the lambdas tick the engine by a fixed 1/60 s, with the load coming from
 * the small behaviours defined here; the store case writes and commits keys instead.
 */
#include "bench/core_bench.h"

#include <filesystem>
#include <string>
#include <vector>

#include "bench/frame_stats.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/player_prefs.h"

namespace cb::bench {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmup = 120;

class EmptyUpdate : public Behaviour {
public:
    void Update() override {}
};

// The coroutine has no end: when a wait runs out, the loop starts another of the same length.
class Waiter : public Behaviour {
public:
    Routine Wait(float seconds) {
        for (;;) co_await WaitForSeconds{seconds};
    }
};

// Waits for a condition that holds at once: a fresh wait every frame.
class Poller : public Behaviour {
public:
    int a = 0, b = 0;
    Routine Poll() {
        // a and b stay 0, so the condition holds whenever it is tested. Each round builds a new
        // WaitUntil, with a lambda that holds three pointers.
        for (;;) co_await WaitUntil{[this, pa = &a, pb = &b] { return *pa + *pb + a >= 0; }};
    }
};

// A delayed call due every frame, on a type offering a handful of operations.
class Ticker : public Behaviour {
public:
    int ticks = 0;
    void Open() {}
    void Close() {}
    void Reset() {}
    void Refill() {}
    void Tick() { ++ticks; }
    // Tick must be in this table under the name that runCoreBench passes to invokeRepeating. It is
    // added last of the five.
    static void methods(MethodTable& m) {
        m.add("Open", &Ticker::Open);
        m.add("Close", &Ticker::Close);
        m.add("Reset", &Ticker::Reset);
        m.add("Refill", &Ticker::Refill);
        m.add("Tick", &Ticker::Tick);
    }
};

class Pooled : public Behaviour {
public:
    int enables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { --enables; }
};

class Spawner : public Behaviour {
public:
    GameObject* prefab = nullptr;
    std::vector<GameObject*> spawned;
    // Destroys the previous frame's batch, then makes 1000 new objects; the first frame has
    // nothing to destroy. The list is cleared in between so that it keeps no pointers to destroyed
    // objects.
    void Update() override {
        for (GameObject* g : spawned) destroy(g);
        spawned.clear();
        for (int i = 0; i < 1000; ++i) spawned.push_back(instantiate(*prefab, Vec3(i, 0, 0), Quat(1, 0, 0, 0)));
    }
};

class Toggler : public Behaviour {
public:
    std::vector<GameObject*> pool;
    // Two passes: the whole pool is switched off before the first object comes back on.
    void Update() override {
        for (GameObject* g : pool) g->setActive(false);
        for (GameObject* g : pool) g->setActive(true);
    }
};

// Opens and shuts its door every half second: the animator enters a state
// with a clip, plays it out, holds, and goes back.
class DoorCycler : public Behaviour {
public:
    Animator* door = nullptr;
    int frame = 0;
    void Update() override {
        // Frame 30 sets "open", 60 "close", 90 "open" again. At 1/60 s a frame these are 0.5 s
        // apart, longer than the 0.4 s of the moving clips, so a movement can finish before the
        // next trigger.
        if (++frame % 30 == 0) door->setTrigger(frame % 60 == 0 ? "close" : "open");
    }
};

// Builds a ring of four states: Closed, Opening, Open, Closing. Leaving Closed or Open takes a
// trigger; the other two transitions name none. The curves meet at the joins: Opening ends with x
// 1.38 and z 3.52, where Closing starts, and Closing ends with x 1.26, the value Closed holds.
AnimatorController slidingDoor() {
    auto channel = [](const char* property, std::vector<Keyframe> keys) {
        return AnimationChannel{property, AnimationCurve{std::move(keys)}};
    };
    AnimatorController c;
    c.defaultState = "Closed";
    c.states = {
        {"Closed", 0.5f, true, 1, {}, {channel("localPosition.x", {{0, 1.26f, 0, 0}})}},
        {"Opening", 0.4f, false, 1, {},
         {channel("localPosition.x", {{0, 1.26f, 0, 0}, {0.1f, 1.38f, 0, 0}}),
          channel("localPosition.z", {{0.05f, 4.6f, 0, 0}, {0.4f, 3.52f, 0, 0}}),
          channel("localEulerAngles.y", {{0, 0, 0, 0}, {0.4f, 5, 0, 0}})}},
        {"Open", 0.5f, true, 1, {}, {channel("localPosition.x", {{0, 1.38f, 0, 0}})}},
        {"Closing", 0.4f, false, 1, {},
         {channel("localPosition.z", {{0, 3.52f, 0, 0}, {0.35f, 4.6f, 0, 0}}),
          channel("localPosition.x", {{0.3f, 1.38f, 0, 0}, {0.4f, 1.26f, 0, 0}}),
          channel("localEulerAngles.y", {{0, 5, 0, 0}, {0.4f, 0, 0, 0}})}},
    };
    c.parameters = {{"open", "Trigger", 0, 0, false}, {"close", "Trigger", 0, 0, false}};
    c.transitions = {{"Closed", "Opening", "open", false, {}},
                     {"Opening", "Open", "", true, {}},
                     {"Open", "Closing", "close", false, {}},
                     {"Closing", "Closed", "", true, {}}};
    return c;
}

EngineConfig config() {
    EngineConfig c;
    c.dataDir = "data";
    return c;
}

}  // namespace

// Turns the log's echo off and does not turn it on again.
void runCoreBench(int frames) {
    Log::setEcho(false);
    {
        Engine e(config());
        for (int i = 0; i < 10000; ++i) e.createObject("b")->addComponent<EmptyUpdate>();
        report("behaviours_10k_update", measure(frames, kWarmup, [&] { e.tick(kDt); }));
    }
    {
        Engine e(config());
        auto* w = e.createObject("w")->addComponent<Waiter>();
        // The waits run from 0.50 s to 1.99 s in steps of 0.01 s and repeat after 150 routines,
        // which spreads the wake-ups over many frames.
        for (int i = 0; i < 10000; ++i) w->startCoroutine(w->Wait(0.5f + static_cast<float>(i % 150) / 100.0f));
        report("routines_10k_waiting_seconds", measure(frames, kWarmup, [&] { e.tick(kDt); }));
    }
    {
        Engine e(config());
        GameObject* prefab = e.createObject("prefab");
        prefab->setActive(false);
        prefab->addComponent<Pooled>();
        GameObject* child = e.createObject("child", prefab->transform());
        child->addComponent<EmptyUpdate>();
        auto* s = e.createObject("spawner")->addComponent<Spawner>();
        s->prefab = prefab;
        report("instantiate_destroy_1000", measure(frames, kWarmup, [&] { e.tick(kDt); }));
    }
    {
        Engine e(config());
        auto* t = e.createObject("toggler")->addComponent<Toggler>();
        for (int i = 0; i < 1000; ++i) {
            GameObject* g = e.createObject("pooled");
            g->addComponent<Pooled>();
            t->pool.push_back(g);
        }
        report("pool_toggle_1000", measure(frames, kWarmup, [&] { e.tick(kDt); }));
    }
    {
        const auto dir = std::filesystem::temp_directory_path() / "citybus-bench-store";
        // Clears what an interrupted earlier run may have left, so the store's directory starts
        // out absent. It is no error when there is nothing to remove.
        std::filesystem::remove_all(dir);
        EngineConfig c = config();
        c.saveDir = dir.string();
        Engine e(c);
        std::vector<std::string> keys;
        // Built once up front, so that the timed lambda spends nothing on making key strings.
        for (int i = 0; i < 10; ++i) keys.push_back("Key" + std::to_string(i));
        int value = 0;
        KeyValueStore& store = e.store();
        report("store_commit_10_keys", measure(frames, kWarmup, [&] {
                   // A new number on each call, so that every setInt changes the value of its key.
                   ++value;
                   for (const std::string& k : keys) store.setInt(k, value);
                   store.commit();
               }));
        std::filesystem::remove_all(dir);
    }
    {
        Engine e(config());
        const AnimatorController door = slidingDoor();
        // Every DoorCycler counts its frames from 0, so all 1000 doors get their trigger in the
        // same frame and the extra load comes in bursts, 30 frames apart.
        for (int i = 0; i < 1000; ++i) {
            GameObject* g = e.createObject("door");
            auto* a = g->addComponent<Animator>();
            a->setController(door);
            g->addComponent<DoorCycler>()->door = a;
        }
        report("animators_1k_door_clips", measure(frames, kWarmup, [&] { e.tick(kDt); }));
    }
    // Last, so that they leave the heap of the cases above as it was.
    {
        Engine e(config());
        for (int i = 0; i < 1000; ++i) {
            auto* p = e.createObject("p")->addComponent<Poller>();
            p->startCoroutine(p->Poll());
        }
        report("routines_1k_wait_until_each_frame", measure(frames, kWarmup, [&] { e.tick(kDt); }));
    }
    {
        Engine e(config());
        // The period of 0.1 ms is far below the frame's 16.7 ms, so a call is due at each tick.
        for (int i = 0; i < 1000; ++i) e.createObject("t")->addComponent<Ticker>()->invokeRepeating("Tick", 0, 1e-4f);
        report("invokes_1k_due_each_frame", measure(frames, kWarmup, [&] { e.tick(kDt); }));
    }
}

}  // namespace cb::bench
