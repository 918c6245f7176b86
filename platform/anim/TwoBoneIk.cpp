#include "platform/anim/TwoBoneIk.h"

#include <algorithm>
#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

namespace platform::anim {

namespace {

float angleBetween(Vec3 a, Vec3 b) {
    const float d = glm::dot(glm::normalize(a), glm::normalize(b));
    return float(std::acos(double(std::clamp(d, -1.0f, 1.0f))));
}

Vec3 bendAxis(Vec3 toShoulder, Vec3 toHand, Vec3 hint) {
    Vec3 n = glm::cross(toShoulder, toHand);
    if (glm::dot(n, n) > 1e-10f * glm::dot(toShoulder, toShoulder) * glm::dot(toHand, toHand))
        return glm::normalize(n);
    // A straight arm has no bend plane; the hint, made square to the arm, picks one.
    n = hint - toShoulder * (glm::dot(hint, toShoulder) / glm::dot(toShoulder, toShoulder));
    if (glm::dot(n, n) < 1e-12f)
        n = glm::cross(toShoulder, std::abs(toShoulder.y) < 0.9f * glm::length(toShoulder)
                                       ? Vec3(0, 1, 0)
                                       : Vec3(1, 0, 0));
    return glm::normalize(n);
}

}  // namespace

ArmTurns solveTwoBone(const ArmPose& arm, Vec3 goal, Vec3 bendAxisHint) {
    const Vec3 toShoulder = arm.shoulder - arm.elbow, toHand = arm.hand - arm.elbow;
    const float upperLength = glm::length(toShoulder), lowerLength = glm::length(toHand);
    if (upperLength < 1e-6f || lowerLength < 1e-6f) return {};

    // The elbow angle that puts the hand at the goal's distance from the shoulder.
    const float slack = 1e-4f * (upperLength + lowerLength);
    const float reach =
        std::clamp(glm::length(goal - arm.shoulder), std::abs(upperLength - lowerLength) + slack,
                   upperLength + lowerLength - slack);
    const float cosElbow = (upperLength * upperLength + lowerLength * lowerLength - reach * reach) /
                           (2 * upperLength * lowerLength);
    const float wanted = float(std::acos(double(std::clamp(cosElbow, -1.0f, 1.0f))));
    const Vec3 axis = bendAxis(toShoulder, toHand, bendAxisHint);

    ArmTurns turns;
    turns.lower = glm::angleAxis(wanted - angleBetween(toShoulder, toHand), axis);
    // Then swing the whole arm so the bent hand points at the goal.
    const Vec3 bentHand = arm.elbow + rotate(turns.lower, toHand);
    const Vec3 from = bentHand - arm.shoulder, to = goal - arm.shoulder;
    if (glm::dot(to, to) > 1e-12f && glm::dot(from, from) > 1e-12f)
        turns.upper = glm::rotation(glm::normalize(from), glm::normalize(to));
    return turns;
}

}  // namespace platform::anim
