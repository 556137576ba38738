/*
 * Gives a coroutine what it needs around its body: pooled memory for its frame, ownership of a
 * frame not yet started, and the suspend side of the waits. An awaitable does no waiting itself;
 * it passes the record number in the promise to the current RoutineScheduler, which resumes the
 * coroutine later. The scheduler sets that number when it starts the routine, so these awaits need
 * a routine started through it.
 */
#include "engine/core/routine.h"

#include <array>
#include <bit>
#include <exception>
#include <new>

#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"

namespace cb {
namespace {

// Free lists of coroutine frames by power-of-two size class. Frames are never
// given back to the system: the pool is as large as the most routines alive
// at once, and reusing it keeps steady-state frames free of allocation.
struct FramePool {
    static constexpr std::size_t kMinShift = 6;   // 64 bytes
    static constexpr std::size_t kMaxShift = 14;  // 16 KiB
    struct FreeBlock { FreeBlock* next; };
    std::array<FreeBlock*, kMaxShift - kMinShift + 1> free{};

    // Rounds up to a power of two: 200 bytes gives bit_width(199) = 8, so class 2 with 256-byte
    // blocks, while 1 to 64 give class 0.
    static std::size_t classOf(std::size_t n) {
        const std::size_t shift = std::bit_width(n - 1);
        return shift < kMinShift ? 0 : shift - kMinShift;
    }
};

FramePool& pool() {
    static FramePool p;
    return p;
}

}  // namespace

void* allocateRoutineFrame(std::size_t size) {
    if (size > (std::size_t{1} << FramePool::kMaxShift)) return ::operator new(size);
    FramePool& p = pool();
    const std::size_t c = FramePool::classOf(size);
    if (FramePool::FreeBlock* b = p.free[c]) {
        p.free[c] = b->next;
        return b;
    }
    // Takes the full class size, because the block may later serve a larger frame of the same
    // class.
    return ::operator new(std::size_t{1} << (c + FramePool::kMinShift));
}

// The size must be the one given at allocation, since it alone selects the list.
void freeRoutineFrame(void* ptr, std::size_t size) {
    if (size > (std::size_t{1} << FramePool::kMaxShift)) {
        ::operator delete(ptr);
        return;
    }
    FramePool& p = pool();
    const std::size_t c = FramePool::classOf(size);
    auto* b = static_cast<FramePool::FreeBlock*>(ptr);
    b->next = p.free[c];
    p.free[c] = b;
}

// Returning from here lets the coroutine reach its final suspend, so the scheduler sees done() and
// finishes it as if it had returned.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(cat("routine ended by an exception: ", e.what()));
    } catch (...) {
        Log::error("routine ended by an exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();  // created but never started
}

bool RoutineHandle::isRunning() const { return RoutineScheduler::current().isRunning(*this); }
void RoutineHandle::stop() { RoutineScheduler::current().stop(*this); }

void NextFrame::await_suspend(Routine::Handle h) const { RoutineScheduler::current().waitNextFrame(h.promise().record); }
void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineScheduler::current().waitSeconds(h.promise().record, seconds, false);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineScheduler::current().waitSeconds(h.promise().record, seconds, true);
}
void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineScheduler::current().waitEndOfFrame(h.promise().record);
}
void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    RoutineScheduler::current().waitFixedStep(h.promise().record);
}
void waitUntilCondition(std::uint32_t record, ConditionRef condition) {
    RoutineScheduler::current().waitUntil(record, condition);
}
void RoutineAwaiter::await_suspend(Routine::Handle h) const {
    RoutineScheduler::current().waitRoutine(h.promise().record, target);
}
// Returning false resumes the parent without suspending it; true keeps it suspended, which a
// stopped parent needs so that the scheduler can destroy its frame.
bool NestedRoutineAwaiter::await_suspend(Routine::Handle h) {
    RoutineScheduler& s = RoutineScheduler::current();
    started = s.startNested(h.promise().record, std::move(child));
    // The child ended at once: carry on, unless this routine was stopped meanwhile.
    if (!started.isRunning()) return s.stopRequested(h.promise().record);
    s.waitRoutine(h.promise().record, started);
    return true;
}

}  // namespace cb
