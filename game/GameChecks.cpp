/*
 * Adds three rules to a ResourceCheck, which they then use to reach the loaded records and the
 * world. Two rules only read fields of the records; the third instantiates each level, rebuilds
 * the navmesh for it and measures how far the enemies stand from it. Findings go out through warn,
 * which ties them to the loaded file and a path inside its JSON.
 */
#include "game/GameChecks.h"

#include <fmt/format.h>

#include "game/enemies/EnemyController.h"
#include "game/flow/Exit.h"
#include "game/flow/LevelData.h"
#include "game/flow/LevelManager.h"
#include "game/inventory/InventoryItemSO.h"
#include "game/weapons/AllWeaponList.h"
#include "game/weapons/GunModel.h"
#include "game/weapons/Weapon.h"
#include "platform/assets/ResourceCheck.h"
#include "platform/assets/Resources.h"
#include "platform/core/World.h"
#include "platform/nav/NavSystem.h"

namespace Vantorel {

namespace {

using platform::GameObject;
using platform::LoadContext;
using platform::ResourceCheck;
using platform::Vec3;

constexpr const char* kWeaponList = "Weapons/AllWeaponList";
// How far from the mesh an enemy may stand: the agent snaps this close when it starts.
constexpr float kOffMesh = 0.3f;

void warn(const ResourceCheck::Loaded& l, const std::vector<std::string>& at,
          const std::string& what) {
    LoadContext ctx(l.file);
    ctx.setPathParts(at);
    ctx.warning(what);
}

void checkItems(ResourceCheck& check) {
    auto* list = check.world().service<platform::Resources>()->load<AllWeaponList>(kWeaponList);
    // If the weapon list did not load, the null test comes first and every loaded item gets the
    // warning.
    for (const auto& [l, item] : check.loadedOf<InventoryItemSO>())
        if (!list || !list->GetWeaponSoFromName(item->nameString))
            warn(*l, {"nameString"},
                 fmt::format("no weapon of {} carries the item \"{}\"", kWeaponList,
                             item->nameString));
}

void checkWeapons(ResourceCheck& check) {
    for (const auto& [l, weapon] : check.loadedOf<Weapon>())
        if (!weapon->model) warn(*l, {"model"}, "the weapon has no model");
}

// The JSON path of a placed level object: the chain of child indices under the level's root,
// as far as the file spells it out (a prefab instance's own children are the prefab's).
std::vector<std::string> jsonPathOf(const GameObject& o, const GameObject& root,
                                    const platform::Json& rootJson) {
    // Walking up from the object and inserting at the front leaves the indices in order from the
    // root down; the root's own index is left out. The third child of the root's first child gives
    // {0, 2}, and so the path levelTemplate, template, children, 0, children, 2.
    std::vector<int> indices;
    for (const GameObject* at = &o; at && at != &root; at = at->parentObject())
        indices.insert(indices.begin(), at->transform().siblingIndex());
    std::vector<std::string> path{"levelTemplate", "template"};
    const platform::Json* j = &rootJson;
    for (int i : indices) {
        // Stopping early leaves the path at the deepest ancestor the file spells out, so the
        // warning still points at a value that exists there.
        if (j->contains("prefab") || !j->contains("children") ||
            size_t(i) >= (*j)["children"].size())
            break;
        j = &(*j)["children"][size_t(i)];
        path.insert(path.end(), {"children", std::to_string(i)});
    }
    return path;
}

void checkEnemiesOnMesh(const ResourceCheck::Loaded& l, const GameObject& level,
                        const platform::Json& templ, const platform::NavMesh& mesh,
                        const std::vector<EnemyController*>& enemies) {
    for (EnemyController* enemy : enemies) {
        const Vec3 p = enemy->transform().position();
        // The height allowance of 2 is far wider than the sideways one, and only x and z count in
        // the distance. That distance is tested again: a point 0.25 off in both x and z is about
        // 0.35 away and gets a warning. With no point found, the distance becomes 1.3, which is
        // always over the limit.
        const auto near = mesh.nearestPoint(p, Vec3(kOffMesh, 2, kOffMesh));
        const float off =
            near ? glm::length(platform::Vec2(near->x - p.x, near->z - p.z)) : kOffMesh + 1;
        if (off > kOffMesh)
            warn(l, jsonPathOf(enemy->gameObject(), level, templ),
                 fmt::format("enemy \"{}\" at ({}, {}, {}) is off the navmesh",
                             enemy->gameObject().name(), p.x, p.y, p.z));
    }
}

// Each level is placed alone in a scene of its own, its navmesh built, and looked over.
void checkLevels(ResourceCheck& check) {
    platform::World& world = check.world();
    auto* resources = world.service<platform::Resources>();
    for (const auto& [l, record] : check.loadedOf<LevelData>()) {
        const GameObject* templ = record->levelTemplate.get();
        const auto json = resources->readJson(l->resourcePath);
        if (!templ || !json) continue;
        // Without a "template" key this is an empty object, and jsonPathOf then stops at the
        // level's root.
        const platform::Json& templJson =
            (*json)["levelTemplate"].value("template", platform::Json::object());
        world.beginScene("Check " + l->resourcePath, -1);
        GameObject& level = world.instantiate(*templ, Vec3(0), platform::quatIdentity());
        const std::vector<std::string> at{"levelTemplate", "template"};
        auto* manager = level.getComponent<LevelManager>();
        // A level without a LevelManager gets the same warning as one whose manager has no exit.
        if (!manager || !manager->exit()) warn(*l, at, "the level has no exit");
        const auto enemies = level.getComponentsInChildren<EnemyController>();
        if (enemies.empty()) warn(*l, at, "the level has no enemies");
        platform::NavSystem* nav = platform::NavSystem::of(world);
        if (!nav) continue;
        // The rebuild must come after the level is instantiated and before mesh() is read. When it
        // fails, one warning stands for the whole level and the enemies are not measured.
        if (!nav->rebuild(world))
            warn(*l, at, "nothing walkable for the navmesh");
        else
            checkEnemiesOnMesh(*l, level, templJson, nav->mesh(), enemies);
    }
}

}  // namespace

void addResourceChecks(ResourceCheck& check) {
    check.addRule(checkItems);
    check.addRule(checkWeapons);
    check.addRule(checkLevels);
}

}  // namespace Vantorel
