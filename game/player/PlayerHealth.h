#pragma once
// The player's health: every hit flashes the meshes, pulses the alert overlay, buzzes, shakes the
// camera and counts the health number down; reaching zero fails the level with a short slow
// motion. Health packs heal, and the health left after a win can carry into the next level.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Vantorel {

class PlayerController;
class Ragdoll;

class PlayerHealth final : public platform::Component {
  public:
    PLATFORM_TYPE()

    inline static const char* PLAYER_HEALTH_KEY = "PlayerHealth";
    static constexpr float _hitEffectTime = 0.1f;

    platform::Event<> OnDead;
    bool isDead = false;
    float lastTime = 0;

    void Init(PlayerController* controller);
    void SetHealth(int maxHealth, int armour);
    void TakeDamage(int damage);
    void SetDeadDirection(platform::Vec3 deadDirection) { _deadDirection = deadDirection; }
    platform::Vec3 deadDirection() const { return _deadDirection; }
    void SetHealthUISlider(int minValue, int maxValue);
    void UpdateHealthUISlider(int value);
    void UpdateHealthUISlider(int currentValue, int decreaseAmount);
    bool IsMaxHealth() const { return _currentHealth >= _maxHealth; }
    void AddHealth(int healthValue);
    void SaveHealthForNextLevel();
    void ResetLastSavedHealth();
    void DeleteKeyOnApplicationQuit() { ResetLastSavedHealth(); }
    int currentHealth() const { return _currentHealth; }
    int maxHealth() const { return _maxHealth; }

    void onDestroy() override;

  private:
    void OnDeadRoutine();
    platform::Routine SlowTimeAfterDeath();
    void MeshColorChangeOnTakeDamage();
    void pulseAlert();
    void shakeCamera();
    void countHealth(float from, float to);

    int _maxHealth = 100;
    int _armour = 100;
    platform::Ref<platform::render::ParticleSystem> _healVFX;
    platform::Ref<platform::render::ParticleSystem> _takeDamageVFX;
    std::vector<platform::Ref<platform::render::MeshRenderer>> _renderers;
    platform::Color _hitColor{1, 0, 0, 1};
    platform::Ref<Ragdoll> _ragdoll;
    std::vector<platform::Ref<platform::GameObject>> _bones;
    platform::Ref<platform::ui::CanvasGroup> _alertCanvas;
    platform::Ref<platform::ui::Slider> _healthSlider;
    platform::Ref<platform::ui::Text> _healthText;
    platform::Vec3 _deadDirection{0};
    int _currentHealth = 0;
    int _currentArmour = 0;
    platform::Ref<PlayerController> _playerController;
};

}  // namespace Vantorel
