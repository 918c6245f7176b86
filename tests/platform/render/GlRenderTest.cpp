// Windowed rendering under a real GL context (Xvfb in CI); skipped when no display opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/assets/Resources.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/DevPanel.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostEffect.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"

namespace platform::render {
namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Color at(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
};

// One window for the whole program, never closed: closing unloads the system's GL driver, whose
// own allocations the leak checker then cannot name (and so cannot be told to ignore).
Window* sharedWindow() {
    static Window* window = Window::open({.width = 200, .height = 300, .hidden = true}).release();
    return window;
}

class GlRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = sharedWindow();
        if (!window_) GTEST_SKIP() << "no display";
        auto renderer = makeGlRenderer(*window_);
        if (!renderer) GTEST_SKIP() << "no usable OpenGL 3.3";
        renderer_ = &world_.addSubsystem(std::move(renderer));
        camera_ = &world_.createObject("Main Camera").addComponent<Camera>();
        camera_->gameObject().setTag("MainCamera");
        camera_->transform().setPosition({0, 0, -5});
        camera_->setBackgroundColor({0, 0, 0.5f, 1});
        GameObject& sun = world_.createObject("Sun");
        sun.transform().setEulerAngles({50, 30, 0});
        light_ = &sun.addComponent<Light>();
    }

    MeshRenderer& addShape(const char* name, PrimitiveType type, Material& m, Vec3 at) {
        GameObject& o = world_.createObject(name);
        o.transform().setPosition(at);
        auto& r = o.addComponent<MeshRenderer>();
        r.setMesh(&Mesh::primitive(type));
        r.setSharedMaterial(&m);
        return r;
    }

    Image shot(const char* name) {
        world_.step(1);
        const auto file = std::filesystem::path(VANTOREL_BINARY_DIR) / (std::string(name) + ".png");
        EXPECT_TRUE(renderer_->screenshot(file));
        return read(file);
    }

    static Image read(const std::filesystem::path& file) {
        Image img;
        int channels = 0;
        uint8_t* data = stbi_load(file.string().c_str(), &img.width, &img.height, &channels, 4);
        if (!data) {
            ADD_FAILURE() << "cannot read " << file;
            return img;
        }
        img.rgba.assign(data, data + size_t(img.width) * size_t(img.height) * 4);
        stbi_image_free(data);
        return img;
    }

    // The largest difference of two images in a colour channel, in 255ths; 255 for other sizes.
    static int largestDifference(const Image& a, const Image& b) {
        if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 255;
        int largest = 0;
        for (size_t i = 0; i < a.rgba.size(); ++i)
            if (i % 4 != 3) largest = std::max(largest, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
        return largest;
    }

    static bool near(Color a, Color b, float tolerance = 0.08f) {
        return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
               std::abs(a.b - b.b) < tolerance;
    }

    Window* window_ = nullptr;  // outlives the world, whose renderer uses its context
    World world_;
    Renderer* renderer_ = nullptr;
    Camera* camera_ = nullptr;
    Light* light_ = nullptr;
};

TEST_F(GlRenderTest, UnlitRedCubeFillsTheCentreOverTheBackground) {
    Material red(ShaderKind::Unlit);
    red.setColor({1, 0, 0, 1});
    addShape("Cube", PrimitiveType::Cube, red, {0, 0, 0});
    const Image img = shot("red_cube");
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 300);
    EXPECT_TRUE(near(img.at(100, 150), {1, 0, 0, 1}));
    EXPECT_TRUE(near(img.at(5, 5), {0, 0, 0.5f, 1}));
}

// Lower resolution and multisampling change the image buffers, never the output's size.
TEST_F(GlRenderTest, QualityLevelsScaleAndSmoothTheImageAtTheOutputSize) {
    QualityTable table;
    LoadContext ctx;
    readFields(QualityTable::type(), &table, Json::parse(R"({"levels": [
        {"resolutionScale": 0.5, "antiAliasing": 0}, {"resolutionScale": 1, "antiAliasing": 4}]})"),
               ctx);
    table.loaded();
    QualitySettings::of(world_).setTable(table);
    Material red(ShaderKind::Unlit);
    red.setColor({1, 0, 0, 1});
    addShape("Cube", PrimitiveType::Cube, red, {0, 0, 0}).transform().setEulerAngles({0, 0, 30});
    for (int level : {0, 1}) {
        QualitySettings::of(world_).setLevel(level);
        const Image img = shot(level == 0 ? "half_resolution" : "multisampled");
        ASSERT_EQ(img.width, 200);
        ASSERT_EQ(img.height, 300);
        EXPECT_TRUE(near(img.at(100, 150), {1, 0, 0, 1}));
        EXPECT_TRUE(near(img.at(5, 5), {0, 0, 0.5f, 1}));
    }
}

