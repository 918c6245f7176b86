// What the renderer builds each frame, seen through the null backend (no display needed).
#include <gtest/gtest.h>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostEffect.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace platform::render {
namespace {

// Each test gets a world of its own with a null renderer of 400 by 800 output and one main camera
// of depth 0. The member order matters: world_ has to be built before renderer_, which refers to
// the subsystem added to it.
class FrameTest : public ::testing::Test {
  protected:
    FrameTest() : renderer_(world_.addSubsystem(makeNullRenderer({400, 800}))) {
        camera_ = &addCamera("Main Camera", 0);
    }

    Camera& addCamera(const char* name, float depth) {
        GameObject& o = world_.createObject(name);
        // With the default rotation the camera looks along +z, so a cube at z = 8 is 18 units away
        // and one at z = -30 lies behind.
        o.transform().setPosition({0, 0, -10});
        auto& c = o.addComponent<Camera>();
        c.setDepth(depth);
        return c;
    }

    // The material goes in by pointer, so tests can tell batches apart by comparing addresses with
    // the fixture's materials.
    MeshRenderer& addCube(Vec3 at, Material* m, int layer = 0) {
        GameObject& o = world_.createObject("Cube");
        o.transform().setPosition(at);
        o.setLayer(layer);
        auto& r = o.addComponent<MeshRenderer>();
        r.setMesh(&Mesh::primitive(PrimitiveType::Cube));
        r.setSharedMaterial(m);
        return r;
    }

    // The frame is built by the world's step, so scene changes have to be made before this call to
    // show in the result.
    const Frame& frame() {
        world_.step(1);
        return renderer_.lastFrame();
    }

