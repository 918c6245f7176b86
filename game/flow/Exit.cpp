#include "game/flow/Exit.h"

#include "game/flow/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

using platform::Vec3;
namespace tween = platform::tween;

const platform::TypeInfo& Exit::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<Exit, platform::Component>(
        "Exit",
        {field("_door", &Exit::_door), field("_doorUnlockParticle", &Exit::_doorUnlockParticle),
         field("_exitPosition", &Exit::_exitPosition),
         field("_objectsToShow", &Exit::_objectsToShow), field("canExit", &Exit::canExit)},
        {platform::method("OpenDoor", &Exit::OpenDoor),
         platform::method("CloseDoor", &Exit::CloseDoor)});
    return info;
}

void Exit::turnDoor(Vec3 euler) {
    if (platform::GameObject* door = _door.get())
        tween::rotateLocalTo(door->transform(), euler, 0.6f).setEase(tween::Ease::OutQuad);
}

void Exit::OpenDoor() {
    if (auto* particle = _doorUnlockParticle.get()) particle->play();
    turnDoor({0, 90, 0});
    for (const auto& o : _objectsToShow)
        if (o) o->setActive(true);
}

void Exit::CloseDoor() {
    if (platform::GameObject* door = _door.get())
        tween::rotateLocalTo(door->transform(), Vec3(0, 0, 0), 0.6f).setEase(tween::Ease::OutBack);
}

std::vector<Vec3> Exit::ExitPath() const {
    std::vector<Vec3> path;
    for (const auto& p : _exitPosition)
        if (p) path.push_back(p->transform().position());
    return path;
}

// Only the player's physics body counts, and only once the door is open; the walk starts once.
void Exit::onTriggerEnter(platform::Collider& other) {
    if (!canExit || _walkStarted || !other.compareTag("PlayerRb")) return;
    _walkStarted = true;
    turnDoor({0, 90, 0});
    if (GameManager* gm = GameManager::Instance.get()) gm->LevelCompleteRoutine(ExitPath());
}

// A player already standing against the closed door when it opens has entered before; staying
// in the doorway counts as walking in.
void Exit::onTriggerStay(platform::Collider& other) {
    onTriggerEnter(other);
}

}  // namespace Vantorel
