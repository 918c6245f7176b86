/*
 * Checks that the mapping between world and screen, the ray through a pixel and the view frustum
 * agree with each other. Two kinds of camera feed the tests: a tilted one for round trips, where
 * each conversion is undone by its opposite, and an unrotated one at the origin, where the
 * expected pixel and depth can be worked out by hand. Screen points carry the depth in z, measured
 * in world units along the view.
 */
#include <gtest/gtest.h>

#include "platform/render/Projection.h"

namespace platform::render {
namespace {

ViewProjection lookingDown() {
    // A top-down camera: 10 up, tilted 60 degrees towards +z.
    return {viewMatrix({0, 10, -4}, euler({60, 0, 0})),
            perspective(60, 540.0f / 1170.0f, 0.3f, 200),
            {540, 1170}};
}

TEST(Projection, ScreenAndWorldRoundTrip) {
    const ViewProjection vp = lookingDown();
    for (Vec3 world : {Vec3(0, 0, 0), Vec3(3, 0, 5), Vec3(-2, 1.5f, 1), Vec3(0.5f, -1, 8)}) {
        const Vec3 screen = worldToScreen(vp, world);
        const Vec3 back = screenToWorld(vp, screen);
        EXPECT_NEAR(glm::distance(back, world), 0, 1e-3f)
            << world.x << "," << world.y << "," << world.z;
    }
    // The first two are opposite corners of the 540 by 1170 view, so the edges are covered as well
    // as the inside.
    for (Vec3 screen : {Vec3(0, 0, 5), Vec3(540, 1170, 50), Vec3(100, 900, 12)}) {
        const Vec3 again = worldToScreen(vp, screenToWorld(vp, screen));
        EXPECT_NEAR(again.x, screen.x, 1e-2f);
        EXPECT_NEAR(again.y, screen.y, 1e-2f);
        EXPECT_NEAR(again.z, screen.z, 1e-3f);
    }
}

TEST(Projection, PixelsCountFromTheTopLeftAndDepthAlongTheView) {
    const ViewProjection vp{
        viewMatrix({0, 0, 0}, Quat(1, 0, 0, 0)), perspective(90, 1, 0.1f, 100), {200, 100}};
    const Vec3 centre = worldToScreen(vp, {0, 0, 7});
    EXPECT_NEAR(centre.x, 100, 1e-3f);
    EXPECT_NEAR(centre.y, 50, 1e-3f);
    EXPECT_NEAR(centre.z, 7, 1e-5f);
    // With 90 degrees of view, the visible half height at depth 2 is 2, so (1, 1) lands halfway to
    // the edges: x = 150, y = 25.
    const Vec3 upRight = worldToScreen(vp, {1, 1, 2});
    EXPECT_GT(upRight.x, 100);
    EXPECT_LT(upRight.y, 50) << "up in the world is up on the screen";
    // The point at depth 50 under a pixel lies 50 in front of the camera.
    EXPECT_NEAR(screenToWorld(vp, {30, 80, 50}).z, 50, 1e-3f);
}

TEST(Projection, RayThroughThePixelPassesThroughItsWorldPoint) {
    const ViewProjection vp = lookingDown();
    const Vec3 target(2, 0, 6);
    const Vec3 s = worldToScreen(vp, target);
    const Ray ray = screenRay(vp, {s.x, s.y});
    // This projects the target onto the ray. It gives a distance only for a direction of length 1,
    // which is checked below.
    const float along = glm::dot(target - ray.origin, ray.direction);
    EXPECT_NEAR(glm::distance(ray.origin + ray.direction * along, target), 0, 1e-3f);
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
}

TEST(Projection, FrustumKeepsWhatTouchesTheViewAndDropsTheRest) {
    const ViewProjection vp{
        viewMatrix({0, 0, 0}, Quat(1, 0, 0, 0)), perspective(60, 1, 0.3f, 50), {100, 100}};
    const Frustum f(vp.projection * vp.view);
    EXPECT_TRUE(f.intersectsSphere({0, 0, 10}, 0.5f));
    EXPECT_FALSE(f.intersectsSphere({0, 0, -5}, 1));    // behind
    EXPECT_FALSE(f.intersectsSphere({0, 0, 60}, 1));    // past the far plane
    EXPECT_FALSE(f.intersectsSphere({20, 0, 10}, 1));   // off to the side
    // At depth 10 the side plane is at x = 10 * tan(30) = 5.77, so a sphere centred at 6.2 with
    // radius 1 still reaches inside.
    EXPECT_TRUE(f.intersectsSphere({6.2f, 0, 10}, 1));  // straddles the side plane
}

}  // namespace
}  // namespace platform::render
