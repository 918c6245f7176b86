/*
 * Claims a table slot for each object on construction and releases it on destruction, reusing
 * freed slots before growing the table.
 */
#include "platform/core/Object.h"

namespace platform {

Object::Object() {
    detail::ObjectTable& t = detail::objectTable();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = uint32_t(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].generation};
}

Object::~Object() {
    detail::ObjectTable& t = detail::objectTable();
    detail::ObjectSlot& s = t.slots[id_.index];
    s.object = nullptr;
    // Outdates existing ids before the slot is reused; wrapping skips 0, which means no object.
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(id_.index);
}

}  // namespace platform
