/*
 * Drives routines through numbered records, each owning one coroutine frame. A body runs inside
 * resume() until it suspends; by then its awaitable has filed the record under that kind of wait,
 * and a later frame step resumes it. The wait lists and heaps store a record number with its
 * generation, so entries of a stopped routine simply go stale and are skipped. Routines waiting
 * for another routine are chained through the records instead and move to ready_ when it ends.
 * Resumed code can start routines and so reallocate records_, which is why records are looked up
 * again by index.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <cassert>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace cb {

RoutineScheduler* RoutineScheduler::current_ = nullptr;

namespace {
// Tolerance for comparing accumulated frame times with a wait's end, so that
// sixty frames of 1/60 s count as one second.
constexpr double kTimeEpsilon = 1e-6;
}

RoutineScheduler::RoutineScheduler(const TimeState& time) : time_(time) {
    records_.resize(1);  // record 0 means "none"
    records_.reserve(256);
    current_ = this;
}

// Frames are destroyed directly, without waking waiters or unlinking owners. current_ stays if a
// newer scheduler has replaced this one.
RoutineScheduler::~RoutineScheduler() {
    for (std::uint32_t i = 1; i < records_.size(); ++i)
        if (records_[i].inUse && records_[i].handle) records_[i].handle.destroy();
    if (current_ == this) current_ = nullptr;
}

RoutineScheduler& RoutineScheduler::current() {
    assert(current_ && "no engine is running");
    return *current_;
}

std::uint32_t RoutineScheduler::allocRecord() {
    std::uint32_t i;
    if (!freeRecords_.empty()) {
        i = freeRecords_.back();
        freeRecords_.pop_back();
    } else {
        i = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[i];
    r.inUse = true;
    r.running = r.stopRequested = false;
    r.wait = Wait::None;
    r.firstWaiter = r.nextWaiter = 0;
    r.waitingOn = r.waitingOnGen = 0;
    ++live_;
    return i;
}

void RoutineScheduler::freeRecord(std::uint32_t i) {
    Record& r = records_[i];
    r.inUse = false;
    r.handle = {};
    r.owner = nullptr;
    r.condition = {};
    // Invalidates the handles, tickets and heap entries of this use at once: handle {5, 1} stops
    // matching when record 5 moves to generation 2. allocRecord() must therefore leave the
    // generation as it is.
    ++r.generation;
    freeRecords_.push_back(i);
    --live_;
}

void RoutineScheduler::linkOwner(std::uint32_t i, Behaviour& owner) {
    Record& r = records_[i];
    r.owner = &owner;
    r.ownerPrev = 0;
    r.ownerNext = owner.firstRoutine_;
    if (owner.firstRoutine_) records_[owner.firstRoutine_].ownerPrev = i;
    owner.firstRoutine_ = i;
}

void RoutineScheduler::unlinkOwner(std::uint32_t i) {
    Record& r = records_[i];
    if (!r.owner) return;
    if (r.ownerPrev) records_[r.ownerPrev].ownerNext = r.ownerNext;
    else r.owner->firstRoutine_ = r.ownerNext;
    if (r.ownerNext) records_[r.ownerNext].ownerPrev = r.ownerPrev;
    r.owner = nullptr;
    r.ownerPrev = r.ownerNext = 0;
}

RoutineHandle RoutineScheduler::start(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    const std::uint32_t i = allocRecord();
    records_[i].handle = h;
    h.promise().record = i;
    linkOwner(i, owner);
    // Built before resume(), because the body may end there and free the record; the handle then
    // holds the old generation and reads as not running.
    const RoutineHandle handle{i, records_[i].generation};
    resume(i);
    return handle;
}

// Giving the child the parent's owner lets stopAll() end both. Without an owner the child is
// destroyed unrun and the handle is empty.
RoutineHandle RoutineScheduler::startNested(std::uint32_t parentRec, Routine r) {
    Behaviour* owner = records_[parentRec].owner;
    return owner ? start(*owner, std::move(r)) : RoutineHandle{};
}

bool RoutineScheduler::isRunning(RoutineHandle h) const {
    return h.index_ && h.index_ < records_.size() && records_[h.index_].inUse &&
           records_[h.index_].generation == h.generation_;
}

// While running is set, a stop only raises stopRequested, since a frame must not be destroyed
// while it executes. The request is carried out here once the body suspends.
void RoutineScheduler::resume(std::uint32_t i) {
    std::coroutine_handle<> h = records_[i].handle;
    records_[i].running = true;
    records_[i].wait = Wait::None;
    h.resume();
    // Records may have moved: look the record up again.
    records_[i].running = false;
    if (h.done() || records_[i].stopRequested) finish(i);
}

void RoutineScheduler::finish(std::uint32_t i) {
    wakeWaiters(i);
    destroyRecord(i);
}

void RoutineScheduler::destroyRecord(std::uint32_t i) {
    Record& r = records_[i];
    if (r.wait == Wait::Routine && isRunning(RoutineHandle{r.waitingOn, r.waitingOnGen})) {
        // Leave the waiter list of the routine this one was waiting for.
        std::uint32_t* link = &records_[r.waitingOn].firstWaiter;
        while (*link && *link != i) link = &records_[*link].nextWaiter;
        // link is the address of the link itself, so head and middle are unlinked alike: with
        // waiters 7, 4, 2, removing 4 makes 7 point to 2.
        if (*link == i) *link = records_[i].nextWaiter;
    }
    unlinkOwner(i);
    std::coroutine_handle<> h = records_[i].handle;
    records_[i].handle = {};
    if (h) h.destroy();
    // Freed last, so a routine started by a destructor in the frame cannot be given this record
    // during the teardown.
    freeRecord(i);
}

// Only queues the waiters; drainReady() resumes them later. waitRoutine() prepends, so if 3 and
// then 8 began waiting, 8 is queued first.
void RoutineScheduler::wakeWaiters(std::uint32_t i) {
    std::uint32_t w = records_[i].firstWaiter;
    records_[i].firstWaiter = 0;
    while (w) {
        const std::uint32_t next = records_[w].nextWaiter;
        records_[w].nextWaiter = 0;
        if (records_[w].inUse && records_[w].wait == Wait::Routine) {
            records_[w].wait = Wait::None;  // no longer in any waiter list
            ready_.push_back(Ticket{w, records_[w].generation});
        }
        w = next;
    }
}

void RoutineScheduler::stop(RoutineHandle h) {
    if (!isRunning(h)) return;
    if (records_[h.index_].running) records_[h.index_].stopRequested = true;
    else finish(h.index_);
}

void RoutineScheduler::stopAll(Behaviour& owner) {
    std::uint32_t i = owner.firstRoutine_;
    while (i) {
        // Read first, because finish() takes record i off the list and clears its links.
        const std::uint32_t next = records_[i].ownerNext;
        if (records_[i].running) records_[i].stopRequested = true;
        else finish(i);
        i = next;
    }
}

// ---- waits ----

void RoutineScheduler::waitNextFrame(std::uint32_t rec) {
    records_[rec].wait = Wait::Frame;
    records_[rec].waitFrame = time_.frameCount;
    frameWaits_.push_back(Ticket{rec, records_[rec].generation});
}

// The earliest wake time sits at the front, and seq breaks ties, so waits due at the same time
// resume in the order they began.
void RoutineScheduler::pushTimed(std::vector<Timed>& heap, double wake, std::uint32_t rec) {
    heap.push_back(Timed{wake, ++seq_, rec, records_[rec].generation});
    std::push_heap(heap.begin(), heap.end(), std::greater<>{});
}

void RoutineScheduler::waitSeconds(std::uint32_t rec, float seconds, bool realtime) {
    Record& r = records_[rec];
    r.wait = realtime ? Wait::Realtime : Wait::Seconds;
    r.waitFrame = time_.frameCount;
    const double now = realtime ? time_.unscaledTime : time_.time;
    r.wake = now + seconds;
    pushTimed(realtime ? realtimeHeap_ : scaledHeap_, r.wake, rec);
}

// Needs no frame number: a wait begun before this frame's end-of-frame pass is due in it, and one
// begun during the pass is filed for the next.
void RoutineScheduler::waitEndOfFrame(std::uint32_t rec) {
    records_[rec].wait = Wait::EndOfFrame;
    endOfFrameWaits_.push_back(Ticket{rec, records_[rec].generation});
}

void RoutineScheduler::waitFixedStep(std::uint32_t rec) {
    records_[rec].wait = Wait::Fixed;
    fixedWaits_.push_back(Ticket{rec, records_[rec].generation});
}

void RoutineScheduler::waitUntil(std::uint32_t rec, ConditionRef cond) {
    Record& r = records_[rec];
    r.wait = Wait::Condition;
    r.waitFrame = time_.frameCount;
    r.condition = cond;
    conditionWaits_.push_back(Ticket{rec, r.generation});
}

void RoutineScheduler::waitRoutine(std::uint32_t rec, RoutineHandle target) {
    if (!isRunning(target)) {  // already over: resume with the next batch
        ready_.push_back(Ticket{rec, records_[rec].generation});
        return;
    }
    Record& r = records_[rec];
    r.wait = Wait::Routine;
    r.waitingOn = target.index_;
    r.waitingOnGen = target.generation_;
    r.nextWaiter = records_[target.index_].firstWaiter;
    records_[target.index_].firstWaiter = rec;
}

bool RoutineScheduler::valid(const Ticket& t, Wait w) const {
    const Record& r = records_[t.rec];
    return r.inUse && r.generation == t.generation && r.wait == w && !r.running;
}

void RoutineScheduler::drainReady() {
    // Resuming may make further routines ready; take them in the same pass.
    for (std::size_t k = 0; k < ready_.size(); ++k) {
        const Ticket t = ready_[k];
        const Record& r = records_[t.rec];
        if (r.inUse && r.generation == t.generation && !r.running && r.wait == Wait::None) resume(t.rec);
    }
    ready_.clear();
}

// An entry is checked only on reaching the top, so that of a stopped routine stays in the heap
// until its time comes. Deferring also ends the loop for a routine that repeats a zero wait, as
// its new entry carries the current frame.
void RoutineScheduler::popTimed(std::vector<Timed>& heap, double now, Wait w) {
    // A wait never ends in the frame it began, even a wait of zero seconds:
    // such entries are set aside and put back after the pass.
    while (!heap.empty() && heap.front().wake <= now + kTimeEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>{});
        const Timed top = heap.back();
        heap.pop_back();
        const Ticket t{top.rec, top.generation};
        if (!valid(t, w)) continue;
        if (records_[t.rec].waitFrame >= time_.frameCount) timedDeferred_.push_back(top);
        else resume(t.rec);
    }
    for (const Timed& d : timedDeferred_) {
        heap.push_back(d);
        std::push_heap(heap.begin(), heap.end(), std::greater<>{});
    }
    timedDeferred_.clear();
}

void RoutineScheduler::resumeFrameWaits() {
    if (time_.timeScale > 0) {
        // After the swap, resumed routines file new waits in frameWaits_ while the old ones are
        // walked. A wait begun in frame 10 before this step is put back and resumes in frame 11.
        std::swap(frameWaits_, frameScratch_);
        for (const Ticket& t : frameScratch_) {
            if (!valid(t, Wait::Frame)) continue;
            if (records_[t.rec].waitFrame >= time_.frameCount) frameWaits_.push_back(t);
            else resume(t.rec);
        }
        frameScratch_.clear();

        popTimed(scaledHeap_, time_.time, Wait::Seconds);

        std::swap(conditionWaits_, conditionScratch_);
        for (const Ticket& t : conditionScratch_) {
            if (!valid(t, Wait::Condition)) continue;
            Record& r = records_[t.rec];
            if (r.waitFrame < time_.frameCount && (!r.condition.call || r.condition())) {
                // The condition may itself have started routines and moved the records, so r is
                // not used from here on.
                records_[t.rec].condition = {};
                resume(t.rec);
            } else {
                conditionWaits_.push_back(t);
            }
        }
        conditionScratch_.clear();
    }
    // Outside the time scale test: at scale 0 realtime waits still end, and routines waiting for
    // one that finished still resume.
    popTimed(realtimeHeap_, time_.unscaledTime, Wait::Realtime);
    drainReady();
}

void RoutineScheduler::resumeEndOfFrame() {
    // At time scale 0 the list is left untouched, so its waits are kept for a pass after time runs
    // again.
    if (time_.timeScale <= 0) return;
    std::swap(endOfFrameWaits_, endOfFrameScratch_);
    for (const Ticket& t : endOfFrameScratch_)
        if (valid(t, Wait::EndOfFrame)) resume(t.rec);
    endOfFrameScratch_.clear();
    drainReady();
}

void RoutineScheduler::resumeFixedStep() {
    std::swap(fixedWaits_, fixedScratch_);
    for (const Ticket& t : fixedScratch_)
        if (valid(t, Wait::Fixed)) resume(t.rec);
    fixedScratch_.clear();
    drainReady();
}

// ---- delayed calls ----

void RoutineScheduler::invoke(Behaviour& owner, const std::string& method, float delay, float repeatRate) {
    const MethodTable& table = owner.type().methods;
    const Method* m = table.find(method);
    if (!m) {
        Log::error(cat("invoke: ", owner.type().name, " has no operation '", method, "'"));
        return;
    }
    const auto index = static_cast<std::uint32_t>(m - table.all().data());
    // A negative delay counts as 0. A negative repeatRate means a single call, while 0 repeats.
    Invocation inv{RefBase(&owner), method, index, time_.time + std::max(0.0f, delay), repeatRate, repeatRate >= 0};
    inv.frame = time_.frameCount;
    invocations_.push_back(std::move(inv));
}

// Marks entries instead of erasing them, because a method called by runInvokes() may cancel while
// that loop is indexing the list. A null method cancels all of the owner's calls.
void RoutineScheduler::cancelInvoke(const Behaviour& owner, const std::string* method) {
    for (Invocation& inv : invocations_)
        if (inv.owner.object() == &owner && (!method || inv.method == *method)) inv.dead = true;
}

bool RoutineScheduler::isInvoking(const Behaviour& owner, const std::string& method) const {
    for (const Invocation& inv : invocations_)
        if (!inv.dead && inv.owner.object() == &owner && inv.method == method) return true;
    return false;
}

void RoutineScheduler::runInvokes() {
    if (time_.timeScale <= 0 || invocations_.empty()) return;
    // Calls scheduled by the methods run below land past n and are left for a later frame.
    const std::size_t n = invocations_.size();
    for (std::size_t k = 0; k < n; ++k) {
        Invocation& inv = invocations_[k];
        if (inv.dead) continue;
        auto* owner = static_cast<Behaviour*>(inv.owner.object());
        if (!owner) { inv.dead = true; continue; }
        if (inv.frame >= time_.frameCount || inv.next > time_.time + kTimeEpsilon) continue;
        // Advances from the due time, not from now, so late frames cause no drift: due at 2.0 with
        // repeat 0.5 and run at 2.03, it is next due at 2.5. A single call is marked dead before
        // it runs, so isInvoking() no longer counts it inside the method.
        if (inv.repeating) inv.next += std::max(inv.repeat, 1e-4f);
        else inv.dead = true;
        const std::vector<Method>& methods = owner->type().methods.all();
        if (inv.methodIndex < methods.size()) methods[inv.methodIndex].call(*owner, Arg{});  // may grow the list: `inv` is not used after this
    }
    std::erase_if(invocations_, [](const Invocation& i) { return i.dead; });
}

}  // namespace cb
