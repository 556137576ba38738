#pragma once
// A facility plugged into the frame loop (physics, audio, UI input, drawing).
//
// The engine builds its systems once, when it is made, from the list in
// EngineConfig::systems, and never adds one later: the order in which the
// systems of a phase run is the order of that list, not whatever woke first.
// A system takes part in the phases whose hook it overrides.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace cb {

class Engine;

// The points of Engine::tick at which systems run, in frame order.
enum class SystemPhase : std::uint8_t { AfterInput, FixedStep, AfterLateUpdate, Draw, EndOfFrame };
inline constexpr std::size_t kSystemPhaseCount = 5;
// The phase's name as docs/frame-order.md writes it.
const char* systemPhaseName(SystemPhase p);

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void afterInput() {}            // pointer events reach the UI here
    virtual void fixedStep(float) {}        // one physics step, with its contact hooks
    virtual void afterLateUpdate() {}       // agents, audio mixing, visibility
    virtual void draw() {}
    virtual void endOfFrame() {}
};

// Systems types get a small number each, so that finding a system is an array
// read. Slot 0 stays empty: a number read before it was handed out finds nothing.
inline constexpr std::size_t kMaxSystemSlots = 32;
std::size_t allocateSystemSlot();
template <class T>
struct SystemSlot {
    static inline const std::size_t id = allocateSystemSlot();
};

// One entry of the engine's system list.
struct SystemEntry {
    const char* name = "";    // as docs/frame-order.md lists it
    std::size_t slot = 0;
    std::uint32_t phases = 0;  // bit per SystemPhase
    std::unique_ptr<EngineSystem> (*make)(Engine&) = nullptr;

    bool in(SystemPhase p) const { return (phases >> static_cast<unsigned>(p)) & 1u; }
};

namespace detail {
template <class T, class M>
constexpr bool overrides(M EngineSystem::*) { return false; }
template <class T, class M, class C>
constexpr bool overrides(M C::*) { return true; }
}  // namespace detail

// The list entry of system type T: built from T(Engine&) or T(), in the phases whose
// hooks T overrides (so a hook cannot be written and then never called).
template <class T>
SystemEntry systemEntry(const char* name) {
    static_assert(std::is_base_of_v<EngineSystem, T>);
    SystemEntry s;
    s.name = name;
    s.slot = SystemSlot<T>::id;
    const bool hooks[kSystemPhaseCount] = {
        detail::overrides<T>(&T::afterInput),      detail::overrides<T>(&T::fixedStep),
        detail::overrides<T>(&T::afterLateUpdate), detail::overrides<T>(&T::draw),
        detail::overrides<T>(&T::endOfFrame),
    };
    for (std::size_t i = 0; i < kSystemPhaseCount; ++i)
        if (hooks[i]) s.phases |= 1u << i;
    s.make = [](Engine& e) -> std::unique_ptr<EngineSystem> {
        if constexpr (std::is_constructible_v<T, Engine&>)
            return std::make_unique<T>(e);
        else
            return std::make_unique<T>();
    };
    return s;
}

// A system the engine was built without was asked for: a fault in how the
// program made its engine, not in any data. Logs which one and stops.
[[noreturn]] void missingSystem(const char* name);

}  // namespace cb
