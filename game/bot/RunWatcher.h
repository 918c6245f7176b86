#pragma once
// Notes the frame each level of a run ends at and how (won or lost). Read only: it never touches
// the game, so a replay of the same input reaches the same list.
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/Subsystem.h"

namespace Vantorel {

class GameManager;

struct LevelEnd {
    int level = 0;  // 1-based, as shown
    bool won = false;
    int64_t frame = 0;
};

class RunWatcher final : public platform::Subsystem {
  public:
    void beginFrame(platform::World& world) override;
    const std::vector<LevelEnd>& ends() const { return _ends; }
    // The ends and the stored settings now: what a replay must reach again.
    platform::Json outcome(platform::World& world) const;

    // Whether the level `gm` plays was won: it ended with the player alive.
    static bool wasWon(const GameManager& gm);

  private:
    std::vector<LevelEnd> _ends;
    uint64_t _endedManager = 0;  // the game manager whose end is noted already
};

}  // namespace Vantorel
