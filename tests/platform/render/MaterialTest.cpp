/*
 * Checks how a material takes its values from JSON and what it answers for values nobody set, then
 * how mesh renderers share materials. The data tests fill a material through a helper and read it
 * back by property name. The renderer tests compare pointers to see whether a slot still holds the
 * shared asset or an instance of the renderer's own.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace platform::render {
namespace {

// Fills the fields first and calls loaded() after them. The context is named after the resource
// path, so that path has to be set beforehand for log messages to name the file.
void load(Material& m, const char* json) {
    LoadContext ctx(m.resourcePath() + ".json");
    readFields(Material::type(), &m, Json::parse(json), ctx);
    m.loaded();
}

TEST(MaterialData, ReadsShaderColourAndNamedProperties) {
    LogCapture log;
    Material m;
    m.setResourcePath("Materials/Ghost");
    // The last two colour digits are alpha: hex 80 is 128, so 128 / 255 or about 0.5. The boolean
    // is no usable property value; it is logged while the other properties are still read.
    load(m, R"({"shader": "SeeThrough", "color": "#FF000080",
        "properties": {"_RimPower": 3.5, "_RimColor": [0, 1, 1], "_Bad": true}})");
    EXPECT_EQ(m.shader(), ShaderKind::SeeThrough);
    EXPECT_TRUE(m.transparent());
    EXPECT_NEAR(m.color().a, 128 / 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m.getFloat("_RimPower"), 3.5f);
    // A colour given as three numbers gets an alpha of 1.
    EXPECT_EQ(m.getColor("_RimColor"), (Color{0, 1, 1, 1}));
    EXPECT_TRUE(log.contains("Materials/Ghost")) << "the bad property is named with its file";
    EXPECT_TRUE(log.contains("_Bad"));
}

TEST(MaterialData, UnsetPropertiesGiveTheShadersDefaults) {
    const Material m(ShaderKind::Lit);
    // hasFloat tells whether a value was set, while getFloat falls back to a default, so a
    // returned number does not prove the property exists.
    EXPECT_FALSE(m.hasFloat("_RimPower"));
    EXPECT_FLOAT_EQ(m.getFloat("_RimPower"), 2);
    EXPECT_FLOAT_EQ(m.getFloat("_Amount"), 1);
    EXPECT_EQ(m.textureOffset(), Vec2(0));
    EXPECT_EQ(m.textureScale("_Other"), Vec2(1));
}

TEST(MaterialData, TextureOffsetsAreKeptByName) {
    Material m;
    load(m, R"({"texture": "Textures/Stripes.png"})");
    EXPECT_EQ(m.texture(), "Textures/Stripes.png");
    // "_MainTex" is the same key as kMainTexture, and also the one used when no name is passed.
    m.setTextureOffset("_MainTex", {0.25f, 0});
    m.setTextureOffset("_DetailTex", {0, 3});
    EXPECT_EQ(m.textureOffset(Material::kMainTexture), Vec2(0.25f, 0));
    EXPECT_EQ(m.textureOffset("_DetailTex"), Vec2(0, 3));
    EXPECT_EQ(m.clone()->textureOffset(), Vec2(0.25f, 0));
}

class RendererMaterials : public ::testing::Test {
  protected:
    MeshRenderer& add() {
        auto& r = world_.createObject("Body").addComponent<MeshRenderer>();
        r.setMesh(&Mesh::primitive(PrimitiveType::Cube));
        // Slot 0 is skin and slot 1 is cloth, both held by pointer, so identity checks work.
        r.setSharedMaterials({&skin_, &cloth_});
        return r;
    }
    World world_;
    Material skin_{ShaderKind::Lit}, cloth_{ShaderKind::Lit};
};

TEST_F(RendererMaterials, ChangingThroughARendererMakesItsOwnInstance) {
    MeshRenderer& a = add();
    MeshRenderer& b = add();
    // The first material() call puts a private copy into slot 0; materialFor only looks a slot up
    // and never makes one.
    a.material()->setColor({1, 0, 0, 1});
    EXPECT_EQ(skin_.color(), Color{}) << "the shared asset is untouched";
    EXPECT_EQ(b.materialFor(0), &skin_);
    EXPECT_NE(a.materialFor(0), &skin_);
    EXPECT_EQ(a.materialFor(0)->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(a.material(), a.material()) << "one instance, made once";
    EXPECT_EQ(a.materialFor(1), &cloth_) << "other slots stay shared until asked for";
    // With two materials, index 7 falls back to slot 1.
    EXPECT_EQ(a.materialFor(7), &cloth_) << "sub-meshes past the list use the last material";
}

TEST_F(RendererMaterials, ReplacedListCanBePutBackWithTheOwnLook) {
    MeshRenderer& r = add();
    r.material()->setColor({0, 1, 0, 1});
    // The list holds plain pointers, so the renderer's own instance has to stay alive while the
    // ghosts take its place.
    const std::vector<Material*> ownLook = r.materials();
    Material ghost(ShaderKind::SeeThrough);
    r.setMaterials({&ghost, &ghost});
    EXPECT_EQ(r.materialFor(0), &ghost);
    EXPECT_EQ(r.materialFor(1), &ghost);
    r.setMaterials(ownLook);
    EXPECT_EQ(r.materialFor(0)->color(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(r.sharedMaterials(), ownLook);
}

TEST_F(RendererMaterials, CopiesOfARendererShareTheAssignedMaterials) {
    MeshRenderer& r = add();
    r.material()->setColor({0, 0, 1, 1});
    // The copy starts from the assigned skin, although the source now shows its blue instance.
    GameObject& copy = world_.instantiate(r.gameObject());
    auto* c = copy.getComponent<MeshRenderer>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->materialFor(0), &skin_) << "an instance is never shared with a copy";
    EXPECT_EQ(c->mesh(), r.mesh());
}

}  // namespace
}  // namespace platform::render
