#pragma once
// The graphics quality table and the current level. The table is data:
//   {"type": "QualityTable", "defaultLevel": 2, "levels": [{"name": "Low",
//    "resolutionScale": 0.75, "shadows": "None", "antiAliasing": 0, "particleDensity": 0.5}, ...]}
// Cheap settings (shadows, particle density) change with the level at once; expensive ones
// (resolution scale, anti-aliasing, which rebuild the image buffers) only when asked to.
#include <string>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/render/Light.h"

namespace platform {
class World;
}

namespace platform::render {

struct QualityLevel {
    std::string name = "Default";
    float resolutionScale = 1;  // of the 3D image, 0.25..2
    ShadowMode shadows = ShadowMode::Soft;
    int antiAliasing = 0;         // samples: 0, 2, 4 or 8
    float particleDensity = 1;    // scales emission rates and bursts
    int shadowResolution = 2048;  // texels along a side of the shadow map: a power of two
    static const std::vector<FieldInfo>& fields();
};

class QualityTable final : public DataAsset {
  public:
    PLATFORM_TYPE()
    const std::vector<QualityLevel>& levels() const { return levels_; }
    int defaultLevel() const { return defaultLevel_; }
    void loaded() override;

  private:
    std::vector<QualityLevel> levels_;
    int defaultLevel_ = 0;
};

class QualitySettings {
  public:
    QualitySettings();
    // The current world's settings, made on first use (one "Default" level until a table is set).
    static QualitySettings& current();
    static QualitySettings& of(World& world);

    void setTable(const QualityTable& table);
    int levelCount() const { return int(levels_.size()); }
    std::vector<std::string> names() const;

    int level() const { return level_; }
    // Out-of-range levels are clamped (and logged).
    void setLevel(int level, bool applyExpensiveChanges = true);
    void increaseLevel(bool applyExpensiveChanges = true) {
        setLevel(level_ + 1, applyExpensiveChanges);
    }
    void decreaseLevel(bool applyExpensiveChanges = true) {
        setLevel(level_ - 1, applyExpensiveChanges);
    }

    // What the renderer uses now: the current level, with the expensive settings of the level
    // they were last applied at.
    QualityLevel effective() const;

  private:
    std::vector<QualityLevel> levels_;
    int level_ = 0;
    int expensiveLevel_ = 0;
};

}  // namespace platform::render
