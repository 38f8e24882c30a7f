/*
 * Runs an endless crash scene in which a doll on a randomly drawn vehicle is launched at a random
 * wall. Restart builds one run and starts launch, which awaits StartAgain, which calls Restart, so
 * each run schedules the next one. The ground and camera are made once and outlast the runs, while
 * the wall, doll and vehicle are replaced through Refs that are checked for null before use. The
 * camera follows separately in lateUpdate.
 */
#include "game/menu/physic_visual_menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "game/base/ground.h"
#include "game/base/instantiate_object.h"
#include "game/base/layers.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/doll/doll_vehicle.h"
#include "game/doll/ground_detector.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/slow_time_on_hit.h"
#include "game/presentation/palette.h"

namespace rf {

namespace {

constexpr Vec3 kWallAt{18, -15.6f, 0};
constexpr Vec3 kStartAt{-80, -15, 0};
constexpr float kCameraY = -8;

void solidBox(Scene& scene, GameObject& parent, const std::string& name, Vec3 at, Vec3 size, Color colour) {
  GameObject& o = scene.createObject(name, &parent.transform());
  o.setLayer(layers::Ground);
  o.transform().setLocalPosition(at);
  o.addComponent<BoxCollider>().setSize(size);
  o.addComponent<Ground>();
  auto& shape = o.addComponent<ShapeRenderer>();
  shape.size = {size.x, size.y, 0};
  shape.fillColor = colour;
}

// Stopping ends what already plays; the mute stays set, so a sound started later in the run is not
// heard either.
void silence(GameObject& root) {
  for (AudioSource* s : root.getComponentsInChildren<AudioSource>(true)) {
    s->mute = true;
    s->stop();
  }
}

/// The ground detectors of a vehicle hand their contacts up to their parents'.
void linkGroundDetectors(GameObject& root) {
  // Only the direct parent is looked at: a detector whose parent object has none is left unlinked.
  for (GroundDetector* child : root.getComponentsInChildren<GroundDetector>(true)) {
    Transform* parent = child->transform().parent();
    if (!parent) continue;
    if (GroundDetector* above = parent->gameObject().getComponent<GroundDetector>()) above->AddLink(*child);
  }
}

}  // namespace

// Kind 0 is a single wall and any other value gives the step with the wall. The pieces are
// children of the returned object, which Restart keeps in wall_ to remove them together.
GameObject& PhysicVisualMenu::buildWall(int kind) {
  Scene& s = scene();
  GameObject& wall = s.createObject("ShowcaseWall", &transform());
  wall.transform().setLocalPosition(kWallAt);
  if (kind == 0) {
    solidBox(s, wall, "Wall", {0, 6, 0}, {4, 16, 1}, palette::kCreamDark);
  } else {
    // A step and a higher wall behind it.
    solidBox(s, wall, "Step", {-6, 1.5f, 0}, {8, 3, 1}, palette::kCreamDark);
    solidBox(s, wall, "Wall", {2, 8, 0}, {4, 20, 1}, palette::kCreamDark);
  }
  return wall;
}

// A waiting launch or StartAgain would otherwise resume and work on a stage that is gone.
void PhysicVisualMenu::onDestroy() { stopAllSequences(); }

void PhysicVisualMenu::lateUpdate() {
  GameObject* cam = camera.get();
  GameObject* d = doll_.get();
  Doll* doll = d ? d->getComponent<Doll>() : nullptr;
  DollPart* hip = doll ? doll->hip.get() : nullptr;
  if (!cam || !hip) return;
  // Eases toward the hip in real time, so the speed-up does not jerk the view.
  const Vec3 at = cam->transform().position();
  // Only x follows the hip, 8 units ahead of it; height is fixed and z keeps the camera's own
  // depth.
  const Vec3 target{hip->transform().position().x + 8, kCameraY, at.z};
  // A 0.02 s frame gives k = 0.06, so a gap of 10 units shrinks by 0.6. The cap at 1 stops a frame
  // longer than a third of a second from overshooting.
  const float k = std::min(1.0f, 3.0f * engine().time().unscaledDeltaTime());
  cam->transform().setPosition(at + (target - at) * k);
}

void PhysicVisualMenu::Restart() {
  Scene& s = scene();
  for (Ref<GameObject>* old : {&wall_, &doll_, &vehicle_})
    if (GameObject* o = old->get()) s.destroy(*o);
  // Cleared before the early returns below, so the accessors answer null when no new run can be
  // built.
  wall_ = doll_ = vehicle_ = {};
  GameFlowData* catalogue = GameFlowData::instance(engine());
  if (!catalogue) return;
  Random& rng = engine().random();
  wall_ = &buildWall(rng.range(0, 2));

  InstantiateObject* dollTpl = catalogue->findItem(SHOP_TYPE::DOLL, dollId);
  std::vector<InstantiateObject*> rides;
  for (const auto& v : catalogue->vehiclePool)
    if (InstantiateObject* t = v.get(); t && dynamic_cast<DollVehicle*>(t)) rides.push_back(t);
  // Returning here leaves the new wall standing but starts no sequence, so nothing repeats until
  // Restart is called again.
  if (!dollTpl || rides.empty()) {
    log::error("menu showcase: no doll {} or no vehicle to show", dollId);
    return;
  }
  GameObject& dollObj = s.instantiate(dollTpl->gameObject(), transform().position() + kStartAt, 0);
  silence(dollObj);
  // The list is not empty here, and the index needs range's upper bound to be exclusive.
  GameObject& rideObj = s.instantiate(rides[rng.range(0, static_cast<int>(rides.size()))]->gameObject(),
                                      transform().position() + kStartAt, 0);
  silence(rideObj);
  linkGroundDetectors(rideObj);
  doll_ = &dollObj;
  vehicle_ = &rideObj;
  auto* doll = dollObj.getComponent<Doll>();
  auto* ride = dynamic_cast<DollVehicle*>(rideObj.getComponent<InstantiateObject>());
  // The pose is looked up by the vehicle's prefix, so it has to wait until the ride is drawn.
  if (doll && ride) doll->loadPose(ride->prefix, 0);
  ++runs_;
  startSequence(launch(rng.range(0.8f, 1.0f)));
}

Sequence PhysicVisualMenu::launch(float power) {
  co_await waitSeconds(0.1f);
  engine().time().setTimeScale(kTimeScale);
  // Both objects are read from their Refs only after the wait, since they may have been destroyed
  // during it.
  GameObject* d = doll_.get();
  GameObject* v = vehicle_.get();
  Doll* doll = d ? d->getComponent<Doll>() : nullptr;
  auto* ride = v ? dynamic_cast<DollVehicle*>(v->getComponent<InstantiateObject>()) : nullptr;
  if (doll) doll->StartSimulate(power, ride);
  co_await StartAgain();
}

Sequence PhysicVisualMenu::StartAgain() {
  co_await waitSeconds(kRestartSeconds);
  // Slowing left over from the last impact is cleared first, so it does not carry into the next
  // run.
  if (SlowTimeOnHit* slow = scene().findComponent<SlowTimeOnHit>()) slow->clearSlowing();
  Restart();
}

Ref<PhysicVisualMenu> installMenuShowcase(Scene& scene) {
  GameObject& camObj = scene.createObject("Main Camera");
  camObj.setTag("MainCamera");
  // This is the follow target for a hip at the start point, x = -80 + 8 = -72, so the view opens
  // without a long glide.
  camObj.transform().setPosition(Vec3{kStartAt.x + 8, kCameraY, -10});
  camObj.addComponent<Camera>().orthographicSize = 18;
  GameObject& stage = scene.createObject("PhysicVisualMenu");
  solidBox(scene, stage, "ShowcaseGround", {-30, -21, 0}, {180, 4, 1}, palette::kGreen);
  auto& show = stage.addComponent<PhysicVisualMenu>();
  show.camera = &camObj;
  return Ref<PhysicVisualMenu>(&show);
}

}  // namespace rf
