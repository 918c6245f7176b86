/*
 * Holds the graphics quality levels and decides which settings apply now. QualityTable::loaded
 * repairs the values read from data, setTable copies the levels into the world's QualitySettings,
 * and setLevel moves through them. Two indices are kept, one for cheap and one for expensive
 * settings, and effective() merges the levels they point at. levels_ in QualitySettings never
 * becomes empty, which the clamping and indexing rely on.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <bit>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform::render {

const std::vector<FieldInfo>& QualityLevel::fields() {
    static const std::vector<FieldInfo> f = {
        field("name", &QualityLevel::name),
        field("resolutionScale", &QualityLevel::resolutionScale),
        field("shadows", &QualityLevel::shadows),
        field("antiAliasing", &QualityLevel::antiAliasing),
        field("particleDensity", &QualityLevel::particleDensity),
        field("shadowResolution", &QualityLevel::shadowResolution)};
    return f;
}

const TypeInfo& QualityTable::type() {
    static const TypeInfo info = makeType<QualityTable, DataAsset>(
        "QualityTable", {field("levels", &QualityTable::levels_),
                         field("defaultLevel", &QualityTable::defaultLevel_)});
    return info;
}

// Values a backend cannot honour are brought into range, each said once.
void QualityTable::loaded() {
    for (size_t i = 0; i < levels_.size(); ++i) {
        QualityLevel& q = levels_[i];
        const float scale = std::clamp(q.resolutionScale, 0.25f, 2.0f);
        // Each message comes before the assignment, so it can still show the value from the file.
        if (scale != q.resolutionScale)
            logf("{}: levels[{}].resolutionScale {} out of 0.25..2, using {}", resourcePath(), i,
                 q.resolutionScale, scale);
        q.resolutionScale = scale;
        // Rounds up to a power of two and caps at 8: 3 becomes 4, 5 becomes 8, and 20 goes to 32
        // and then 8.
        const int samples =
            q.antiAliasing <= 0 ? 0 : std::min(8, int(std::bit_ceil(unsigned(q.antiAliasing))));
        if (samples != q.antiAliasing)
            logf("{}: levels[{}].antiAliasing {} is not 0, 2, 4 or 8, using {}", resourcePath(), i,
                 q.antiAliasing, samples);
        // One sample per pixel is the same as no anti-aliasing, so 1 is stored as 0.
        q.antiAliasing = samples == 1 ? 0 : samples;
        q.particleDensity = std::max(0.0f, q.particleDensity);
        // Clamping first keeps the rounding in range, since both limits are powers of two: 1000
        // becomes 1024, and 5000 becomes 4096.
        const int texels = int(std::bit_ceil(unsigned(std::clamp(q.shadowResolution, 256, 4096))));
        if (texels != q.shadowResolution)
            logf("{}: levels[{}].shadowResolution {} is not a power of two in 256..4096, using {}",
                 resourcePath(), i, q.shadowResolution, texels);
        q.shadowResolution = texels;
    }
    if (levels_.empty()) {
        logf("{}: no quality levels; keeping the default level", resourcePath());
        levels_.emplace_back();
    }
    // Has to follow the check for an empty list, which makes sure that level 0 exists.
    if (defaultLevel_ < 0 || defaultLevel_ >= int(levels_.size())) {
        logf("{}: defaultLevel {} is not a level, using 0", resourcePath(), defaultLevel_);
        defaultLevel_ = 0;
    }
}

QualitySettings::QualitySettings() : levels_(1) {}

QualitySettings& QualitySettings::of(World& world) {
    if (auto* q = world.service<QualitySettings>()) return *q;
    return world.addService(std::make_shared<QualitySettings>());
}

QualitySettings& QualitySettings::current() {
    return of(World::current());
}

void QualitySettings::setTable(const QualityTable& table) {
    levels_ = table.levels();
    // Covers a table whose loaded() has not run; without a level the clamp below would get an
    // upper bound of -1.
    if (levels_.empty()) levels_.emplace_back();
    // A new table applies its default level in full, expensive settings included.
    level_ = expensiveLevel_ = std::clamp(table.defaultLevel(), 0, levelCount() - 1);
}

std::vector<std::string> QualitySettings::names() const {
    std::vector<std::string> out;
    for (const auto& l : levels_) out.push_back(l.name);
    return out;
}

// With three levels, 5 becomes 2 and -1 becomes 0. When expensive changes are held back, a later
// call with the same level and the flag set applies them.
void QualitySettings::setLevel(int level, bool applyExpensiveChanges) {
    const int clamped = std::clamp(level, 0, levelCount() - 1);
    if (clamped != level)
        logf("Quality level {} is not in 0..{}, using {}", level, levelCount() - 1, clamped);
    level_ = clamped;
    if (applyExpensiveChanges) expensiveLevel_ = clamped;
}

// After setLevel(0, false) from level 2, shadows and particle density come from level 0, but
// resolution scale and anti-aliasing still come from level 2. The result is a copy, so changing it
// leaves the table alone.
QualityLevel QualitySettings::effective() const {
    QualityLevel q = levels_[size_t(level_)];
    const QualityLevel& expensive = levels_[size_t(expensiveLevel_)];
    q.resolutionScale = expensive.resolutionScale;
    q.antiAliasing = expensive.antiAliasing;
    return q;
}

}  // namespace platform::render
