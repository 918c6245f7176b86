#pragma once
// The root of everything the engine can name: objects, components and data assets. Each gets a
// generation-checked id in a process-wide table, so weak references can tell when it is gone.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class TypeInfo;

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
    uint64_t packed() const { return (uint64_t(generation) << 32) | index; }
    static ObjectId unpack(uint64_t v) { return {uint32_t(v), uint32_t(v >> 32)}; }
};

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    virtual const TypeInfo& typeInfo() const = 0;
    // A readable name for log lines (an object's name, a component's object name, an asset path).
    virtual std::string displayName() const = 0;

    // Looks an id up; null when the object was destroyed (or the id never existed). Inline: every
    // weak reference read goes through it, bones and colliders by the thousand a frame.
    static Object* find(ObjectId id);

  private:
    ObjectId id_;
};

namespace detail {

// The process-wide table behind every id: a slot per live object, its generation bumped when
// the object goes, so old ids stop resolving. Slot 0 is never used.
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct ObjectTable {
    std::vector<ObjectSlot> slots{ObjectSlot{}};
    std::vector<uint32_t> free;
};

inline ObjectTable& objectTable() {
    static ObjectTable t;
    return t;
}

}  // namespace detail

inline Object* Object::find(ObjectId id) {
    const detail::ObjectTable& t = detail::objectTable();
    if (id.generation == 0 || id.index >= t.slots.size()) return nullptr;
    const detail::ObjectSlot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace platform