TEST_F(GlRenderTest, LitFacesShadeByTheirAngleToTheLight) {
    Material white(ShaderKind::Lit);
    GameObject& cube = addShape("Cube", PrimitiveType::Cube, white, {0, 0, 0}).gameObject();
    cube.transform().setEulerAngles({30, 40, 0});
    light_->setShadows(ShadowMode::None);
    const Image img = shot("lit_cube");
    // Three visible faces, each flat; at least two of them clearly differ in brightness.
    const Color top = img.at(100, 125), left = img.at(85, 165), right = img.at(118, 165);
    EXPECT_TRUE(near(img.at(99, 124), top, 0.02f)) << "faces are flat";
    EXPECT_GT(
        std::max({std::abs(top.r - left.r), std::abs(top.r - right.r), std::abs(left.r - right.r)}),
        0.1f);
    EXPECT_GT(top.r, light_->ambientColor().r * 0.9f) << "ambient light reaches every face";
}

TEST_F(GlRenderTest, AWorldPointLandsOnThePixelTheCameraReports) {
    Material green(ShaderKind::Unlit);
    green.setColor({0, 1, 0, 1});
    const Vec3 at{1.2f, -0.8f, 3};
    addShape("Ball", PrimitiveType::Sphere, green, at).transform().setLocalScale(Vec3(0.3f));
    world_.step(1);
    const Vec3 screen = camera_->worldToScreenPoint(at);
    const Image img = shot("projected_ball");
    EXPECT_TRUE(near(img.at(int(screen.x), int(screen.y)), {0, 1, 0, 1}));
    const Vec3 back = camera_->screenToWorldPoint(screen);
    EXPECT_NEAR(glm::distance(back, at), 0, 1e-3f);
}

// Grey image first, then the layer "Hero" drawn again in colour by an overlay camera.
class GreyWithColouredHero final : public PostEffect {
  public:
    PLATFORM_TYPE()
    Material grey{ShaderKind::Grayscale};
    Camera* overlay = nullptr;
    void renderImage(PostEffectContext& image) override {
        image.blit(grey);
        image.renderCamera(*overlay);
    }
};
const TypeInfo& GreyWithColouredHero::type() {
    static const TypeInfo info = makeType<GreyWithColouredHero, PostEffect>("GreyWithColouredHero");
    return info;
}

TEST_F(GlRenderTest, OverlayCameraDrawsChosenLayersInColourOverTheGreyImage) {
    Layers::setName(8, "Hero");
    Material red(ShaderKind::Unlit), blue(ShaderKind::Unlit);
    red.setColor({1, 0, 0, 1});
    blue.setColor({0, 0, 1, 1});
    addShape("Hero", PrimitiveType::Cube, red, {-1, 0, 0}).gameObject().setLayer(8);
    addShape("Prop", PrimitiveType::Cube, blue, {1, 0, 0});

    GameObject& overlayObject = world_.createObject("Overlay");
    overlayObject.transform().setPosition(camera_->transform().position());
    auto& overlay = overlayObject.addComponent<Camera>();
    overlay.copyFrom(*camera_);
    overlay.setEnabled(false);
    overlay.setClearFlags(ClearFlags::Nothing);
    overlay.setCullingMask(Layers::mask({"Hero"}));
    camera_->gameObject().addComponent<GreyWithColouredHero>().overlay = &overlay;

    const Image img = shot("grey_overlay");
    const Vec3 hero = camera_->worldToScreenPoint({-1, 0, 0});
    const Vec3 prop = camera_->worldToScreenPoint({1, 0, 0});
    EXPECT_TRUE(near(img.at(int(hero.x), int(hero.y)), {1, 0, 0, 1}));
    const Color p = img.at(int(prop.x), int(prop.y));
    EXPECT_TRUE(near(p, {0.114f, 0.114f, 0.114f, 1}, 0.03f)) << p.r << " " << p.g << " " << p.b;
    Layers::reset();
}

TEST_F(GlRenderTest, ParticlesShowAsBillboards) {
    GameObject& o = world_.createObject("Sparks");
    auto& ps = o.addComponent<ParticleSystem>();
    ps.setEmissionRate(0);
    ps.setStartSpeed(0);
    ps.setSize(1.5f, 1.5f);
    ps.setColor({1, 1, 0, 1}, {1, 1, 0, 1});
    ps.emit(1);
    const Image img = shot("particle");
    EXPECT_TRUE(near(img.at(100, 150), {1, 1, 0, 1}));
}

