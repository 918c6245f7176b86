/*
 * Runs a loot crate from its launch to its removal. Init starts the growth and the jump, fills
 * chestItems and subscribes to the inventory's closing; the trigger volume comes on when the jump
 * completes, and from then on entering and leaving it shows and hides the open button. Clicking
 * that button hands chestItems to the inventory and sets isUsed, the flag that decides whether the
 * next closing event removes the crate. InventoryHandler and GameManager are reached through their
 * Instance references and checked for null at each use.
 */
#include "game/loot/LootDrop.h"

#include "game/flow/GameManager.h"
#include "game/inventory/InventoryHandler.h"
#include "game/player/PlayerController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;
using platform::Vec3;

const platform::TypeInfo& LootDrop::type() {
    using platform::field;
    using platform::method;
    static const platform::TypeInfo info = platform::makeType<LootDrop, platform::Component>(
        "LootDrop",
        {field("_model", &LootDrop::_model), field("_destroyEffect", &LootDrop::_destroyEffect),
         field("_boxCollider", &LootDrop::_boxCollider), field("_rigidBody", &LootDrop::_rigidBody),
         field("chestItems", &LootDrop::chestItems), field("isUsed", &LootDrop::isUsed)},
        {method("Init", &LootDrop::Init), method("SetLootItems", &LootDrop::SetLootItems),
         method("OnClickOpenCrateButton", &LootDrop::OnClickOpenCrateButton)});
    return info;
}

void LootDrop::Init(Vec3 endPosition, float yPos) {
    platform::log("Init");
    // Tweens already running on this transform are stopped before new ones start, so that two of
    // them do not drive it at once.
    tween::killTweensOf(transform(), false);
    appear();
    jumpTo({endPosition.x, yPos, endPosition.z});
    SetLootItems();
    // Without a handler at this moment there is no subscription, and the crate will not react to
    // the inventory closing.
    if (InventoryHandler* handler = InventoryHandler::Instance.get())
        handler->OnClosedInventory.subscribe(*this, &LootDrop::Instance_OnClosedInventory);
}

// The model grows from nothing; the volume stays off while the crate flies.
void LootDrop::appear() {
    if (auto* collider = _boxCollider.get()) collider->setEnabled(false);
    platform::GameObject* model = _model.get();
    if (!model) return;
    // The authored scale must be read before it is zeroed, because it is the value the tween grows
    // back to.
    const Vec3 scale = model->transform().localScale();
    model->transform().setLocalScale(Vec3(0));
    // OutBack swells slightly past the full size before settling on it.
    tween::scaleTo(model->transform(), scale, 0.8f).setEase(tween::Ease::OutBack);
}

// The body is kinematic and follows its object, so the jump moves the object.
void LootDrop::jumpTo(Vec3 landing) {
    platform::Transform& mover = _rigidBody ? _rigidBody->transform() : transform();
    auto jump = tween::jumpTo(mover, landing, 4, 1, 0.5f, false);
    // With no GameManager or an empty curve, the jump keeps the tween's own default easing.
    if (const GameManager* gm = GameManager::Instance.get(); gm && !gm->lootSpawnCurve.empty())
        jump.setEase(gm->lootSpawnCurve);
    // The callback holds a Ref and tests it, because the crate may be gone by the time the jump
    // ends. Enabling the collider here is what lets the player trigger the crate.
    jump.linkTo(*this).onComplete([self = platform::Ref<LootDrop>(this)] {
        if (!self) return;
        if (auto* collider = self->_boxCollider.get()) collider->setEnabled(true);
    });
}

void LootDrop::SetLootItems() {
    const InventoryHandler* handler = InventoryHandler::Instance.get();
    // Replaces the earlier contents, so calling this again rolls anew instead of adding to the
    // list.
    chestItems.addInventoryItemsList =
        handler ? handler->GetChestItems() : std::vector<AddInventoryItem>{};
    if (!chestItems.addInventoryItemsList.empty()) return;
    platform::log("default health pack");
    // An empty roll becomes one healthItem, so a crate is not empty while a handler exists.
    // Without a handler the list stays empty.
    if (handler) chestItems.addInventoryItemsList.push_back(handler->healthItem);
}

namespace {

bool mayOffer() {
    const GameManager* gm = GameManager::Instance.get();
    const PlayerController* player = gm ? gm->playerController.get() : nullptr;
    // A missing GameManager blocks the offer, while a missing player counts as not in combat.
    return gm && !gm->levelEnded() && !(player && player->isInCombat);
}

}  // namespace

// Stepping on during combat offers nothing until the player steps off and on again.
void LootDrop::onTriggerEnter(platform::Collider& other) {
    if (!other.compareTag("PlayerRb") || !mayOffer()) return;
    if (InventoryHandler* handler = InventoryHandler::Instance.get())
        handler->ShowOpenLootButton(this, true);
}

void LootDrop::onTriggerExit(platform::Collider& other) {
    // mayOffer is not asked here: if combat starts or the level ends while the player stands on
    // the crate, stepping off must still hide the button.
    if (!other.compareTag("PlayerRb")) return;
    if (InventoryHandler* handler = InventoryHandler::Instance.get())
        handler->ShowOpenLootButton(this, false);
}

void LootDrop::OnClickOpenCrateButton() {
    if (InventoryHandler* handler = InventoryHandler::Instance.get())
        handler->OpenChestInventory(chestItems);
    // Set after the chest has been filled, so a closing event raised while it opens would still
    // find the crate unused and leave it in place.
    isUsed = true;
}

void LootDrop::Instance_OnClosedInventory() {
    // Every subscribed crate hears each closing, including those the player has not opened; they
    // stay and remain subscribed.
    if (!isUsed) return;
    // Unsubscribing comes before the destroy, so a later closing cannot reach this crate and spawn
    // the effect twice.
    if (InventoryHandler* handler = InventoryHandler::Instance.get())
        handler->OnClosedInventory.unsubscribe(*this, &LootDrop::Instance_OnClosedInventory);
    if (const platform::GameObject* effect = _destroyEffect.get())
        world().instantiate(*effect, transform().position(), effect->transform().rotation());
    world().destroy(gameObject());
}

}  // namespace Vantorel
