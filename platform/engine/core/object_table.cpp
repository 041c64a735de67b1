/*
 * Hands out and retires object handles, reusing the most recently freed slot first. The slots,
 * free list and live count are function-local statics built on first use, and Add and Remove keep
 * them in step.
 */
#include "platform/engine/core/object_table.h"

#include "platform/engine/core/script_error.h"

namespace engine {

namespace {
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}
std::size_t& Live() {
    static std::size_t live = 0;
    return live;
}
} // namespace

void ThrowScriptError(std::string message) { throw ScriptError(std::move(message)); }

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    static std::vector<Slot> slots(1); // slot 0 stays empty
    return slots;
}

ObjectId ObjectTable::Add(EngineObject* object) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    ++Live();
    return {index, slots[index].generation};
}

void ObjectTable::Remove(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return;
    Slot& s = slots[id.index];
    // Makes a second Remove harmless, as when Kill is followed by the destructor; otherwise the
    // index would enter the free list twice and two objects could share a slot.
    if (s.generation != id.generation) return;
    s.object = nullptr;
    ++s.generation;
    // After wrapping round, 0 is skipped, so a handle with generation 0 never matches a slot.
    if (s.generation == 0) s.generation = 1;
    FreeSlots().push_back(id.index);
    --Live();
}

std::size_t ObjectTable::LiveCount() { return Live(); }

} // namespace engine
