#pragma once
// Routines: C++20 coroutines resumed by the engine once per frame.
//
//   Routine Blink() {
//       while (blinking) { light->setActive(!light->activeSelf()); co_await WaitForSeconds{0.5f}; }
//   }
//   handle = startCoroutine(Blink());
//
// Waits count scaled game time; at time scale 0 every wait is frozen except
// the realtime ones.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace cb {

class RoutineScheduler;
class Routine;

// Names one started routine. Empty once it has ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool isRunning() const;
    explicit operator bool() const { return isRunning(); }
    void stop();
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class RoutineScheduler;
    RoutineHandle(std::uint32_t i, std::uint32_t g) : index_(i), generation_(g) {}
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// Coroutine frames come from a pool so that routines cost no heap allocation
// once the pool is warm.
void* allocateRoutineFrame(std::size_t size);
void freeRoutineFrame(void* p, std::size_t size);

class Routine {
public:
    struct promise_type {
        std::uint32_t record = 0;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        static void* operator new(std::size_t n) { return allocateRoutineFrame(n); }
        static void operator delete(void* p, std::size_t n) { freeRoutineFrame(p, n); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle release() { Handle h = h_; h_ = {}; return h; }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// ---- awaitables -------------------------------------------------------------

// Resumes in the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes on the first frame at which `seconds` of scaled game time have
// passed since the wait began (never in the frame it began).
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// As WaitForSeconds, in unscaled time: keeps running while the game is paused.
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after drawing, at the end of the current frame.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes right after the next fixed (physics) step.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// A condition called where it lies: the callable of a WaitUntil stays in the
// waiting routine's frame for as long as the wait lasts, so a wait copies and
// allocates nothing.
struct ConditionRef {
    void* object = nullptr;
    bool (*call)(void*) = nullptr;
    bool operator()() const { return call(object); }
};
void waitUntilCondition(std::uint32_t record, ConditionRef condition);

// Resumes on the first later frame in which the condition holds.
template <class F>
struct WaitUntil {
    F condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        waitUntilCondition(h.promise().record,
                           ConditionRef{&condition, [](void* f) { return static_cast<bool>((*static_cast<F*>(f))()); }});
    }
    void await_resume() const noexcept {}
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

// `co_await handle` resumes when that routine ends (or is stopped).
struct RoutineAwaiter {
    RoutineHandle target;
    bool await_ready() const noexcept { return !target.isRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline RoutineAwaiter operator co_await(RoutineHandle h) { return RoutineAwaiter{h}; }

// `co_await Child()` runs Child as a routine of the same owner and resumes
// when it ends.
struct NestedRoutineAwaiter {
    Routine child;
    RoutineHandle started;
    bool await_ready() noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
inline NestedRoutineAwaiter operator co_await(Routine&& r) { return NestedRoutineAwaiter{std::move(r), {}}; }

}  // namespace cb
