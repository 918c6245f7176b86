// Screenshots of the characters under a real GL context (Xvfb); skipped when no display opens.
// The series lands in <build>/anim_shots/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "AnimFixture.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/RagdollPose.h"
#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

using namespace animtest;

namespace {

// Pixels are stored as four bytes each, red, green, blue and alpha; rgba stays empty when the file
// could not be read.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Image readPng(const std::filesystem::path& file) {
    Image img;
    int channels = 0;
    // The 4 asks for four channels whatever the file holds, so the size below is width * height *
    // 4. The deleter is stb's own free function, which also runs when the copy throws.
    const std::unique_ptr<uint8_t, void (*)(void*)> pixels(
        stbi_load(file.string().c_str(), &img.width, &img.height, &channels, 4), stbi_image_free);
    if (pixels)
        img.rgba.assign(pixels.get(), pixels.get() + size_t(img.width * img.height) * 4);
    else
        ADD_FAILURE() << "cannot read " << file;
    return img;
}

// Pixels whose colour differs by more than a tenth in some channel.
int differingPixels(const Image& a, const Image& b) {
    // Images of different sizes cannot be compared pixel by pixel. The -1 is below every threshold
    // used here, so such a pair fails an EXPECT_GT.
    if (a.rgba.size() != b.rgba.size()) return -1;
    int n = 0;
    // Walks whole pixels of four bytes and compares the three colour channels, leaving alpha out.
    // The limit of 25 is about a tenth of 255, and the break keeps a pixel that differs in several
    // channels from being counted more than once.
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 25) {
                ++n;
                break;
            }
    return n;
}

// Puts both hands on the gun's grips in every IK pass, easing the weight in as the game does.
class HandsOnGun : public Component {
  public:
    const TypeInfo& typeInfo() const override { return Component::type(); }
    // Both grips must be set before the next world step, because the IK pass uses them without a
    // null check.
    Transform* left = nullptr;
    Transform* right = nullptr;
    void onAnimatorIK(int) override {
        auto* c = getComponent<AnimationController>();
        // The eased value lives in the controller's HandWeight parameter and is read back right
        // after, so this component keeps no state of its own between passes.
        c->setFloat("HandWeight", 1, 0.1f, world().time().deltaTime());
        const float w = c->getFloat("HandWeight");
        for (auto [goal, grip] : {std::pair{IkGoal::LeftHand, left}, {IkGoal::RightHand, right}}) {
            c->setIkPosition(goal, grip->position());
            c->setIkRotation(goal, grip->rotation());
            c->setIkPositionWeight(goal, w);
            c->setIkRotationWeight(goal, w);
        }
    }
};

class CharacterShots : public ::testing::Test {
  protected:
    // Builds a new world for each test around the shared window. A skip here also skips the test
    // body, so the tests can rely on the window and renderer being there. Types are registered
    // before any resource is loaded, and the world takes ownership of the renderer, leaving
    // renderer_ as a plain pointer into it.
    void SetUp() override {
        // One window for the whole program, never closed: closing it unloads the GL driver,
        // whose own allocations the leak checker could then no longer tell from ours.
        static render::Window* shared = render::Window::open({.width = 480, .height = 640, .hidden = true}).release();
        window_ = shared;
        if (!window_) GTEST_SKIP() << "no display";
        auto renderer = render::makeGlRenderer(*window_);
        if (!renderer) GTEST_SKIP() << "no usable OpenGL 3.3";
        world_ = std::make_unique<World>();
        registerAnimTypes();
        render::registerRenderTypes();
        registerPhysicsTypes();
        TypeRegistry::add<Transform>();
        res_ = &world_->addService(std::make_shared<Resources>(*world_));
        res_->addRoot(VANTOREL_SOURCE_DIR "/resources");
        world_->addSubsystem(std::make_unique<AnimationSystem>());
        physics_ = &world_->addSubsystem(std::make_unique<PhysicsWorld>());
        renderer_ = &world_->addSubsystem(std::move(renderer));
        stage();
        std::filesystem::create_directories(dir_);
    }

