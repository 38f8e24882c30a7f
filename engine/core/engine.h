#pragma once
// The engine context: time, randomness, sequences, the component registry and template
// library, the active scene and the systems (physics, rendering, ...) plugged into the
// frame loop. Scene-surviving services hang here rather than in globals.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/sequencer.h"
#include "engine/core/time.h"

namespace rf {

class Scene;
class ComponentRegistry;
class TemplateLibrary;

/// A subsystem driven by the frame loop. Hooks run in the order the systems were added.
class System {
 public:
  virtual ~System() = default;
  /// After every fixedUpdate of a physics step: step the world and dispatch its events.
  virtual void physicsStep(float /*dt*/) {}
  /// Once per frame before the scene's update, with the frame's real length.
  virtual void update(float /*realDeltaSeconds*/) {}
  /// After lateUpdate, before destroys are applied.
  virtual void draw() {}
  /// The application went to the background (true) or came back (false).
  virtual void applicationPause(bool /*paused*/) {}
  /// The active scene is about to be replaced or torn down.
  virtual void sceneUnloading(Scene&) {}
};

/// Non-owning slots for the one live object of a type in an engine (the game's controller,
/// managers, player record): what the game's static instance() accessors answer. An engine
/// holds its slots by shared_ptr, so a record that outlives its engine lets go through a
/// weak_ptr without touching freed memory.
class InstanceSlots {
 public:
  template <class T>
  T* get() const {
    auto it = slots_.find(std::type_index(typeid(T)));
    return it == slots_.end() ? nullptr : static_cast<T*>(it->second);
  }
  /// Makes `object` the instance of T; false (and nothing changes) while another holds it.
  template <class T>
  bool claim(T& object) {
    void*& slot = slots_[std::type_index(typeid(T))];
    if (slot && slot != &object) return false;
    slot = &object;
    return true;
  }
  /// Frees T's slot if `object` holds it.
  template <class T>
  void release(const T& object) {
    auto it = slots_.find(std::type_index(typeid(T)));
    if (it != slots_.end() && it->second == &object) slots_.erase(it);
  }
  /// Frees T's slot whoever holds it.
  template <class T>
  void clear() {
    slots_.erase(std::type_index(typeid(T)));
  }

 private:
  std::unordered_map<std::type_index, void*> slots_;
};

struct EngineConfig {
  uint64_t seed = 1;
  float fixedDeltaTime = 1.0f / 60.0f;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine this thread is working for: the one inside frame(), loadScene(),
  /// applicationPause() or a Scope, else the newest engine made on this thread and still
  /// alive; nullptr if none. An engine is made and destroyed on one thread and run by one
  /// thread at a time.
  static Engine* current();
  /// The instance of T in the current engine's slots, or nullptr.
  template <class T>
  static T* currentInstance() {
    Engine* e = current();
    return e ? e->instances().get<T>() : nullptr;
  }
  /// Makes an engine this thread's current one until the scope ends.
  class Scope {
   public:
    explicit Scope(Engine& engine);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Engine* previous_;
  };

  Time& time() { return time_; }
  Random& random() { return random_; }
  Sequencer& sequencer() { return sequencer_; }
  ComponentRegistry& components() { return *components_; }
  TemplateLibrary& templates() { return *templates_; }
  /// The table behind the ids of this engine's objects.
  ObjectRegistry& objects() { return objects_; }
  InstanceSlots& instances() { return *instances_; }
  std::weak_ptr<InstanceSlots> instancesHandle() const { return instances_; }

  /// Advances wherever an object's active flag or a transform's parent changes, so the
  /// answers activeInHierarchy() keeps are worked out again.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  void hierarchyChanged() { ++hierarchyVersion_; }

  Scene& scene() { return *scene_; }
  /// Tears down the active scene (destroying its objects) and starts an empty one.
  Scene& loadScene(std::string name);

  /// One frame of `realDeltaSeconds`: physics steps for the scaled time, then update,
  /// sequences, lateUpdate, draw and the deferred destroys.
  void frame(float realDeltaSeconds);
  /// Forwards onApplicationPause to every behaviour.
  void applicationPause(bool paused);

  // Systems and services, one of each type. Emplacing a type present already replaces it
  // (a test swaps in a scripted service); a replaced system's place in the frame order goes
  // to the new one, as the old one is freed here.
  template <class T, class... A>
  T& emplace(A&&... args) {
    auto p = std::make_shared<T>(std::forward<A>(args)...);
    T& ref = *p;
    std::shared_ptr<void>& slot = services_[std::type_index(typeid(T))];
    if constexpr (std::is_base_of_v<System, T>) {
      if (slot)
        replaceSystem(static_cast<T*>(slot.get()), &ref);
      else
        systems_.push_back(&ref);
    }
    slot = std::move(p);
    return ref;
  }
  template <class T>
  T* get() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  void fixedStep();
  void replaceSystem(System* old, System* replacement);

  /// Keeps this engine on its thread's list of live engines from before the first object
  /// is made until after the last one is gone.
  struct OnThread {
    explicit OnThread(Engine* engine);
    ~OnThread();
    Engine* engine;
  };
  OnThread onThread_;
  ObjectRegistry objects_;
  std::shared_ptr<InstanceSlots> instances_ = std::make_shared<InstanceSlots>();
  uint64_t hierarchyVersion_ = 1;
  Time time_;
  Random random_;
  Sequencer sequencer_;
  std::unique_ptr<ComponentRegistry> components_;
  std::unique_ptr<TemplateLibrary> templates_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<System*> systems_;
  std::unique_ptr<Scene> scene_;
};

}  // namespace rf
