/*
 * Contact events keep two facts per body: whether it rests on a Ground and which other detector it
 * hit last. The grounded query then walks the links and last contacts from one body until some
 * body touches ground. Events only update state, so the walk sees contacts as the latest event
 * left them.
 */
#include "game/doll/ground_detector.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/physics_types.h"
#include "game/base/ground.h"

namespace rf {

namespace {

bool contains(const std::vector<Ref<GroundDetector>>& list, const GroundDetector& gd) {
  Ref<GroundDetector> r(const_cast<GroundDetector&>(gd));
  return std::find(list.begin(), list.end(), r) != list.end();
}

}  // namespace

void GroundDetector::start() {
  touchGround = false;
  colliding.reset();
}

void GroundDetector::onCollisionEnter(const Collision& collision) {
  // While ground is touched, later contacts are ignored, so `colliding` is not updated until the
  // ground contact ends.
  if (touchGround || !collision.gameObject) return;
  GameObject& other = *collision.gameObject;
  touchGround = other.getComponent<Ground>() != nullptr;
  GroundDetector* gd = other.getComponent<GroundDetector>();
  // A collider without its own detector is credited to its direct parent's, one level up only.
  if (!gd && other.transform().parent()) gd = other.transform().parent()->gameObject().getComponent<GroundDetector>();
  colliding = Ref<GroundDetector>(gd);
}

void GroundDetector::onCollisionExit(const Collision& collision) {
  colliding.reset();
  if (touchGround && collision.gameObject && collision.gameObject->getComponent<Ground>()) touchGround = false;
}

void GroundDetector::AddLink(GroundDetector& gd) {
  if (!contains(listNext, gd)) listNext.emplace_back(gd);
}

bool GroundDetector::CheckForGrounded(std::vector<Ref<GroundDetector>>& listChekedGD) {
  if (contains(listChekedGD, *this)) return false;
  // Marked before the recursion, so a body that links back here returns false at once.
  listChekedGD.emplace_back(*this);
  if (touchGround) return true;
  for (size_t i = 0; i < listNext.size(); ++i) {
    GroundDetector* next = listNext[i].get();
    if (next && next->CheckForGrounded(listChekedGD)) return true;
  }
  GroundDetector* last = colliding.get();
  return last && !contains(listChekedGD, *last) && last->CheckForGrounded(listChekedGD);
}

}  // namespace rf