    // A ground, a sun and a camera high in front, looking down as the game's camera does.
    void stage() {
        auto& cam = world_->createObject("Main Camera").addComponent<render::Camera>();
        cam.gameObject().setTag("MainCamera");
        cam.setBackgroundColor({0.55f, 0.7f, 0.85f, 1});
        cam.transform().setPosition({0, 3.2f, -3.4f});
        cam.transform().lookAt({0, 0.8f, 0});
        GameObject& sun = world_->createObject("Sun");
        sun.transform().setEulerAngles({55, 30, 0});
        sun.addComponent<render::Light>();
        GameObject& ground = world_->createObject("Ground");
        // With a cube of side one, scaled to a height of 1 and centred at -0.5, the top face lies
        // at y = 0, the height at which the characters are spawned.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.transform().setLocalScale({40, 1, 40});
        auto& r = ground.addComponent<render::MeshRenderer>();
        r.setMesh(&render::Mesh::primitive(render::PrimitiveType::Cube));
        groundMaterial_.setColor({0.45f, 0.5f, 0.42f, 1});
        r.setSharedMaterial(&groundMaterial_);
        // Gives the ragdoll something to land on; the mesh above is only for the picture.
        ground.addComponent<BoxCollider>();
    }

    GameObject& spawn(const std::string& prefab, Vec3 at, float yaw = 0) {
        GameObject* t = res_->loadPrefab(prefab);
        EXPECT_NE(t, nullptr) << prefab;
        return world_->instantiate(*t, at, euler({0, yaw, 0}));
    }

    // Reads the picture back from the file just written, so comparisons work on exactly what is
    // left on disk to look at.
    Image shot(const std::string& name) {
        const auto file = dir_ / (name + ".png");
        EXPECT_TRUE(renderer_->screenshot(file)) << file;
        return readPng(file);
    }

    render::Window* window_ = nullptr;  // outlives the world, whose renderer uses it
    std::unique_ptr<World> world_;
    Resources* res_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
    render::Renderer* renderer_ = nullptr;
    // A member because the ground refers to it by pointer after stage() has returned.
    render::Material groundMaterial_{render::ShaderKind::Lit};
    std::filesystem::path dir_ = std::filesystem::path(VANTOREL_BINARY_DIR) / "anim_shots";
};

TEST_F(CharacterShots, IdleWalkStrafeAndAimWithHandsOnAGun) {
    GameObject& player = spawn("Characters/Player", {0, 0, 0}, 230);
    auto* anim = player.getComponent<AnimationController>();
    // Steps come before each picture so that the pose, or the cross-fade into it, has time to
    // settle.
    world_->step(30);
    const Image idle = shot("1_idle");

    anim->crossFade("Walk", 0.1f, 0);
    world_->step(40);
    const Image walk = shot("2_walk");
    // The picture is requested at 480 by 640, or 307200 pixels, so 300 is about a thousandth of
    // it.
    EXPECT_GT(differingPixels(idle, walk), 300) << "the legs moved";

    anim->crossFade("Walk_Tree", 0.1f, 0);
    anim->setFloat("XMovement", 1);
    anim->setFloat("YMovement", 0);
    world_->step(28);
    const Image strafe = shot("3_strafe_right");
    EXPECT_GT(differingPixels(walk, strafe), 300);

    // A rifle on the chest: a stock, a barrel and two grips; the rifle layer (3) takes the arms.
    Transform* chest = findByName(player.transform(), "Chest");
    // As a child of the chest the gun moves with the body, and the grips below it move along, so
    // the hands have to follow moving targets.
    GameObject& gun = world_->createObject("Rifle", chest);
    gun.transform().setLocalPosition({0.08f, 0.1f, 0.22f});
    render::Material dark(render::ShaderKind::Lit);
    dark.setColor({0.15f, 0.15f, 0.17f, 1});
    // With a cube of side one, the first box spans z from -0.25 to 0.25 and the second from 0.22
    // to 0.62, so they overlap slightly and leave no gap.
    for (auto [pos, scale] : {std::pair{Vec3(0, 0, 0), Vec3(0.06f, 0.09f, 0.5f)},
                              {Vec3(0, 0.01f, 0.42f), Vec3(0.035f, 0.035f, 0.4f)}}) {
        GameObject& part = world_->createObject("Part", &gun.transform());
        part.transform().setLocalPosition(pos);
        part.transform().setLocalScale(scale);
        auto& r = part.addComponent<render::MeshRenderer>();
        r.setMesh(&render::Mesh::primitive(render::PrimitiveType::Cube));
        r.setSharedMaterial(&dark);
    }
    auto grip = [&](const char* name, Vec3 at) {
        Transform& t = world_->createObject(name, &gun.transform()).transform();
        t.setLocalPosition(at);
        t.setLocalEulerAngles({-90, 0, 0});  // the hand's length along the gun
        return &t;
    };
    auto& hands = player.addComponent<HandsOnGun>();
    hands.right = grip("RightGrip", {0.0f, -0.02f, -0.08f});
    hands.left = grip("LeftGrip", {-0.01f, -0.02f, 0.12f});
    anim->setLayerWeight(3, 1);
    anim->play("Idle", 3);
    anim->setFloat("XMovement", 0);
    // Gives HandWeight time to ease up to nearly 1. With a low weight the hands would still be
    // held by the animated pose and miss the 0.02 tolerance below.
    world_->step(60);
    const Image aim = shot("4_aim_rifle");
    EXPECT_GT(differingPixels(strafe, aim), 300);
    EXPECT_LT(glm::distance(anim->handBone(IkGoal::RightHand)->position(), hands.right->position()),
              0.02f);
    EXPECT_LT(glm::distance(anim->handBone(IkGoal::LeftHand)->position(), hands.left->position()),
              0.02f);
}

