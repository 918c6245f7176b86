/*
 * Pins the math helpers to tables of known results: Euler angles, quaternions, vector angles,
 * damping, rounding and interpolation. Most checks allow a small tolerance, and exact comparison
 * is kept for results that must land on a value. Quaternion literals put w first, while the table
 * rows and expectQuat list x, y, z, w.
 */
#include <gtest/gtest.h>

#include "platform/core/Math.h"

using namespace platform;

namespace {
// Compares component by component, so q and -q count as different although they describe the same
// rotation; the functions checked with it must also get the sign right.
void expectQuat(const Quat& q, float x, float y, float z, float w, float eps = 1e-6f) {
    EXPECT_NEAR(q.x, x, eps);
    EXPECT_NEAR(q.y, y, eps);
    EXPECT_NEAR(q.z, z, eps);
    EXPECT_NEAR(q.w, w, eps);
}
}  // namespace

// Angles are in degrees. The mixed row fixes the order: its numbers come from turning about z
// first, then x, then y, and another order would change them.
TEST(Math, EulerToQuaternionTable) {
    struct Case {
        Vec3 euler;
        float x, y, z, w;
    };
    const Case cases[] = {
        {{0, 90, 0}, 0, 0.7071068f, 0, 0.7071068f},
        {{90, 0, 0}, 0.7071068f, 0, 0, 0.7071068f},
        {{30, 45, 60}, 0.3919038f, 0.2005621f, 0.3604234f, 0.8223631f},
    };
    for (const auto& c : cases) expectQuat(euler(c.euler), c.x, c.y, c.z, c.w);
}

TEST(Math, AxesAreLeftHandedAndPitchDown) {
    const Vec3 f = rotate(euler({0, 90, 0}), {0, 0, 1});
    EXPECT_NEAR(f.x, 1, 1e-6f);
    EXPECT_NEAR(f.z, 0, 1e-6f);
    // A pitch of -30 lifts the forward axis to y = sin 30 = 0.5, so positive pitch looks down.
    const Vec3 up = rotate(euler({-30, 0, 0}), {0, 0, 1});
    EXPECT_NEAR(up.y, 0.5f, 1e-6f);
    EXPECT_NEAR(up.z, 0.8660254f, 1e-6f);
}

TEST(Math, EulerAnglesRoundTripInZeroTo360) {
    const Vec3 cases[] = {{10, 20, 30}, {350, 10, 0}, {0, 270, 0}, {45, 0, 300}};
    for (const Vec3& e : cases) {
        const Vec3 back = eulerAngles(euler(e));
        EXPECT_NEAR(back.x, e.x, 1e-3f);
        EXPECT_NEAR(back.y, e.y, 1e-3f);
        EXPECT_NEAR(back.z, e.z, 1e-3f);
    }
    // Negative input comes back in the 0 to 360 range: -90 + 360 = 270.
    EXPECT_NEAR(eulerAngles(euler({0, -90, 0})).y, 270, 1e-3f);
}

TEST(Math, NlerpTable) {
    const Quat id = quatIdentity();
    const Quat yaw90(0.7071068f, 0, 0.7071068f, 0);
    expectQuat(nlerp(id, yaw90, 0.5f), 0, 0.3826834f, 0, 0.9238795f);
    // The end is negated but is the same rotation, so the result must equal the line above: the
    // blend takes the short way round.
    expectQuat(nlerp(id, Quat(-0.7071068f, 0, -0.7071068f, 0), 0.5f), 0, 0.3826834f, 0, 0.9238795f);
    // Tells nlerp from slerp: mixing gives y 0.1768 and w 0.9268, and dividing by the length
    // 0.9435 yields 0.1874 and 0.9823. A slerp would give y 0.1951.
    expectQuat(nlerp(id, yaw90, 0.25f), 0, 0.1873655f, 0, 0.9822902f);
    expectQuat(nlerp(id, yaw90, 1.7f), 0, 0.7071068f, 0, 0.7071068f);
}

