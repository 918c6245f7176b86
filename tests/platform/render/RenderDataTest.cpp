// The rendering data shipped in resources/ loads cleanly through the resource loader.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderTypes.h"

namespace platform::render {
namespace {

// Gives each test a fresh world whose resource service reads the folder in the source tree, so the
// files under test are the real ones.
class RenderData : public ::testing::Test {
  protected:
    // The initialiser uses world_, which works because world_ is declared before resources_ and
    // members are built in that order.
    RenderData() : resources_(world_.addService(std::make_shared<Resources>(world_))) {
        registerRenderTypes();
        resources_.addRoot(std::filesystem::path(VANTOREL_SOURCE_DIR) / "resources");
    }
    // Every file of a resource folder, as resource paths.
    static std::vector<std::string> pathsIn(const char* folder) {
        std::vector<std::string> out;
        const auto dir = std::filesystem::path(VANTOREL_SOURCE_DIR) / "resources" / folder;
        // Subfolders are not entered, and a missing folder throws, which fails the test instead of
        // passing with nothing loaded.
        for (const auto& e : std::filesystem::directory_iterator(dir))
            out.push_back(std::string(folder) + "/" + e.path().stem().string());
        return out;
    }
    World world_;
    Resources& resources_;
};

TEST_F(RenderData, EveryMaterialShaderAndMeshLoadsWithoutAProblem) {
    LogCapture log;
    for (const auto& path : pathsIn("Materials"))
        EXPECT_NE(resources_.load<Material>(path), nullptr) << path;
    for (const auto& path : pathsIn("Shaders"))
        EXPECT_NE(resources_.load<Shader>(path), nullptr) << path;
    for (const auto& path : pathsIn("Meshes")) {
        const Mesh* mesh = resources_.load<Mesh>(path);
        ASSERT_NE(mesh, nullptr) << path;
        EXPECT_EQ(mesh->submeshCount(), 1) << path;
    }
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(RenderData, QualityTableHasRisingLevels) {
    LogCapture log;
    const auto* table = resources_.load<QualityTable>("Settings/Quality");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(log.lines().empty());
    // An assertion rather than an expectation, so a short table ends the test here.
    ASSERT_GE(table->levels().size(), 4u);
    // Neighbours are compared in pairs, and equal densities pass: 0.5, 0.5, 1 would count as
    // rising.
    for (size_t i = 1; i < table->levels().size(); ++i)
        EXPECT_GE(table->levels()[i].particleDensity, table->levels()[i - 1].particleDensity);
}

}  // namespace
}  // namespace platform::render
