/*
 * Blends the waiting quaternion pairs, four at once with SSE2 or one by one through nlerp
 * elsewhere. The batch runs when its fourth entry is added or when it is finished with fewer, and
 * destinations are written only then, so each must stay in place until that point.
 */
#include "platform/anim/NlerpBatch.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::anim {

#if defined(__SSE2__)

namespace {

static_assert(sizeof(Quat) == 4 * sizeof(float) && offsetof(Quat, x) == 0 &&
                  offsetof(Quat, y) == 4 && offsetof(Quat, z) == 8 && offsetof(Quat, w) == 12,
              "the lanes read quaternions as x, y, z, w");

// One component of four quaternions.
struct Lanes {
    __m128 x, y, z, w;
};

Lanes load(const std::array<Quat, 4>& q) {
    Lanes l{_mm_loadu_ps(&q[0].x), _mm_loadu_ps(&q[1].x), _mm_loadu_ps(&q[2].x),
            _mm_loadu_ps(&q[3].x)};
    // Turns four whole quaternions into one register per component, so l.x holds the x of all
    // four.
    _MM_TRANSPOSE4_PS(l.x, l.y, l.z, l.w);
    return l;
}

// Left to right, as nlerp adds them.
__m128 dot(const Lanes& a, const Lanes& b) {
    __m128 d = _mm_mul_ps(a.x, b.x);
    d = _mm_add_ps(d, _mm_mul_ps(a.y, b.y));
    d = _mm_add_ps(d, _mm_mul_ps(a.z, b.z));
    return _mm_add_ps(d, _mm_mul_ps(a.w, b.w));
}

__m128 towards(__m128 a, __m128 b, __m128 t) {
    return _mm_add_ps(a, _mm_mul_ps(t, _mm_sub_ps(b, a)));
}

}  // namespace

void NlerpBatch::run() {
    // A partly filled batch still computes four lanes; identities give the spare ones defined
    // input, and their results are not stored.
    for (size_t i = n_; i < kLanes; ++i) a_[i] = b_[i] = quatIdentity(), t_[i] = 0;
    const Lanes a = load(a_);
    Lanes b = load(b_);
    // The shorter arc: b's signs flip where the quaternions point apart.
    const __m128 zero = _mm_setzero_ps();
    // -0.0f has only its sign bit set, so the mask negates a lane of b where the dot product is
    // below zero and leaves the others as they are.
    const __m128 flip = _mm_and_ps(_mm_cmplt_ps(dot(a, b), zero), _mm_set1_ps(-0.0f));
    b = {_mm_xor_ps(b.x, flip), _mm_xor_ps(b.y, flip), _mm_xor_ps(b.z, flip),
         _mm_xor_ps(b.w, flip)};
    const __m128 t = _mm_loadu_ps(t_.data());
    Lanes r{towards(a.x, b.x, t), towards(a.y, b.y, t), towards(a.z, b.z, t), towards(a.w, b.w, t)};
    // A float's square root rounds the same as the double one nlerp takes and narrows.
    const __m128 len = _mm_sqrt_ps(dot(r, r));
    const __m128 tiny = _mm_cmplt_ps(len, _mm_set1_ps(1e-6f));
    const auto unit = [&](__m128 c, __m128 identity) {
        // Both outcomes are computed and the mask picks one, so a lane of near-zero length yields
        // the identity whatever its division gave.
        return _mm_or_ps(_mm_and_ps(tiny, identity), _mm_andnot_ps(tiny, _mm_div_ps(c, len)));
    };
    r = {unit(r.x, zero), unit(r.y, zero), unit(r.z, zero), unit(r.w, _mm_set1_ps(1))};
    _MM_TRANSPOSE4_PS(r.x, r.y, r.z, r.w);
    const __m128 rows[kLanes] = {r.x, r.y, r.z, r.w};
    // All inputs were copied on adding, so writing one result cannot disturb another lane.
    for (size_t i = 0; i < n_; ++i) _mm_storeu_ps(&out_[i]->x, rows[i]);
    n_ = 0;
}

#else

void NlerpBatch::run() {
    for (size_t i = 0; i < n_; ++i) *out_[i] = nlerp(a_[i], b_[i], t_[i]);
    n_ = 0;
}

#endif

}  // namespace platform::anim
