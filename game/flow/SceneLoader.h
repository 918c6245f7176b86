#pragma once
// The one loader that survives scene loads: it loads a scene by build index behind a loading
// display (a progress bar with a percentage, or a spinner) and hides it once the scene is active.
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Vantorel {

class SceneLoader final : public platform::Component {
public:
    PLATFORM_TYPE()

    inline static platform::Ref<SceneLoader> Instance;

    void awake() override;
    void LoadScene(int sceneIndex);
    platform::Routine LoadRoutine(int sceneIndex);

private:
    void showProgress(float progress);

    bool _showProgress = true;
    platform::Ref<platform::GameObject> _loadingGroup, _loadingCircle, _progressCircle, _loadingBar;
    platform::Ref<platform::ui::Image> _progressBar;
    platform::Ref<platform::ui::Text> _progressText;
};

}  // namespace Vantorel
