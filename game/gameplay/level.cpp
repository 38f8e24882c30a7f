/*
 * Runs a level's prop slots, its course limits, its reset between attempts and the texts and
 * rewards shown for it. The slots are gathered once in awake(), and the show, hide, clear, export
 * and reset calls all walk that list, skipping entries that are gone. Names and reward items are
 * looked up in the shared game data, with fallbacks when it is absent.
 */
#include "game/gameplay/level.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/renderers.h"
#include "game/base/instantiate_object.h"
#include "game/base/layers.h"
#include "game/base/level_resettable.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/ingame_camera.h"
#include "game/gameplay/prop_placer.h"
#include "game/player/player_persistent_data.h"

namespace rf {

void Level::describe(Fields<Level>& f) {
  f("levelID", &Level::levelID)("price", &Level::price)("noVehicleSpawn", &Level::noVehicleSpawn)(
      "vehicleSpawn", &Level::vehicleSpawn)("levelName", &Level::levelName)("specialUnlock", &Level::specialUnlock)(
      "xBound", &Level::xBound)("yBound", &Level::yBound)("points", &Level::points);
}

// Clearing first keeps a repeated call from listing a slot twice. Slots added below the level
// later are not picked up.
void Level::awake() {
  placers.clear();
  for (auto* p : gameObject().getComponentsInChildren<PropPlacer>()) placers.emplace_back(p);
  hidePropPlacers();
}

void Level::hidePropPlacers() {
  for (auto& p : placers)
    if (p) p->Hide();
}

void Level::showPropPlacers() {
  for (auto& p : placers)
    if (p) p->Show();
}

// Only appends: slots already in the camera's list stay there, so the caller empties it first when
// changing levels.
void Level::exportPropPlacers(IngameCamera& ic) const {
  for (auto& p : placers)
    if (p) ic.loadedPropPlacers.emplace_back(&p->gameObject());
}

void Level::clearProps() {
  for (auto& p : placers)
    if (p) p->RemoveProp();
}

// The box round the solid ground colliders is worked out on the first call that finds one and then
// kept, so ground that moves or appears later does not change the answer.
bool Level::outsideCourse(Vec3 p) const {
  if (!course_) {
    bool any = false;
    Vec3 lo{}, hi{};
    for (const Collider* c : gameObject().getComponentsInChildren<Collider>()) {
      if (c->isTrigger() || c->gameObject().layer() != layers::Ground || !c->world()) continue;
      const Bounds b = c->bounds();
      if (!any) {
        lo = b.min();
        hi = b.max();
        any = true;
        continue;
      }
      lo = Vec3{std::min(lo.x, b.min().x), std::min(lo.y, b.min().y), 0};
      hi = Vec3{std::max(hi.x, b.max().x), std::max(hi.y, b.max().y), 0};
    }
    // Before its colliders reach the world the level answers "on the course" and asks again.
    if (!any) return false;
    // Stored as centre and half size: ground from x = 0 to 10 gives centre 5 and half size 5.
    course_ = Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
  const Vec3 lo = course_->min(), hi = course_->max();
  // Height above the course is not tested, so a doll flying high over the ground still counts as
  // on it.
  return p.y < lo.y - kCourseMargin || p.x < lo.x - kCourseMargin || p.x > hi.x + kCourseMargin;
}

// A child named "Sky" without a shape renderer is passed over and the search goes on; no match
// gives no colour.
std::optional<Color> Level::backdropColour() const {
  for (Transform* child : transform().children())
    if (child->gameObject().name() == "Sky")
      if (const ShapeRenderer* s = child->gameObject().getComponent<ShapeRenderer>()) return s->fillColor;
  return std::nullopt;
}

void Level::ResetLevel() {
  for (auto& p : placers)
    if (p) p->ResetProp();

  // Projectiles and traps anywhere in the scene, also those of a level destroyed by a
  // restart: arrows and blades go, turrets and gloves are armed again.
  auto resettables = scene().findComponents<LevelResettable>();
  // Objects that go are destroyed before the others are reset. LevelResettable is an interface
  // beside Component, so the cast is needed to reach the game object.
  for (auto* r : resettables) {
    if (!r->removedOnLevelReset()) continue;
    if (auto* c = dynamic_cast<Component*>(r)) scene().destroy(c->gameObject());
  }
  for (auto* r : resettables)
    if (!r->removedOnLevelReset()) r->onLevelReset();

  // Records whether the mission was already done when this attempt begins.
  if (auto* record = PlayerPersistentData::instance(engine()))
    specialUnlock.doneFromStart = specialUnlock.doneMission(*record);
}

std::string Level::nameKey(int levelID) { return "levelname" + std::to_string(levelID); }

// Level 3 is looked up as "levelname3"; an empty result falls back to the level's own levelName.
std::string Level::displayName() const {
  auto* data = GameFlowData::instance(engine());
  std::string shown = data ? data->text(nameKey(levelID)) : std::string();
  return shown.empty() ? levelName : shown;
}

std::string Level::GetMissionDesc(const UnlockMission* um) const {
  if (!um) return {};
  auto* data = GameFlowData::instance(engine());
  return um->ToString([data](std::string_view key) { return data ? data->text(key) : std::string(); });
}

namespace {

MissionRewardItem coinItem(int amount) { return {"Coin", false, "gold", amount}; }

// For a level or item type the id is searched for, and an id not found adds nothing. For a type
// outside these the id is itself the number of coins: 500 gives 500 coins.
void rewardItems(SHOP_TYPE type, int id, std::vector<MissionRewardItem>& out) {
  auto* data = GameFlowData::instance();
  if (type == SHOP_TYPE::LEVEL) {
    if (!data) return;
    for (auto& l : data->levelList)
      if (l && l->levelID == id) out.push_back({l->displayName(), true, "level" + std::to_string(id), 0});
    return;
  }
  const auto* pool = data ? data->pool(type) : nullptr;
  bool itemType =
      type == SHOP_TYPE::DOLL || type == SHOP_TYPE::VEHICLE || type == SHOP_TYPE::KIT || type == SHOP_TYPE::PROP;
  if (!itemType || !pool) {
    out.push_back(coinItem(id));
    return;
  }
  std::string sprite(shopTypeName(type));
  // Shifts each letter by the distance from 'A' to 'a', which holds only for upper-case ASCII
  // letters. "DOLL" with id 4 ends as "doll4".
  for (auto& ch : sprite) ch = static_cast<char>(ch - 'A' + 'a');
  sprite += std::to_string(id);
  for (auto& item : *pool)
    if (item && item->id == id) out.push_back({item->itemName, false, sprite, 0});
}

}  // namespace

// The first reward is listed whatever its type, so NONE there shows as coins, while a second
// reward of NONE is left out.
std::vector<MissionRewardItem> Level::missionRewardItems(const UnlockMission* um) const {
  std::vector<MissionRewardItem> out;
  if (!um || um->missionType == MissionType::None) return out;
  rewardItems(um->unlockTypeFirst, um->unlockSIDFirst, out);
  if (um->unlockTypeSecond != SHOP_TYPE::NONE) rewardItems(um->unlockTypeSecond, um->unlockSIDSecond, out);
  return out;
}

void Level::ShowMissionReward(const UnlockMission* um, const std::function<void(const MissionRewardItem&)>& add) const {
  for (auto& item : missionRewardItems(um)) add(item);
}

}  // namespace rf
