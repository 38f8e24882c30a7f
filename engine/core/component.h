#pragma once
// Components hang off scene objects. Behaviours override the lifecycle hooks, which the
// engine calls in this order: awake, onEnable, start (before the first update),
// fixedUpdate (each physics step), physics callbacks, update, lateUpdate, onDisable,
// onDestroy, plus onApplicationPause.

#include <string_view>

#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace rf {

class Engine;
class GameObject;
class Scene;
class Transform;
// Physics types, defined by the physics layer; the core only passes them through.
struct Collision;
class Collider;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  /// Raises onEnable / onDisable when the effective state changes.
  void setEnabled(bool e);
  /// Enabled, on an object active in the hierarchy, and awake.
  bool isActiveAndEnabled() const;
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

  // Sequences owned by this component: they stop when it is destroyed or its object
  // is deactivated. Starting one on an inactive object logs and does nothing.
  SequenceHandle startSequence(Sequence seq);
  void stopSequence(SequenceHandle& h);
  void stopAllSequences();

  // Lifecycle hooks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool /*paused*/) {}

  // Physics callbacks, raised on the components of the body's object.
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionStay(const Collision&) {}
  virtual void onCollisionExit(const Collision&) {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onJointBreak(float /*breakForce*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable raised and not yet matched by onDisable
  bool destroyed_ = false;      // destroy requested
};

/// Game scripts derive from Behaviour; plain engine components may derive from Component.
using Behaviour = Component;

}  // namespace rf