    World world_;
    Renderer& renderer_;
    Camera* camera_;
    Material red_{ShaderKind::Lit}, blue_{ShaderKind::Lit}, glass_{ShaderKind::Transparent};
};

TEST_F(FrameTest, RepeatedMeshAndMaterialPairsShareOneInstancedBatch) {
    for (int i = 0; i < 6; ++i) addCube({float(i) - 3, 0, 0}, &red_);
    for (int i = 0; i < 3; ++i) addCube({float(i), 2, 0}, &blue_);
    const Frame& f = frame();
    ASSERT_EQ(f.cameras.size(), 1u);
    ASSERT_EQ(f.cameras[0].opaqueCount, 2u);
    int redInstances = 0, blueInstances = 0;
    // The order of the two opaque batches is left open: instances are summed by material, and
    // whatever is not red counts as blue.
    for (const DrawBatch& b : f.batches)
        (b.material == &red_ ? redInstances : blueInstances) += int(b.instanceCount);
    EXPECT_EQ(redInstances, 6);
    EXPECT_EQ(blueInstances, 3);
    EXPECT_EQ(renderer_.stats().instances, 9);
}

TEST_F(FrameTest, TransparentObjectsDrawAfterOpaqueOnesFarthestFirst) {
    // From the camera at z = -10 the cubes are 18, 10 and 12 units away.
    addCube({0, 0, 8}, &glass_);
    addCube({0, 0, 0}, &red_);
    addCube({0, 0, 2}, &glass_);
    const Frame& f = frame();
    const CameraPass& pass = f.cameras[0];
    ASSERT_EQ(pass.opaqueCount, 1u);
    ASSERT_EQ(pass.transparentCount, 2u);
    // A pass keeps its batches in one run, opaque ones first. With one opaque batch at firstBatch,
    // the transparent ones sit at +1 and +2.
    const DrawBatch& first = f.batches[pass.firstBatch + 1];
    const DrawBatch& second = f.batches[pass.firstBatch + 2];
    // Column 3 of an instance matrix is its translation, so its z tells which cube the batch
    // holds.
    EXPECT_FLOAT_EQ(f.instances[first.firstInstance][3].z, 8);
    EXPECT_FLOAT_EQ(f.instances[second.firstInstance][3].z, 2);
}

TEST_F(FrameTest, CamerasCullByLayerMaskAndByTheirView) {
    Layers::setName(9, "Hidden");
    // All bits but bit 9 are set, so the camera sees every layer except "Hidden".
    camera_->setCullingMask({~(1u << 9)});
    addCube({0, 0, 0}, &red_);
    addCube({1, 0, 0}, &red_, 9);
    addCube({0, 0, -30}, &red_);  // behind the camera
    const Frame& f = frame();
    ASSERT_EQ(f.cameras[0].opaqueCount, 1u);
    EXPECT_EQ(f.batches[0].instanceCount, 1u);
    // Two of the three cubes are left out yet the counter reads 1, so it does not count both the
    // layer mask and the view test.
    EXPECT_EQ(renderer_.stats().culled, 1);
    // Layer names are set through static calls and do not belong to the world, so the test puts
    // them back itself.
    Layers::reset();
}

TEST_F(FrameTest, CamerasDrawInDepthOrderAndADisabledOneOnlyWhenAsked) {
    Camera& late = addCamera("Late", 5);
    Camera& early = addCamera("Early", -5);
    Camera& overlay = addCamera("Overlay", -100);
    // Its depth of -100 would place it first if depth alone decided, which makes its last place
    // below telling.
    overlay.setEnabled(false);
    late.setBackgroundColor({1, 0, 0, 1});
    early.setBackgroundColor({0, 1, 0, 1});
    camera_->setBackgroundColor({0, 0, 1, 1});
    overlay.setBackgroundColor({1, 1, 1, 1});
    // Turns each camera's background into one number, g + 2r + 4b: early (green) gives 1, late
    // (red) 2, main (blue) 4 and overlay (white) 7. It reads the last frame when called, so it has
    // to follow frame().
    auto order = [&] {
        std::vector<float> reds;
        for (const CameraPass& p : renderer_.lastFrame().cameras)
            reds.push_back(p.background.g + 2 * p.background.r + 4 * p.background.b);
        return reds;
    };
    frame();
    EXPECT_EQ(order(), (std::vector<float>{1, 4, 2}));  // early, main, late
    // Asking draws nothing at once; the request is met by the frame that the next step builds.
    overlay.render();
    frame();
    EXPECT_EQ(order(), (std::vector<float>{1, 4, 2, 7}))
        << "asked for, drawn after the regular cameras";
    frame();
    EXPECT_EQ(order().size(), 3u) << "once per request";
}

// Blits the image through the grey material, then draws the overlay camera, if one is set, over
// the result. The overlay is not owned, and null leaves just the blit.
class CountingEffect final : public PostEffect {
  public:
    PLATFORM_TYPE()
    Material grey{ShaderKind::Grayscale};
    Camera* overlay = nullptr;
    void renderImage(PostEffectContext& image) override {
        image.blit(grey);
        if (overlay) image.renderCamera(*overlay);
    }
};
const TypeInfo& CountingEffect::type() {
    // The static local is built on the first call, so every caller gets the same description
    // object.
    static const TypeInfo info = makeType<CountingEffect, PostEffect>("CountingEffect");
    return info;
}

TEST_F(FrameTest, PostEffectCopiesThroughItsMaterialThenDrawsTheOverlayOnTop) {
    Camera& overlay = addCamera("Overlay", 0);
    // Disabled, the overlay is drawn through the effect alone; enabled, it would add a camera pass
    // of its own.
    overlay.setEnabled(false);
    overlay.setClearFlags(ClearFlags::Nothing);
    auto& effect = camera_->gameObject().addComponent<CountingEffect>();
    effect.overlay = &overlay;
    const Frame& f = frame();
    ASSERT_EQ(f.passes.size(), 3u);
    EXPECT_EQ(f.passes[0].kind, Pass::Kind::Camera);
    EXPECT_EQ(f.passes[1].kind, Pass::Kind::Blit);
    EXPECT_EQ(f.passes[1].blit, &effect.grey);
    EXPECT_EQ(f.passes[2].kind, Pass::Kind::Camera);
    // A camera pass holds an index into the frame's cameras, through which its settings are found.
    EXPECT_EQ(f.cameras[f.passes[2].camera].clear, ClearFlags::Nothing);
    effect.setEnabled(false);
    EXPECT_EQ(frame().passes.size(), 1u);
}

TEST_F(FrameTest, ScreenFollowsTheOutputAndCameraMapsPointsWithIt) {
    frame();
    EXPECT_EQ(Screen::of(world_).width, 400);
    EXPECT_EQ(Screen::of(world_).height, 800);
    // The origin lies straight ahead of the camera, so it maps to the middle of 400 by 800, and z
    // gives the distance of 10 units.
    const Vec3 centre = camera_->worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 200, 1e-3f);
    EXPECT_NEAR(centre.y, 400, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
}

TEST_F(FrameTest, HeadlessScreenshotSaysItHasNoImage) {
    LogCapture log;
    frame();
    EXPECT_FALSE(renderer_.screenshot("/tmp/none.png"));
    EXPECT_TRUE(log.contains("headless renderer draws no image"));
    // Handle 0 means failure, here for a width of zero; a valid 1 by 1 image gets a nonzero handle
    // even without a display.
    EXPECT_EQ(renderer_.createTexture(0, 4, nullptr), 0u);
    EXPECT_TRUE(log.contains("createTexture: bad image 0 x 4"));
    const uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_NE(renderer_.createTexture(1, 1, pixel), 0u);
}

TEST_F(FrameTest, UiDrawListComesFromItsSourceAfterTheCameras) {
    UiDrawList ui;
    ui.vertices.resize(4);
    ui.indices = {0, 1, 2, 0, 2, 3};
    ui.batches.push_back({0, false, {}, 0, 6});
    renderer_.setUiSource([&] { return &ui; });
    // The frame refers to the source's own list instead of a copy, so the list must outlive its
    // use. Its six indices make the two triangles counted below.
    EXPECT_EQ(frame().ui, &ui);
    EXPECT_EQ(renderer_.stats().uiTriangles, 2);
}

}  // namespace
}  // namespace platform::render
