#pragma once
// Components hang off scene objects. Behaviours override the lifecycle hooks, which the
// engine calls in this order: awake, onEnable, start (before the first update),
// fixedUpdate (each physics step), physics callbacks, update, lateUpdate, onDisable,
// onDestroy, plus onApplicationPause.

#include <cstdint>
#include <string_view>
#include <type_traits>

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
class Component;

namespace detail {
/// Records which per-frame hooks T overrides; called where a component is made with its
/// class known (addComponent<T>, the component registry).
template <class T>
void noteHooks(Component& c);
}  // namespace detail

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

  /// The per-frame hooks, as bits: the frame walks pass over components whose class
  /// leaves a hook alone.
  enum Hook : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kApplicationPause = 8, kAllHooks = 15 };

 private:
  friend class GameObject;
  friend class Scene;
  template <class T>
  friend void detail::noteHooks(Component& c);
  GameObject* gameObject_ = nullptr;
  uint8_t hooks_ = kAllHooks;  // a component made without its class known gets every hook
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable raised and not yet matched by onDisable
  bool destroyed_ = false;      // destroy requested
};

/// Game scripts derive from Behaviour; plain engine components may derive from Component.
using Behaviour = Component;

namespace detail {
template <class Signature>
using HookPointer = Signature Component::*;
/// Whether T (or a class between it and Component) declares `member`: the pointer then
/// has another class than Component, or is out of reach because T made it private.
#define RF_DECLARES_HOOK(T, member, Signature)                              \
  [] {                                                                      \
    if constexpr (requires { &T::member; })                                 \
      return !std::is_same_v<decltype(&T::member), HookPointer<Signature>>; \
    else                                                                    \
      return true;                                                          \
  }()

template <class T>
void noteHooks(Component& c) {
  static_assert(std::is_base_of_v<Component, T>);
  uint8_t hooks = 0;
  if constexpr (RF_DECLARES_HOOK(T, fixedUpdate, void())) hooks |= Component::kFixedUpdate;
  if constexpr (RF_DECLARES_HOOK(T, update, void())) hooks |= Component::kUpdate;
  if constexpr (RF_DECLARES_HOOK(T, lateUpdate, void())) hooks |= Component::kLateUpdate;
  if constexpr (RF_DECLARES_HOOK(T, onApplicationPause, void(bool))) hooks |= Component::kApplicationPause;
  c.hooks_ = hooks;
}
#undef RF_DECLARES_HOOK
}  // namespace detail

}  // namespace rf
