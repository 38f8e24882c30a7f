#pragma once
// A scene owns its objects and runs their lifecycle hooks.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace rf {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name, bool templateStorage = false);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  /// The template library's scene: its objects are never awoken or updated.
  bool isTemplateStorage() const { return templateStorage_; }

  /// Creates an empty active object (under `parent` if given, keeping the local pose zero).
  GameObject& createObject(std::string name, Transform* parent = nullptr);
  /// Clones `original` (from any scene, templates included) with its subtree into this
  /// scene. References between objects inside the subtree point at the clones.
  GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& instantiate(const GameObject& original, Vec3 position, float rotation, Transform* parent = nullptr);

  /// Destroys the object and its subtree at the end of the frame.
  void destroy(GameObject& obj);
  /// Removes one component at the end of the frame.
  void destroy(Component& c);
  /// Runs the pending destroys now (the engine does this at the end of every frame).
  void flushDestroys();

  /// First object with this name, searching every object in creation order.
  GameObject* find(std::string_view name) const;
  std::vector<GameObject*> findWithTag(std::string_view tag) const;
  std::vector<GameObject*> roots() const;
  size_t objectCount() const { return objects_.size(); }

  template <class T>
  T* findComponent() const {
    for (auto& o : objects_)
      if (o->activeInHierarchy() && !o->destroyRequested())
        if (auto* p = o->getComponent<T>()) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findComponents() const {
    std::vector<T*> out;
    for (auto& o : objects_)
      if (o->activeInHierarchy() && !o->destroyRequested())
        for (auto* p : o->getComponents<T>()) out.push_back(p);
    return out;
  }

  // Frame phases, called by the engine.
  void runStarts();
  void fixedUpdate();
  void update();
  void lateUpdate();
  void applicationPause(bool paused);

 private:
  friend class GameObject;
  friend class Component;
  void awakeTree(GameObject& root);
  void enableTree(GameObject& root, bool enable);
  void awakeComponent(Component& c);
  void setComponentEnabled(Component& c, bool enabled);
  /// Calls f on every started, live component whose class has `hook` (a Component::Hook).
  template <class F>
  void forEachLive(uint8_t hook, F&& f);

  Engine* engine_;
  std::string name_;
  bool templateStorage_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  std::vector<ObjectId> pendingObjectDestroys_;
  std::vector<ObjectId> pendingComponentDestroys_;
  /// The component lists of the walks under way: a hook may start another walk.
  std::deque<std::vector<Component*>> walkLists_;
  size_t walkDepth_ = 0;
  /// A component may have become ready to start since the last runStarts (it was woken
  /// or enabled, or the hierarchy changed at or after startsCheckedAt_).
  bool startsPending_ = true;
  uint64_t startsCheckedAt_ = 0;
};

}  // namespace rf
