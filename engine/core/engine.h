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
  /// After lateUpdate, before destroys are applied.
  virtual void draw() {}
  /// The active scene is about to be replaced or torn down.
  virtual void sceneUnloading(Scene&) {}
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

  Time& time() { return time_; }
  Random& random() { return random_; }
  Sequencer& sequencer() { return sequencer_; }
  ComponentRegistry& components() { return *components_; }
  TemplateLibrary& templates() { return *templates_; }

  Scene& scene() { return *scene_; }
  /// Tears down the active scene (destroying its objects) and starts an empty one.
  Scene& loadScene(std::string name);

  /// One frame of `realDeltaSeconds`: physics steps for the scaled time, then update,
  /// sequences, lateUpdate, draw and the deferred destroys.
  void frame(float realDeltaSeconds);
  /// Forwards onApplicationPause to every behaviour.
  void applicationPause(bool paused);

  // Systems and services, one of each type.
  template <class T, class... A>
  T& emplace(A&&... args) {
    auto p = std::make_shared<T>(std::forward<A>(args)...);
    T& ref = *p;
    services_[std::type_index(typeid(T))] = p;
    if constexpr (std::is_base_of_v<System, T>) systems_.push_back(&ref);
    return ref;
  }
  template <class T>
  T* get() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  void fixedStep();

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
