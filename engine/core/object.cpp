/*
 * Gives each object a slot and generation in a shared table, and turns such a pair back into a
 * pointer. Construction claims a slot, destruction releases it, and resolve compares generations.
 */
#include "engine/core/object.h"

#include <vector>

namespace cb {
namespace {

struct SlotEntry {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Slot 0 is never handed out so that a zero handle is always empty.
struct SlotTable {
    std::vector<SlotEntry> entries{1};
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

SlotTable& table() {
    static SlotTable t;
    return t;
}

}  // namespace

Object::Object() {
    SlotTable& t = table();
    if (!t.freeSlots.empty()) {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.entries.size());
        t.entries.emplace_back();
    }
    t.entries[slot_].object = this;
    generation_ = t.entries[slot_].generation;
    ++t.live;
}

// Delegates to the default constructor, so the copy claims its own slot.
Object::Object(const Object&) : Object() {}

Object::~Object() {
    SlotTable& t = table();
    SlotEntry& e = t.entries[slot_];
    e.object = nullptr;
    // If the object in slot 5, generation 1 dies, the next one there gets generation 2, and the
    // old pair (5, 1) resolves to null.
    ++e.generation;
    t.freeSlots.push_back(slot_);
    --t.live;
}

Object* Object::resolve(std::uint32_t slot, std::uint32_t generation) {
    SlotTable& t = table();
    if (slot >= t.entries.size()) return nullptr;
    const SlotEntry& e = t.entries[slot];
    return e.generation == generation ? e.object : nullptr;
}

std::size_t Object::liveCount() { return table().live; }

}  // namespace cb