TEST_F(GlRenderTest, TextureOffsetScrollsTheMainTexture) {
    // A two-texel texture, red then green, in a resource root of its own.
    const auto root = std::filesystem::path(VANTOREL_BINARY_DIR) / "render_test_root";
    std::filesystem::create_directories(root / "Textures");
    const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255};
    ASSERT_TRUE(
        stbi_write_png((root / "Textures/TwoTone.png").string().c_str(), 2, 1, 4, texels, 8));
    Resources& res = world_.addService(std::make_shared<Resources>(world_));
    res.addRoot(root);
    renderer_->setImageSource([&res](const std::string& file) { return res.readImage(file); });

    Material m(ShaderKind::Unlit);
    m.setTexture("Textures/TwoTone.png");
    addShape("Screen", PrimitiveType::Quad, m, {0, 0, 0}).transform().setLocalScale({4, 4, 1});
    world_.step(1);
    const Vec3 left = camera_->worldToScreenPoint({-1, 0, 0});  // u = 0.25
    EXPECT_TRUE(near(shot("texture").at(int(left.x), int(left.y)), {1, 0, 0, 1}));
    m.setTextureOffset(Material::kMainTexture, {0.5f, 0});
    EXPECT_TRUE(near(shot("texture_scrolled").at(int(left.x), int(left.y)), {0, 1, 0, 1}));
}

TEST_F(GlRenderTest, ACubeCastsASoftShadowOnTheGroundWhenShadowsAreOn) {
    Material ground(ShaderKind::Lit), box(ShaderKind::Lit);
    ground.setColor({0.6f, 0.6f, 0.6f, 1});  // no channel saturates when lit
    addShape("Ground", PrimitiveType::Plane, ground, {0, 0, 0});
    addShape("Box", PrimitiveType::Cube, box, {0, 0.5f, 0});
    // Seen from nearly above; the light falls at 40 degrees towards +z, so the shadow reaches
    // about 1.2 past the box's far side.
    camera_->transform().setPosition({0, 10, -2});
    camera_->transform().setEulerAngles({80, 0, 0});
    light_->transform().setEulerAngles({40, 0, 0});
    world_.step(1);
    const Vec3 shaded = camera_->worldToScreenPoint({0, 0, 1.0f});
    const Vec3 open = camera_->worldToScreenPoint({0, 0, -2.5f});
    for (ShadowMode mode : {ShadowMode::Soft, ShadowMode::Hard, ShadowMode::None}) {
        light_->setShadows(mode);
        const Image img = shot(mode == ShadowMode::None ? "no_shadow" : "shadow");
        const float dark = img.at(int(shaded.x), int(shaded.y)).r;
        const float lit = img.at(int(open.x), int(open.y)).r;
        if (mode == ShadowMode::None)
            EXPECT_NEAR(dark, lit, 0.02f);
        else
            EXPECT_LT(dark, lit - 0.15f) << "shadow mode " << int(mode);
    }
}

// Ground with nothing above it looks the same with shadows on as off: its own depth in the map,
// read back at a grazing light, does not shade it in speckles.
TEST_F(GlRenderTest, GroundWithNothingAboveItCastsNoShadowOnItself) {
    Material ground(ShaderKind::Lit);
    ground.setColor({0.6f, 0.6f, 0.6f, 1});
    addShape("Ground", PrimitiveType::Plane, ground, {0, 0, 0});
    camera_->transform().setPosition({0, 10, -2});
    camera_->transform().setEulerAngles({80, 0, 0});
    const struct {
        float elevation;  // of the light above the ground, degrees
        ShadowMode mode;
    } cases[] = {{15, ShadowMode::Hard}, {15, ShadowMode::Soft}, {60, ShadowMode::Hard}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.elevation << " degrees, mode " << int(c.mode));
        light_->transform().setEulerAngles({c.elevation, 20, 0});
        light_->setShadows(ShadowMode::None);
        const Image plain = shot("ground_plain");
        light_->setShadows(c.mode);
        EXPECT_LE(largestDifference(plain, shot("ground_shadowed")), 1);
    }
}

