#pragma once
// Adapts the graphics quality level to the frame rate the device reaches: frames are counted in
// short windows, the windows averaged over a longer interval, and the level steps down one notch
// when the average falls below the target minus a threshold, up one when it lies above. The
// camera's depth image is kept only from a given level on. Destroying it restores the start level.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/PersistentCall.h"

namespace platform::render {
class Camera;
}

namespace Vantorel {

class DynamicGraphicsQuality final : public platform::Component {
  public:
    PLATFORM_TYPE()

    bool IsRunning() const { return _isRunning; }
    void StartAdaptive();
    void PauseAdaptive() { _isRunning = false; }
    void UpdateQualityLevel(bool increase);
    void AfterQualityLevelChanged();
    void CalculateActualFrameRateTargets(int& actualTarget) const;
    int actualTargetFrameRate() const { return _actualTargetFrameRate; }
    // The whole frames per second of one window, halves going to the even neighbour.
    static int WindowRate(int frames, float windowSeconds);

    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    platform::Routine StartUp();
    void CountFrame(float realFrameTime);
    void Decide();

    bool _initImmediately = true;
    float _frameRateCountDuration = 2;
    float _updateQualityInterval = 20;
    int _targetFrameRate = 60;
    int _frameRateThreshold = 10;
    int _minimumQuality = 1;
    int _maximumQuality = 3;
    platform::Ref<platform::render::Camera> _cameraDepth;
    int _cameraDepthMinQuality = 2;
    std::vector<platform::ui::PersistentCall> _qualityChangeCallback;

    float _lastUpdateQualityTime = 0;
    int _frames = 0;
    int _frameRateTotal = 0;
    int _frameRateCounts = 0;
    float _currentTime = 0;
    int _defaultQuality = 0;
    int _actualTargetFrameRate = 60;
    bool _isRunning = false;
};

}  // namespace Vantorel
