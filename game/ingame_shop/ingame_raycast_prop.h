#pragma once
// Choosing a prop slot by touch. In the props state the level's slots are ringed on the
// screen (`propSlot<N>`, N the slot's place in the level) and a tap on the world casts a
// ray from the camera through the tapped point; the first slot it meets opens its list.
// The rings take no taps themselves: a tap on one goes through the same ray.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/geometry.h"
#include "engine/ui/widget.h"

namespace rf {

class Camera;
class GameController;
class PropPlacer;

class IngameRaycastProp : public Behaviour {
 public:
  /// Physics layers of the prop slots.
  uint32_t propPlacerMask = 0;

  void awake() override;
  void lateUpdate() override;

  /// Builds the rings and the tap catcher under `parent` (the in-game interface root).
  void build(ui::Widget& parent);

  /// A tap at a point of the 720x1280 reference while props are being placed: the slot the
  /// ray meets first is chosen. Answers the slot, or nullptr.
  PropPlacer* InteractScreen(ui::Vec2 reference);

  /// Where a world point shows in the reference, seen by `camera`.
  static ui::Vec2 toReference(const Camera& camera, Vec3 world);
  /// The point on the camera's plane under a reference point.
  static Vec3 toWorld(const Camera& camera, ui::Vec2 reference);

  Ref<GameController> gameController;
  /// The rings, by slot.
  std::vector<Ref<ui::Widget>> rings;
  Ref<ui::Widget> ringLayer, catcher;

 private:
  void refreshRings();
};

/// A full-screen widget that takes the taps nothing else took; it calls `onTap` with the
/// point of a press released where it went down.
class WorldTapCatcher : public ui::Widget {
 public:
  explicit WorldTapCatcher(std::string name = {});
  std::function<void(ui::Vec2)> onTap;
  /// Reference units a press may move and still count as a tap.
  float slop = 24;

 protected:
  bool onPointerDown(const ui::PointerInfo& info) override;
  void onPointerUp(const ui::PointerInfo& info) override;
  void onPointerCancel() override { down_.reset(); }

 private:
  std::optional<ui::Vec2> down_;
};

/// Widget name of slot N's ring.
std::string propSlotName(size_t slot);

}  // namespace rf
