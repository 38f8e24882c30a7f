#pragma once
// The root behaviour of every level template: its number and price, the two spawn points,
// the prop slots, the bounds of its decorations, the overview points of the mini map and
// the level's unlock mission.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"
#include "game/player/unlock_mission.h"

namespace rf {

class IngameCamera;
class PropPlacer;

/// One entry of a mission's reward list as the results screen and the level list show it.
struct MissionRewardItem {
  std::string itemName;
  /// The sprite comes from the level thumbnail atlas.
  bool map = false;
  std::string itemSpriteName;
  /// Shown when not 0.
  int coinAmount = 0;
  bool operator==(const MissionRewardItem&) const = default;
};

class Level : public Behaviour {
 public:
  /// Keys the best score, the owned-level item ("LEVEL" + id), the leaderboard and the
  /// thumbnail sprite ("level" + id).
  int levelID = 0;
  /// Coins to unlock the level.
  int price = 0;
  /// The prop slots, collected on creation.
  std::vector<Ref<PropPlacer>> placers;
  /// Where the doll starts without a vehicle.
  Ref<GameObject> noVehicleSpawn;
  /// Where doll and vehicle start with a vehicle.
  Ref<GameObject> vehicleSpawn;
  std::string levelName;
  UnlockMission specialUnlock;
  /// (min x, max x) of the decoration groups.
  Vec3 xBound{-10, 10};
  /// (min y, max y) of the decoration groups.
  Vec3 yBound{-10, 10};
  /// Points the mini-map camera frames.
  std::vector<Ref<GameObject>> points;

  static void describe(Fields<Level>& f);

  void awake() override;

  bool hasPlacers() const { return !placers.empty(); }
  void hidePropPlacers();
  void showPropPlacers();
  /// Appends every slot's object, in order, to the camera's slot list.
  void exportPropPlacers(IngameCamera& ic) const;
  void clearProps();
  /// Refills every slot with a fresh copy of its prop, destroys the projectiles in the
  /// scene and re-arms every trap in the scene.
  void ResetLevel();
  /// Below the lowest ground or beyond the outermost ground to either side (with a small
  /// margin), measured on the level's own solid ground; false for a level without ground.
  bool outsideCourse(Vec3 position) const;
  /// Margin beyond the ground's outline that still counts as on the course.
  static constexpr float kCourseMargin = 4;
  /// The colour of the sky behind the course: the fill of the child named "Sky"; none for
  /// a level drawn without one.
  std::optional<Color> backdropColour() const;

  /// The language-pack key of a level's display name ("levelname" + id).
  static std::string nameKey(int levelID);
  /// The name as the selected language pack has it, or `levelName` when the pack has none.
  std::string displayName() const;

  /// The mission's text with its progress, or the empty text without a mission.
  std::string GetMissionDesc(const UnlockMission* um) const;
  /// The reward items of `um` (none for no mission or mission type None).
  std::vector<MissionRewardItem> missionRewardItems(const UnlockMission* um) const;
  /// Hands every reward item of `um` to `add` (the results screen's reward list).
  void ShowMissionReward(const UnlockMission* um, const std::function<void(const MissionRewardItem&)>& add) const;

 private:
  /// The ground's outline, measured once the colliders are in the world.
  mutable std::optional<Bounds> course_;
};

}  // namespace rf
