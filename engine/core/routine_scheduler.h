#pragma once
// Runs routines: keeps what each one waits for and resumes it when that holds.
// Records, wait lists and coroutine frames are pooled: a steady state of
// waiting and resuming allocates nothing.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace cb {

class Behaviour;
struct TimeState;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& time);
    ~RoutineScheduler();

    // Runs the body up to its first wait; returns an empty handle if it ended there.
    RoutineHandle start(Behaviour& owner, Routine r);
    void stop(RoutineHandle h);
    void stopAll(Behaviour& owner);
    bool isRunning(RoutineHandle h) const;
    std::size_t runningCount() const { return live_; }

    // Frame steps, called by the engine.
    void resumeFrameWaits();   // next frame, seconds, conditions; after Update
    void resumeEndOfFrame();
    void resumeFixedStep();

    // Used by the awaitables.
    void waitNextFrame(std::uint32_t rec);
    void waitSeconds(std::uint32_t rec, float seconds, bool realtime);
    void waitEndOfFrame(std::uint32_t rec);
    void waitFixedStep(std::uint32_t rec);
    void waitUntil(std::uint32_t rec, ConditionRef cond);
    void waitRoutine(std::uint32_t rec, RoutineHandle target);
    RoutineHandle startNested(std::uint32_t parentRec, Routine r);
    bool stopRequested(std::uint32_t rec) const { return records_[rec].stopRequested; }

    static RoutineScheduler& current();

    // Delayed calls by name.
    void invoke(Behaviour& owner, const std::string& method, float delay, float repeatRate);
    void cancelInvoke(const Behaviour& owner, const std::string* method);
    bool isInvoking(const Behaviour& owner, const std::string& method) const;
    void runInvokes();

private:
    enum class Wait : std::uint8_t { None, Frame, Seconds, Realtime, EndOfFrame, Fixed, Condition, Routine };

    struct Record {
        std::coroutine_handle<> handle;
        std::uint32_t generation = 1;
        Behaviour* owner = nullptr;
        std::uint32_t ownerPrev = 0, ownerNext = 0;  // the owner's routine list
        Wait wait = Wait::None;
        std::uint64_t waitFrame = 0;                 // frame the wait began
        double wake = 0;
        ConditionRef condition;  // lives in the routine's frame
        std::uint32_t waitingOn = 0, waitingOnGen = 0;
        std::uint32_t firstWaiter = 0, nextWaiter = 0;  // routines waiting for this one
        bool running = false, stopRequested = false, inUse = false;
    };
    struct Timed {
        double wake;
        std::uint64_t seq;
        std::uint32_t rec, generation;
        bool operator>(const Timed& o) const { return wake != o.wake ? wake > o.wake : seq > o.seq; }
    };
    struct Ticket {
        std::uint32_t rec, generation;
    };
    struct Invocation {
        RefBase owner;
        std::string method;  // for cancelInvoke and isInvoking
        std::uint32_t methodIndex;  // in the owner's method table, found once when scheduled
        double next;
        float repeat;
        bool repeating;
        std::uint64_t frame = 0;
        bool dead = false;
    };

    std::uint32_t allocRecord();
    void freeRecord(std::uint32_t i);
    void resume(std::uint32_t i);
    void finish(std::uint32_t i);
    void destroyRecord(std::uint32_t i);
    void wakeWaiters(std::uint32_t i);
    bool valid(const Ticket& t, Wait w) const;
    void drainReady();
    void pushTimed(std::vector<Timed>& heap, double wake, std::uint32_t rec);
    void popTimed(std::vector<Timed>& heap, double now, Wait w);
    void linkOwner(std::uint32_t i, Behaviour& owner);
    void unlinkOwner(std::uint32_t i);

    const TimeState& time_;
    std::vector<Record> records_;
    std::vector<std::uint32_t> freeRecords_;
    std::size_t live_ = 0;
    std::uint64_t seq_ = 0;

    std::vector<Ticket> frameWaits_, frameScratch_;
    std::vector<Timed> scaledHeap_, realtimeHeap_, timedDeferred_;
    std::vector<Ticket> conditionWaits_, conditionScratch_;
    std::vector<Ticket> endOfFrameWaits_, endOfFrameScratch_;
    std::vector<Ticket> fixedWaits_, fixedScratch_;
    std::vector<Ticket> ready_;
    std::vector<Invocation> invocations_;

    static RoutineScheduler* current_;
};

}  // namespace cb
