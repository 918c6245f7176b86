// The portrait framing of the real program, headless: at the start of a level the exit and the
// hero both stand in the open view between the top band and the weapon bar, and the hero is
// drawn tall enough to read.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "tests/game/ScriptRun.h"

using platform::Json;

namespace {

class FramingScript : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantorel-framing-" + std::to_string(::getpid()));
};

// Where a world point lands on the screen, in pixels from the top-left.
Json onScreen(ProgramSession& s, const Json& position, float up) {
    const Json point = {position[0], position[1].get<float>() + up, position[2]};
    return s.send({{"cmd", "call"},
                   {"path", "/Main Camera"},
                   {"component", "Camera"},
                   {"method", "WorldToScreenPoint"},
                   {"args", Json::array({point})}})["value"];
}

}  // namespace

TEST_F(FramingScript, TheExitAndTheHeroShowBetweenTheBarsAndTheHeroReads) {
    constexpr float kDoorHeight = 2.5f, kHeroHeight = 1.8f, kReadablePixels = 40;
    for (int level : {1, 3, 5, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ProgramSession s(dir, {"--level", std::to_string(level)});
        s.send({{"cmd", "step"}, {"frames", 5}});
        const Json top = s.send({{"cmd", "object"}, {"path", "/Canvas/TopBar"}})["rect"];
        const Json bar = s.send({{"cmd", "object"}, {"path", "/Canvas/WeaponBar"}})["rect"];
        const Json exits = s.send({{"cmd", "find"}, {"component", "Exit"}})["paths"];
        ASSERT_EQ(exits.size(), 1u);
        const Json exit = s.send({{"cmd", "object"}, {"path", exits[0]}})["position"];
        const Json hero = s.send({{"cmd", "object"}, {"path", "/Player"}})["position"];
        ASSERT_TRUE(top.is_array() && bar.is_array() && exit.is_array() && hero.is_array());
        const float openTop = top[1].get<float>() + top[3].get<float>();
        const float openBottom = bar[1].get<float>();
        const float width = top[0].get<float>() * 2 + top[2].get<float>();

        const Json doorTop = onScreen(s, exit, kDoorHeight);
        const Json heroFeet = onScreen(s, hero, 0), heroHead = onScreen(s, hero, kHeroHeight);
        for (const Json& p : {doorTop, heroFeet, heroHead}) {
            EXPECT_GT(p[1].get<float>(), openTop) << p.dump();
            EXPECT_LT(p[1].get<float>(), openBottom) << p.dump();
            EXPECT_GT(p[0].get<float>(), 0) << p.dump();
            EXPECT_LT(p[0].get<float>(), width) << p.dump();
        }
        EXPECT_GE(heroFeet[1].get<float>() - heroHead[1].get<float>(), kReadablePixels);
        s.send({{"cmd", "quit"}});
    }
}