// The shadow map leaves out a closed shape's faces turned from the light, which lie behind others;
// a thin shape has no others and casts whichever way it faces.
TEST_F(GlRenderTest, ThinAndClosedShapesCastShadowsWhicheverWayTheyFaceTheLight) {
    Material ground(ShaderKind::Lit), caster(ShaderKind::Lit);
    ground.setColor({0.6f, 0.6f, 0.6f, 1});
    addShape("Ground", PrimitiveType::Plane, ground, {0, 0, 0});
    camera_->transform().setPosition({0, 10, -2});
    camera_->transform().setEulerAngles({80, 0, 0});
    // The light falls at 40 degrees towards +z: a caster a unit high at z = 0 shades the ground
    // up to about z = 1.2.
    light_->transform().setEulerAngles({40, 0, 0});
    light_->setShadows(ShadowMode::Hard);
    world_.step(1);
    const Vec3 shaded = camera_->worldToScreenPoint({0, 0, 1.0f});
    const Vec3 open = camera_->worldToScreenPoint({0, 0, -2.5f});
    const struct {
        const char* name;
        PrimitiveType type;
        float yaw;  // the quad faces the light at 0, away from it at 180
    } casters[] = {{"quad_to_light", PrimitiveType::Quad, 0},
                   {"quad_from_light", PrimitiveType::Quad, 180},
                   {"cube", PrimitiveType::Cube, 0},
                   {"sphere", PrimitiveType::Sphere, 0}};
    for (const auto& c : casters) {
        SCOPED_TRACE(c.name);
        MeshRenderer& r = addShape(c.name, c.type, caster, {0, 0.5f, 0});
        r.transform().setEulerAngles({0, c.yaw, 0});
        const Image img = shot(c.name);
        EXPECT_LT(img.at(int(shaded.x), int(shaded.y)).r,
                  img.at(int(open.x), int(open.y)).r - 0.15f);
        r.gameObject().setActive(false);
    }
}

// A frame drawn straight into the window and one kept in an image of its own look the same,
// whatever image buffers the quality level asks for; once the window showed the frame, only a
// kept one can still be shot.
TEST_F(GlRenderTest, AKeptFrameLooksAsTheWindowsOwnAndOutlivesBeingShown) {
    QualityTable table;
    LoadContext ctx;
    readFields(QualityTable::type(), &table, Json::parse(R"({"levels": [
        {"resolutionScale": 1, "antiAliasing": 0, "shadows": "Hard", "shadowResolution": 512},
        {"resolutionScale": 0.5, "antiAliasing": 0, "shadows": "Hard", "shadowResolution": 512},
        {"resolutionScale": 1, "antiAliasing": 4, "shadows": "Soft", "shadowResolution": 512}]})"),
               ctx);
    table.loaded();
    QualitySettings::of(world_).setTable(table);
    Material ground(ShaderKind::Lit), box(ShaderKind::Lit);
    ground.setColor({0.6f, 0.6f, 0.6f, 1});
    addShape("Ground", PrimitiveType::Plane, ground, {0, 0, 0});
    addShape("Box", PrimitiveType::Cube, box, {0, 0.5f, 0});
    camera_->transform().setPosition({0, 6, -4});
    camera_->transform().setEulerAngles({55, 0, 0});
    light_->setShadows(ShadowMode::Soft);
    // The panel's blended interface goes over the scene in the output.
    auto& input = world_.addSubsystem(std::make_unique<Input>());
    world_.addSubsystem(std::make_unique<DevPanel>());
    input.queueKey(Key::F1, true);
    world_.step(2);
    Screen screen;
    screen.vSyncCount = 0;
    const auto file = std::filesystem::path(VANTOREL_BINARY_DIR) / "shown.png";
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        QualitySettings::of(world_).setLevel(level);
        world_.step(1);  // the panel shows the level from then on
        renderer_->keepFrameImages(false);
        const Image direct = shot("straight_into_window");
        EXPECT_FALSE(near(direct.at(20, 20), {0, 0, 0.5f, 1})) << "the panel is drawn";
        renderer_->keepFrameImages(true);
        const Image kept = shot("kept");
        EXPECT_LE(largestDifference(direct, kept), 1);
        window_->present(screen);
        ASSERT_TRUE(renderer_->screenshot(file));
        EXPECT_EQ(largestDifference(kept, read(file)), 0);
        renderer_->keepFrameImages(false);
        world_.step(1);
        window_->present(screen);
        EXPECT_FALSE(renderer_->screenshot(file)) << "the window's frame is gone once shown";
    }
}

TEST_F(GlRenderTest, DeveloperPanelDrawsOverTheFrame) {
    auto& input = world_.addSubsystem(std::make_unique<Input>());
    auto& panel = world_.addSubsystem(std::make_unique<DevPanel>());
    panel.onDraw.subscribe([&] { panel.button({10, 150, 50, 30}, "Gray"); });
    input.queueKey(Key::F1, true);
    world_.step(3);
    const Image img = shot("dev_panel");
    EXPECT_FALSE(near(img.at(35, 165), {0, 0, 0.5f, 1})) << "the button covers the background";
    EXPECT_FALSE(near(img.at(20, 20), {0, 0, 0.5f, 1})) << "the panel's window";
}

}  // namespace
}  // namespace platform::render