TEST(Math, AngleBetweenVectors) {
    struct Case {
        Vec3 a, b;
        float degrees;
    };
    // Vectors too short to have a usable direction give 0 instead of NaN: a length of 1e-8 counts
    // as zero, while 1e-4 still measures the full 90.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90},        {{1, 0, 0}, {1, 1, 0}, 45},
        {{1, 0, 0}, {-1, 0, 0}, 180},      {{1, 2, 3}, {-2, 0.5f, 1}, 76.50947f},
        {{0, 0, 0}, {1, 0, 0}, 0},         {{1e-8f, 0, 0}, {0, 1e-8f, 0}, 0},
        {{1e-4f, 0, 0}, {0, 1e-4f, 0}, 90},
    };
    for (const auto& c : cases) EXPECT_NEAR(angle(c.a, c.b), c.degrees, 1e-4f);
}

TEST(Math, LookRotation) {
    expectQuat(lookRotation({1, 0, 0}), 0, 0.7071068f, 0, 0.7071068f);
    expectQuat(lookRotation({1, 0, 1}), 0, 0.3826835f, 0, 0.9238796f);
    // Measured as an angle because a half turn may come out with either sign, which expectQuat
    // would reject.
    EXPECT_LT(angle(lookRotation({0, 0, -1}), Quat(0, 0, 1, 0)), 1e-3f);
    expectQuat(lookRotation({0, 0, 0}), 0, 0, 0, 1);
}

TEST(Math, SmoothDampSteps) {
    // Passed by reference and updated by each call; the later steps depend on the velocity the
    // previous one left behind.
    Vec3 v(0);
    Vec3 p = smoothDamp({0, 0, 0}, {10, 0, 0}, v, 0.3f, INFINITY, 0.02f);
    EXPECT_NEAR(p.x, 0.07957172f, 1e-6f);
    EXPECT_NEAR(v.x, 7.780728f, 1e-4f);
    p = smoothDamp(p, {10, 0, 0}, v, 0.3f, INFINITY, 0.02f);
    EXPECT_NEAR(p.x, 0.2947245f, 1e-6f);
    p = smoothDamp(p, {10, 0, 0}, v, 0.3f, INFINITY, 0.02f);
    EXPECT_NEAR(p.x, 0.6104155f, 1e-6f);

    Vec3 clampedV(0);
    // A top speed of 5 limits the distance considered to 5 * 0.3 = 1.5 of the 10, so the step is
    // 0.15 of the unlimited 0.0796.
    EXPECT_NEAR(smoothDamp({0, 0, 0}, {10, 0, 0}, clampedV, 0.3f, 5, 0.02f).x, 0.01193571f, 1e-7f);
    Vec3 bigV(0);
    EXPECT_NEAR(smoothDamp({0, 0, 0}, {10, 0, 0}, bigV, 0.3f, INFINITY, 1.0f).x, 9.222681f, 1e-4f);
    Vec3 fast(20, 0, 0);
    // At speed 20 the step would pass the target, so it must stop exactly at 10 with its velocity
    // cleared.
    const Vec3 guarded = smoothDamp({9.9f, 0, 0}, {10, 0, 0}, fast, 0.3f, INFINITY, 0.02f);
    EXPECT_EQ(guarded.x, 10);
    EXPECT_EQ(fast.x, 0);
}

TEST(Math, RoundToIntHalvesToEven) {
    // Ties go to the even neighbour, so 2.5 becomes 2 but 3.5 becomes 4; adding 0.5 and truncating
    // would give 3 for 2.5.
    const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}};
    for (auto [v, r] : cases) EXPECT_EQ(roundToInt(v), r) << v;
}

TEST(Math, LerpClampsTToZeroToOne) {
    const std::pair<float, float> cases[] = {{-1.0f, 10}, {-0.01f, 10}, {0, 10}, {0.25f, 12.5f},
                                             {1, 20},     {1.01f, 20},  {5, 20}};
    for (const auto& [t, expected] : cases) EXPECT_FLOAT_EQ(lerp(10, 20, t), expected) << "t = " << t;
    // Without the clamp, t = 2 would run on to 0.
    EXPECT_FLOAT_EQ(lerp(20, 10, 2), 10) << "clamped going down too";
}
