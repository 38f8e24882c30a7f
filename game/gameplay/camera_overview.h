#pragma once
// The mini map's camera: frames every overview point of the level at once. The controller
// hands it the level's points at each new dismount; while the map is shown it re-frames in
// every physics step, so a point that moves (a level part on a rail) stays in the picture.
//
//   overview.GetTargets(level);   // the level's "points"
//   overview.sceneView = true;    // the map is up

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace rf {

class GameObject;
class Level;

class CameraOverview : public Behaviour {
 public:
  /// Added to the centre of the targets' box.
  Vec3 offset{0, 0, 0};
  /// The field of view eases from `maxZoom` toward `minZoom` as the box widens to `zoomLimiter`.
  float minZoom = 40;
  float maxZoom = 10;
  float zoomLimiter = 50;
  /// Re-frame in every physics step.
  bool sceneView = false;
  /// The targets' box side over the orthographic size.
  static constexpr float kSizeDivisor = 1.5f;
  /// Smallest orthographic size: one point alone (or points on one line) still shows its
  /// surroundings instead of a zero-sized view.
  static constexpr float kMinSize = 1;

  static void describe(Fields<CameraOverview>& f);

  /// The level's overview points become the targets; none (or no level) leaves the camera
  /// where it is, with a log line.
  void GetTargets(const Level* level);
  const std::vector<Ref<GameObject>>& targets() const { return targets_; }

  void fixedUpdate() override;
  /// Centres on the targets and sizes the view now; answers false without a live target.
  /// `frameSeconds` is the time the field of view eases over.
  bool frame(float frameSeconds);

  /// The perspective a camera with a field of view would take; the orthographic picture
  /// depends on the size alone.
  float fieldOfView() const { return fieldOfView_; }

 private:
  std::vector<Ref<GameObject>> targets_;
  float fieldOfView_ = 60;
};

}  // namespace rf
