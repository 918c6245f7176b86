#pragma once
// A count of the edits that systems mirroring the scene must notice: a transform moved, an
// object's layer or a collider's trigger flag changed, a body's velocity was set. A system that
// saw the same count since its last look has nothing to read again. One count serves every
// world: another world's edits only cost a needless look.
#include <cstdint>

namespace platform {

inline uint64_t& sceneEditCount() {
    static uint64_t count = 1;
    return count;
}
inline void noteSceneEdit() {
    ++sceneEditCount();
}

// A count of objects moved to another parent or to another place among their siblings: beyond
// objects made and destroyed, what changes the order in which a walk of the scene meets them.
inline uint64_t& treeMoveCount() {
    static uint64_t count = 1;
    return count;
}
inline void noteTreeMove() {
    ++treeMoveCount();
}

}  // namespace platform
