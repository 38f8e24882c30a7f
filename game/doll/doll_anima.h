#pragma once
// The doll's pose player. A pose is a named set of joint angles (degrees from the rest
// figure of the template, counter-clockwise positive) that the parts hold while they are
// kinematic, before the launch. Poses come in families, one per vehicle kind; the pose
// named "NoVehicle1" is pose 1 of the family used without a vehicle.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace rf {

class Animator;
class Transform;

class DollAnima : public Behaviour {
 public:
  struct JointAngle {
    std::string part;
    float angle = 0;
    static void describe(Fields<JointAngle>& f);
  };
  struct Pose {
    std::string name;
    std::vector<JointAngle> angles;
    static void describe(Fields<Pose>& f);
  };

  /// Families shown when a pose is missing from the template.
  static constexpr std::string_view kFallbackFamily = "NoVehicle";

  static void describe(Fields<DollAnima>& f);

  void awake() override;
  void lateUpdate() override;

  /// Shows the pose `poseName` followed by the decimal `index`. A pose the template lacks
  /// logs one line and shows the same index of the fallback family (or its pose 0, or
  /// the rest figure).
  void playPose(const std::string& poseName, int index);
  /// The prefix is in the pose table and 0 <= index < its count; an unknown prefix logs
  /// "no pose name!".
  bool checkHasPose(const std::string& poseName, int index) const;
  /// The number of poses of a prefix, or -1 for one that is not in the table.
  int getMaxPose(const std::string& poseName) const;
  /// Switches the pose player off for good: the parts belong to physics from now on.
  void disable();

  /// Name of the pose shown (after any fallback); empty before the first.
  const std::string& shownPose() const { return shown_; }
  const Pose* findPose(std::string_view name) const;

  /// The pose template of the doll (described).
  std::vector<Pose> poses;
  /// Pose prefix to number of poses, in table order.
  std::vector<std::pair<std::string, int>> poseDictionary;
  /// The animation controller on the doll's root: its state names the pose shown.
  Ref<Animator> anima;

 private:
  struct PartRest {
    std::string name;
    Ref<GameObject> object;
    float localRotation = 0;
  };
  void apply();

  /// Every named object below the root with its local rotation on creation (the rest figure).
  std::vector<PartRest> rest_;
  std::string shown_;
  bool active_ = true;
  bool restFixed_ = false;
};

}  // namespace rf
