#pragma once
// The root of everything the engine can name: objects, components and data assets. Each gets a
// generation-checked id in a process-wide table, so weak references can tell when it is gone.
#include <cstdint>
#include <string>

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

    // Looks an id up; null when the object was destroyed (or the id never existed).
    static Object* find(ObjectId id);

private:
    ObjectId id_;
};

}  // namespace platform
