/*
 * Checks when the tutorial's movement and looting hints appear, what dismisses them and that each
 * comes only once. Every startLevel call destroys the previous level and builds a new canvas and
 * rig, while the settings store lives on, so shown flags carry over as they would between levels.
 * A test sets any flags it needs, starts a level, then advances time, touches the screen or opens
 * a chest. The helpers for the chest and the close button go through InventoryHandler::Instance
 * and so need a started level.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/GameTypes.h"
#include "game/inventory/InventoryHandler.h"
#include "game/tutorial/TutorialManager.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/game/GameWorldFixture.h"

using namespace Vantorel;
using platform::Json;

namespace {

constexpr float kFrame = 1.0f / 60;

// The inventory's rig of the handler tests (its game manager initialises the hints) with the
// movement and looting hints on their own canvas. Each rig is one level over the same store.
class TutorialTest : public GameWorldFixture {
  protected:
    TutorialTest() : GameWorldFixture(true) {}

    // The hint starts inactive and fully transparent, so a test that finds it active or opaque
    // knows the tutorial did it.
    platform::GameObject& hint(platform::GameObject& canvas, const std::string& name) {
        auto& o = world.createObject(name, &canvas.transform());
        o.addComponent<platform::ui::RectTransform>();
        o.addComponent<platform::ui::CanvasGroup>().setAlpha(0);
        o.setActive(false);
        return o;
    }

    // A level starts; `canShow` is the designer's switch.
    void startLevel(bool canShow = true) {
        // Removed at once and not at the end of a frame, because the new objects reuse the names
        // and the paths below must resolve to them.
        if (rig) world.destroyImmediate(*rig);
        if (hints) world.destroyImmediate(*hints);
        hints = &world.createObject("Hints");
        hints->addComponent<platform::ui::RectTransform>();
        movement = &hint(*hints, "Movement");
        looting = &hint(*hints, "Looting");
        auto& hand = world.createObject("Hand", &looting->transform());
        hand.addComponent<platform::ui::RectTransform>();
        backdrop = &world.createObject("Backdrop", &hints->transform());
        backdrop->setActive(false);
        // The switch is designer data, read before the game manager initialises the hints.
        auto* prefab = res.loadPrefab("Prefabs/HandlerRig");
        auto* templateTutorial =
            prefab->transform().find("Tutorial")->gameObject().getComponent<TutorialManager>();
        // Set on the prefab, since a change to the instance would come after its initialisation.
        // It is written on every start, true included, so an earlier startLevel(false) cannot leak
        // into this one.
        templateTutorial->canShowTutorial = canShow;
        rig = &world.instantiate(*prefab);
        tutorial = rig->transform().find("Tutorial")->gameObject().getComponent<TutorialManager>();
        platform::LoadContext ctx("test");
        // These references point outside the prefab, into the canvas built above, so they are
        // bound after instantiation and before the first step.
        platform::readFields(TutorialManager::type(), tutorial,
                             Json{{"_movementCanvasGroup", "/Hints/Movement"},
                                  {"_lootingCanvasGroup", "/Hints/Looting"},
                                  {"_lootingHandIcon", "/Hints/Looting/Hand"},
                                  {"_lootingBG", "/Hints/Backdrop"}},
                             ctx);
        // ASSERT needs a function returning void, which is why the results are left in members.
        ASSERT_FALSE(ctx.hadProblems());
        world.step(1, kFrame);
    }
    // Rounds down and adds a frame, so at least the given time passes: 0.5 s becomes about 31
    // frames.
    void advance(float seconds) { world.step(int(seconds / kFrame) + 1, kFrame); }
    void touch() {
        // Press and release get a frame each, so the input system sees both changes.
        input->queuePointer({100, 100}, true);
        world.step(1, kFrame);
        input->queuePointer({100, 100}, false);
        world.step(1, kFrame);
    }
    float alpha(platform::GameObject& o) const {
        return o.getComponent<platform::ui::CanvasGroup>()->alpha();
    }
    bool closeShown() const {
        return InventoryHandler::Instance->closeInventoryButton()->gameObject().activeSelf();
    }
    void openChest() {
        ListAddInventoryItem items;
        items.addInventoryItemsList.push_back({"Pistol", {0, 0}, PlacedObjectTypeSO::Dir::Down, 5});
        InventoryHandler::Instance->OpenChestInventory(items);
    }

    // The world owns these objects. The pointers are null before the first startLevel and are
    // replaced by each later one, so a test must not keep copies across levels.
    platform::GameObject* rig = nullptr;
    platform::GameObject* hints = nullptr;
    platform::GameObject* movement = nullptr;
    platform::GameObject* looting = nullptr;
    platform::GameObject* backdrop = nullptr;
    TutorialManager* tutorial = nullptr;
};

TEST_F(TutorialTest, TheMovementHintShowsOnceUntilTheFirstTouch) {
    startLevel();
    advance(0.1f);
    EXPECT_FALSE(movement->activeSelf()) << "it comes a quarter second after the start";
    advance(0.5f);
    EXPECT_TRUE(tutorial->isShowingMovement);
    EXPECT_NEAR(alpha(*movement), 1, 1e-3);
    // Showing the hint does not set the flag; the touch that dismisses it does. A level left
    // before that touch would show the hint again.
    EXPECT_FALSE(store.has(TutorialManager::HAS_SHOWN_MOVEMENT));
    touch();
    EXPECT_FALSE(tutorial->isShowingMovement);
    EXPECT_EQ(store.getInt(TutorialManager::HAS_SHOWN_MOVEMENT), 1);
    advance(0.2f);
    EXPECT_FALSE(movement->activeSelf()) << "faded out and switched off";

    startLevel();
    advance(0.6f);
    EXPECT_FALSE(tutorial->isShowingMovement) << "the next level shows no hint";
    EXPECT_FALSE(movement->activeSelf());
}

TEST_F(TutorialTest, TheLootingHintHoldsTheCloseButtonUntilATouchAndComesOnce) {
    // Keeps the movement hint away, so that the touch below is meant for the looting hint alone.
    store.setInt(TutorialManager::HAS_SHOWN_MOVEMENT, 1);
    store.setInt(TutorialManager::HAS_SHOWN_LOOTING, 0);  // anything but 1 counts as not shown
    startLevel();
    openChest();
    EXPECT_TRUE(tutorial->isShowingLooting);
    EXPECT_TRUE(looting->activeSelf());
    EXPECT_TRUE(backdrop->activeSelf());
    EXPECT_FALSE(closeShown()) << "the chest cannot be closed while the hint shows";
    advance(0.5f);
    touch();
    EXPECT_FALSE(backdrop->activeSelf());
    EXPECT_EQ(store.getInt(TutorialManager::HAS_SHOWN_LOOTING), 1);
    // The flag and backdrop change with the touch itself, but the hint and the close button wait
    // for the fade, hence this pause before checking them.
    advance(0.4f);
    EXPECT_FALSE(looting->activeSelf());
    EXPECT_TRUE(closeShown()) << "back once the hint has faded";

    // Closes the first chest, so that the next call is a new opening.
    InventoryHandler::Instance->OnClickCloseInventoryButton();
    openChest();
    EXPECT_FALSE(tutorial->isShowingLooting) << "later chests show no hint";
    EXPECT_TRUE(closeShown());
}

TEST_F(TutorialTest, SwitchedOffNothingShowsAndNoFlagIsReadOrWritten) {
    startLevel(false);
    // Well past the quarter second after which the movement hint would otherwise appear.
    advance(0.6f);
    openChest();
    touch();
    EXPECT_FALSE(movement->activeSelf());
    EXPECT_FALSE(looting->activeSelf());
    EXPECT_TRUE(closeShown());
    // Asks whether the key exists and not for its value, so even a stored 0 would fail.
    for (const char* key : {TutorialManager::HAS_SHOWN_MOVEMENT, TutorialManager::HAS_SHOWN_LOOTING,
                            TutorialManager::HAS_SHOWN_HEALING})
        EXPECT_FALSE(store.has(key)) << key;
}

}  // namespace
