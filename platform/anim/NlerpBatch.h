#pragma once
// Rotation blends gathered and worked out four at a time. Each lane does what nlerp does, the same
// operations in the same order, so every result has the bits nlerp would give; a crowd's poses
// blend some thousands of rotations a frame and one at a time the square root and divisions of
// each wait on the previous.
#include <array>
#include <cstddef>

#include "platform/core/Math.h"

namespace platform::anim {

class NlerpBatch {
  public:
    NlerpBatch() = default;
    NlerpBatch(const NlerpBatch&) = delete;
    NlerpBatch& operator=(const NlerpBatch&) = delete;
    // Results still waiting are written.
    ~NlerpBatch() { finish(); }

    // `out` := nlerp(a, b, t), by the time the batch is finished at the latest. `a` and `b` are
    // copied, so `out` may be either of them.
    void add(const Quat& a, const Quat& b, float t, Quat& out) {
        a_[n_] = a;
        b_[n_] = b;
        t_[n_] = clamp01(t);
        out_[n_] = &out;
        if (++n_ == kLanes) run();
    }
    void finish() {
        if (n_ > 0) run();
    }

  private:
    static constexpr size_t kLanes = 4;
    void run();

    std::array<Quat, kLanes> a_, b_;
    std::array<float, kLanes> t_;
    std::array<Quat*, kLanes> out_;
    size_t n_ = 0;
};

}  // namespace platform::anim