TEST_F(CharacterShots, TheLooksSideBySideFromAbove) {
    const char* looks[] = {"Player", "Enemy_Grunt", "Enemy_Brute", "Enemy_Scout"};
    for (int i = 0; i < 4; ++i) {
        // The four stand 1.2 apart at x = -1.8, -0.6, 0.6 and 1.8, centred on the camera's x of 0.
        // Their idle clips start at 0, 0.25, 0.5 and 0.75, so they are caught in different poses.
        GameObject& c =
            spawn(std::string("Characters/") + looks[i], {-1.8f + 1.2f * float(i), 0, 0}, 180);
        c.getComponent<AnimationController>()->play("Idle", 0, 0.25f * float(i));
    }
    auto* cam = render::Camera::main();
    cam->transform().setPosition({0, 7, -3.5f});
    cam->transform().lookAt({0, 0, 0});
    world_->step(5);
    const Image lineup = shot("5_looks_from_above");
    // Compared with the window's drawable size and not the requested 480, since the two can differ
    // on a scaled display.
    EXPECT_EQ(lineup.width, int(window_->drawableSize().x));
}

TEST_F(CharacterShots, ARagdollFallsAfterTheCharactersPose) {
    GameObject& grunt = spawn("Characters/Enemy_Grunt", {-1.2f, 0, 0.5f}, 200);
    auto* anim = grunt.getComponent<AnimationController>();
    // Starting part of the way into the walk gives the ragdoll a stride to take over instead of a
    // neutral stance.
    anim->play("Walk", 0, 0.3f);
    world_->step(2);
    const Image before = shot("6_ragdoll_0_pose");
    GameObject& ragdoll =
        spawn("Characters/Ragdoll_Enemy_Grunt", grunt.transform().position(), 200);
    // Both lists follow the order of kRigBones, so equal indices mean the same bone and to[0] is
    // the hips.
    const auto from = bonesOf(grunt), to = bonesOf(ragdoll);
    alignBones(to, from, {1, 0, 0}, 15);  // thrown to the right, as by a shot from the left
    // Comes after alignBones, which needs the living character's bones. The pointers in `from`
    // must not be used from here on.
    world_->destroy(grunt);
    Transform* hips = to[0];
    // The camera keeps its offset to the body, as the game's follow camera does.
    auto* cam = render::Camera::main();
    // Measured once, before the fall, so the camera keeps the same distance and angle however far
    // the body travels.
    const Vec3 offset = cam->transform().position() - hips->position();
    auto follow = [&] {
        cam->transform().setPosition(hips->position() + offset);
        cam->transform().lookAt(hips->position());
    };
    float lastHeight = hips->position().y;
    for (int i = 1; i <= 3; ++i) {
        // The camera is moved after twelve steps and one more step follows, so the picture is
        // taken from the new position. Each round therefore covers 13 steps.
        world_->step(12);
        follow();
        world_->step(1);
        shot("6_ragdoll_" + std::to_string(i));
        // The hips may rise by up to 0.05 between pictures, which allows for a small bounce but
        // not for a body thrown upwards.
        EXPECT_LT(hips->position().y, lastHeight + 0.05f) << "shot " << i;
        lastHeight = hips->position().y;
    }
    world_->step(60);
    follow();
    world_->step(1);
    const Image fallen = shot("6_ragdoll_4_down");
    // The two height limits work together: a body still standing fails the upper one, and a body
    // that fell through the ground's top at y = 0 fails the lower one.
    EXPECT_LT(hips->position().y, 0.45f) << "the body lies on the ground";
    EXPECT_GT(hips->position().y, -0.1f) << "and not through it";
    EXPECT_LT(glm::length(hips->getComponent<Rigidbody>()->velocity()), 1.0f) << "nearly at rest";
    EXPECT_GT(differingPixels(before, fallen), 300);
}

}  // namespace
