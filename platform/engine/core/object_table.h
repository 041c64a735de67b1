#pragma once
// Identity of engine objects (scene objects, components, assets). A handle is an index and a
// generation; destroying an object bumps its slot's generation, so every handle to it reads empty from
// that moment on, although the memory is freed only at the end of the frame.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0; ///< 0 is the empty handle
    std::uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return index != 0; }
};

class EngineObject;

class ObjectTable {
public:
    static ObjectId Add(EngineObject* object);
    /// The handle reads empty from now on; the slot may be reused.
    static void Remove(ObjectId id);
    static EngineObject* Lookup(ObjectId id) {
        auto& slots = Slots();
        if (id.index == 0 || id.index >= slots.size()) return nullptr;
        const Slot& s = slots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    static std::size_t LiveCount();

private:
    struct Slot {
        EngineObject* object = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
};

/// Base of everything a reference can point at.
class EngineObject {
public:
    EngineObject() : id_(ObjectTable::Add(this)) {}
    virtual ~EngineObject() { ObjectTable::Remove(id_); }
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    ObjectId Id() const { return id_; }
    /// False from the moment it is destroyed, even before its memory goes.
    bool IsAlive() const { return ObjectTable::Lookup(id_) == this; }
    /// The object's name (a component answers its scene object's name).
    virtual const std::string& Name() const = 0;

protected:
    friend class Engine;
    /// Marks it gone for every handle; the destructor later does nothing more.
    void Kill() { ObjectTable::Remove(id_); }

private:
    ObjectId id_;
};

} // namespace engine
