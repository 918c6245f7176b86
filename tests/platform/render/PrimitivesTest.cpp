/*
 * Checks the geometry of the built-in shapes and how mesh assets cope with good and broken data. A
 * parameterised test walks the triangles of each shape for winding, normals and size, and another
 * projects a quad to confirm its winding on screen. The asset tests read JSON into a mesh, call
 * loaded(), then look at the sub-meshes left and the log.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"
#include "platform/render/Projection.h"

namespace platform::render {
namespace {

struct Shape {
    PrimitiveType type;
    Vec3 halfSize;  // of the bounding box
    bool closed;    // a solid: every face looks away from the centre
};

class PrimitiveShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(PrimitiveShapes, FacesLookOutwardsWithFlatNormalsAndTheStatedSize) {
    const Shape shape = GetParam();
    const MeshData d = buildPrimitive(shape.type);
    ASSERT_FALSE(d.indices.empty());
    ASSERT_EQ(d.indices.size() % 3, 0u);
    // The bounds start inside out, so the first triangle replaces both ends.
    Vec3 lo(1e9f), hi(-1e9f);
    for (size_t t = 0; t < d.indices.size(); t += 3) {
        const Vec3 a = d.vertices[d.indices[t]], b = d.vertices[d.indices[t + 1]],
                   c = d.vertices[d.indices[t + 2]];
        const Vec3 n = d.normals[d.indices[t]];
        EXPECT_EQ(n, d.normals[d.indices[t + 1]]) << "one normal per face";
        // Left-handed: the edge cross product points into the solid, the normal out of it.
        EXPECT_LT(glm::dot(glm::cross(b - a, c - a), n), 0);
        // An open shape lies in a plane through the origin, so this product would be 0 for it and
        // the check would fail.
        if (shape.closed) {
            EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f), 0) << "triangle " << t / 3;
        }
        // Bounds grow only from vertices a triangle uses, so a stray unused vertex would not
        // count.
        lo = glm::min(lo, glm::min(a, glm::min(b, c)));
        hi = glm::max(hi, glm::max(a, glm::max(b, c)));
    }
    for (int axis = 0; axis < 3; ++axis) {
        // Checking both ends also proves the shape is centred on the origin: a capsule runs from
        // -1 to 1 in y.
        EXPECT_NEAR(hi[axis], shape.halfSize[axis], 1e-4f);
        EXPECT_NEAR(lo[axis], -shape.halfSize[axis], 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(All, PrimitiveShapes,
                         ::testing::Values(Shape{PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}, true},
                                           Shape{PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, true},
                                           Shape{PrimitiveType::Capsule, {0.5f, 1, 0.5f}, true},
                                           Shape{PrimitiveType::Cylinder, {0.5f, 1, 0.5f}, true},
                                           Shape{PrimitiveType::Cone, {0.5f, 0.5f, 0.5f}, true},
                                           Shape{PrimitiveType::Plane, {5, 0, 5}, false},
                                           Shape{PrimitiveType::Quad, {0.5f, 0.5f, 0}, false}));

// GL keeps counter-clockwise triangles; the quad facing a camera must be one of them.
TEST(PrimitiveWinding, AQuadFacingTheCameraIsCounterClockwiseOnScreen) {
    const MeshData d = buildPrimitive(PrimitiveType::Quad);
    // The camera stands at z = -3 with the identity rotation, w first, and so looks along +z at
    // the quad.
    ViewProjection vp{
        viewMatrix({0, 0, -3}, Quat(1, 0, 0, 0)), perspective(60, 1, 0.3f, 100), {100, 100}};
    for (size_t t = 0; t < d.indices.size(); t += 3) {
        Vec2 p[3];
        for (int k = 0; k < 3; ++k) {
            const Vec3 s = worldToScreen(vp, d.vertices[d.indices[t + k]]);
            // worldToScreen counts y downwards. Without the sign change every triangle would seem
            // wound the other way.
            p[k] = {s.x, -s.y};  // y up, as GL's window space
        }
        // This is twice the triangle's area, positive when counter-clockwise: (0,0), (1,0), (0,1)
        // gives 1 * 1 - 0 * 0 = 1.
        const float signedArea =
            (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        EXPECT_GT(signedArea, 0);
    }
}

TEST(MeshAsset, BrokenGeometryIsLoggedAndNotDrawn) {
    struct Case {
        const char* json;
        // Null means the case must load without logging anything.
        const char* logged;
        int submeshesLeft;
    };
    // Bad indices cost the sub-mesh: three vertices allow indices 0 to 2, so 5 is refused, as are
    // two indices that make no triangle. One uv for three vertices costs only the uvs, and the
    // sub-mesh stays.
    const Case cases[] = {
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "submeshes": [[0,1,2]]})", nullptr, 1},
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "submeshes": [[0,1,5]]})", "index 5 is past",
         0},
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "submeshes": [[0,1]]})", "not whole triangles",
         0},
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "uvs": [[0,0]], "submeshes": [[0,1,2]]})",
         "uvs ignored", 1},
        {R"({"primitive": "Pyramid"})", "unknown primitive \"Pyramid\"", 0},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps one case's messages from satisfying the next.
        LogCapture log;
        Mesh mesh;
        mesh.setResourcePath("Meshes/Test");
        LoadContext ctx("Meshes/Test.json");
        readFields(Mesh::type(), &mesh, Json::parse(c.json), ctx);
        mesh.loaded();
        EXPECT_EQ(mesh.submeshCount(), c.submeshesLeft) << c.json;
        if (c.logged) {
            EXPECT_TRUE(log.contains("Meshes/Test")) << c.json;
            EXPECT_TRUE(log.contains(c.logged)) << c.json;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.json;
        }
    }
}

TEST(MeshAsset, NamedPrimitiveLoadsWithBounds) {
    Mesh mesh;
    LoadContext ctx;
    readFields(Mesh::type(), &mesh, Json::parse(R"({"primitive": "Cylinder"})"), ctx);
    mesh.loaded();
    ASSERT_EQ(mesh.submeshCount(), 1);
    // The farthest point is on a rim, 0.5 out and 1 up, so the radius is the root of 0.25 + 1,
    // about 1.118.
    EXPECT_NEAR(mesh.boundsRadius(), std::sqrt(1.25f), 1e-4f);
    EXPECT_EQ(mesh.normals().size(), mesh.vertices().size());
}

}  // namespace
}  // namespace platform::render
