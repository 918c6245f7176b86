/*
 * Measures real frame times and moves the quality level one step at a time. `update()` hands each
 * unscaled frame time to `CountFrame()`, which closes short windows and, once the longer interval
 * is over, calls `Decide()`; that compares the average with the limit and goes through
 * `UpdateQualityLevel()`. `StartUp()` comes first: it saves the level that `onDestroy()` puts back
 * and works out the target that `Decide()` relies on. `_isRunning` gates the counting alone, so
 * `UpdateQualityLevel()` also works while paused.
 */
#include "game/common/DynamicGraphicsQuality.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Screen.h"

namespace Vantorel {

using platform::render::QualitySettings;

const platform::TypeInfo& DynamicGraphicsQuality::type() {
    using platform::field;
    using platform::method;
    using C = DynamicGraphicsQuality;
    static const platform::TypeInfo info = platform::makeType<C, platform::Component>(
        "DynamicGraphicsQuality",
        {field("_initImmediately", &C::_initImmediately),
         field("_frameRateCountDuration", &C::_frameRateCountDuration),
         field("_updateQualityInterval", &C::_updateQualityInterval),
         field("_targetFrameRate", &C::_targetFrameRate),
         field("_frameRateThreshold", &C::_frameRateThreshold),
         field("_minimumQuality", &C::_minimumQuality),
         field("_maximumQuality", &C::_maximumQuality), field("_cameraDepth", &C::_cameraDepth),
         field("_cameraDepthMinQuality", &C::_cameraDepthMinQuality),
         field("_qualityChangeCallback", &C::_qualityChangeCallback),
         field("_lastUpdateQualityTime", &C::_lastUpdateQualityTime), field("_frames", &C::_frames),
         field("_frameRateTotal", &C::_frameRateTotal),
         field("_frameRateCounts", &C::_frameRateCounts), field("_currentTime", &C::_currentTime),
         field("_defaultQuality", &C::_defaultQuality),
         field("_actualTargetFrameRate", &C::_actualTargetFrameRate),
         field("IsRunning", &C::_isRunning)},
        {method("StartAdaptive", &C::StartAdaptive), method("PauseAdaptive", &C::PauseAdaptive),
         method("UpdateQualityLevel", &C::UpdateQualityLevel)});
    return info;
}

void DynamicGraphicsQuality::start() {
    // `CalculateActualFrameRateTargets()` divides by this value, and a target of 0 would divide by
    // zero there, so it is raised before `StartUp()` runs.
    if (_targetFrameRate < 1) {
        platform::logf("DynamicGraphicsQuality {}: _targetFrameRate {} is below 1; using 1",
                       gameObject().path(), _targetFrameRate);
        _targetFrameRate = 1;
    }
    startRoutine(StartUp());
}

platform::Routine DynamicGraphicsQuality::StartUp() {
    _defaultQuality = QualitySettings::of(world()).level();
    CalculateActualFrameRateTargets(_actualTargetFrameRate);
    platform::render::Screen& screen = platform::render::Screen::of(world());
    screen.targetFrameRate = _actualTargetFrameRate;
    screen.vSyncCount = 0;
    AfterQualityLevelChanged();
    _isRunning = false;
    // `update()` counts nothing while `_isRunning` is false, so these three frames stay out of the
    // first window unless `StartAdaptive()` is called from elsewhere meanwhile.
    for (int i = 0; i < 3; ++i) co_await platform::NextFrame{};
    if (_initImmediately) StartAdaptive();
}

void DynamicGraphicsQuality::CalculateActualFrameRateTargets(int& actualTarget) const {
    const int r = platform::render::Screen::of(world()).refreshRate;
    const int t = _targetFrameRate;
    // A screen slower than the target sets the target itself; a faster one is divided by the
    // largest whole number that keeps the result at or above the target. With a target of 60, a 50
    // Hz screen gives 50, 144 Hz gives 144 / 2 = 72, and a rate of 0 leaves 60.
    if (r >= 1 && r < t)
        actualTarget = r;
    else if (r > t)
        actualTarget = r / (r / t);
    else
        actualTarget = t;
}

void DynamicGraphicsQuality::StartAdaptive() {
    // Pausing clears only the flag, so the counters are zeroed here: a half-filled window from
    // before the pause must not mix with the new frames.
    _lastUpdateQualityTime = 0;
    _frames = 0;
    _frameRateTotal = 0;
    _frameRateCounts = 0;
    _currentTime = 0;
    _isRunning = true;
}

int DynamicGraphicsQuality::WindowRate(int frames, float windowSeconds) {
    // With a window of 2 seconds, 117 frames are 58.5 and give 58, while 119 frames are 59.5 and
    // give 60.
    return int(std::nearbyint(float(frames) / windowSeconds));
}

void DynamicGraphicsQuality::update() {
    if (_isRunning) CountFrame(world().time().unscaledDeltaTime);
}

void DynamicGraphicsQuality::CountFrame(float realFrameTime) {
    _frames += 1;
    _currentTime += realFrameTime;
    if (_currentTime >= _frameRateCountDuration) {
        // The rate is taken over the set window length, not over `_currentTime`, which may run
        // past it by part of the closing frame; that excess is dropped.
        _frameRateTotal += WindowRate(_frames, _frameRateCountDuration);
        _frameRateCounts += 1;
        _currentTime = 0;
        _frames = 0;
    }
    _lastUpdateQualityTime += realFrameTime;
    // Checked after the window above, so a window that closes in this same frame still counts. The
    // defaults of 2 and 20 seconds give about ten windows for each decision.
    if (_lastUpdateQualityTime >= _updateQualityInterval) Decide();
}

void DynamicGraphicsQuality::Decide() {
    // With no window closed there is nothing to divide by, and the level stays as it is.
    if (_frameRateCounts > 0) {
        const int average = _frameRateTotal / _frameRateCounts;
        // A target of 60 and a threshold of 10 give a limit of 50: an average of 49 steps down, 51
        // steps up and exactly 50 changes nothing. The average is a whole number, so 505 over 10
        // windows counts as 50.
        const int limit = _actualTargetFrameRate - _frameRateThreshold;
        if (average < limit)
            UpdateQualityLevel(false);
        else if (average > limit)
            UpdateQualityLevel(true);
    }
    _lastUpdateQualityTime = 0;
    _frameRateTotal = 0;
    _frameRateCounts = 0;
}

void DynamicGraphicsQuality::UpdateQualityLevel(bool increase) {
    QualitySettings& quality = QualitySettings::of(world());
    if (increase && quality.level() < _maximumQuality) {
        quality.increaseLevel();
        platform::log("Increase quality level");
    } else if (!increase && quality.level() > _minimumQuality) {
        quality.decreaseLevel();
        platform::log("Decrease quality level");
    }
    // Reached even when a bound held the level, so a callback is no proof that the level moved.
    AfterQualityLevelChanged();
}

void DynamicGraphicsQuality::AfterQualityLevelChanged() {
    if (platform::render::Camera* camera = _cameraDepth.get()) {
        camera->setDepthTexture(QualitySettings::of(world()).level() >= _cameraDepthMinQuality);
        camera->setEnabled(false);
        camera->setEnabled(true);
    }
    platform::ui::invokeAll(_qualityChangeCallback, gameObject());
}

void DynamicGraphicsQuality::onDestroy() {
    QualitySettings::of(world()).setLevel(_defaultQuality, true);
}

}  // namespace Vantorel
