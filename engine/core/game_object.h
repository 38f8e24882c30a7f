#pragma once
// A named scene object with a transform and components.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace rf {

class Scene;

class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  Scene& scene() const { return *scene_; }
  Engine& engine() const;
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  /// Physics layer, 0 to 31.
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  /// Shows or hides the object and its subtree, raising awake/onEnable/onDisable.
  void setActive(bool active);
  bool destroyRequested() const { return destroyRequested_; }

  /// Adds a component; it is awoken at once when the object is active in the scene.
  template <class T, class... A>
  T& addComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    detail::noteHooks<T>(*c);
    return static_cast<T&>(addComponent(std::move(c)));
  }
  Component& addComponent(std::unique_ptr<Component> c);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    // Answers are remembered per type until the component list or a destroy flag changes:
    // the same questions are asked of the same objects every step.
    const void* type = &typeTag<T>;
    for (const Lookup& l : lookups_)
      if (l.type == type) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) {
        found = p;
        break;
      }
    lookups_.push_back({type, found});
    return found;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) out.push_back(p);
    return out;
  }
  /// Depth-first, this object first; inactive objects only with includeInactive.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy() && !isTemplateStorage()) return nullptr;
    if (auto* p = getComponent<T>()) return p;
    for (auto* ch : transform_.children())
      if (auto* p = ch->gameObject().getComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive);
    return out;
  }
  /// This object first, then up the parents.
  template <class T>
  T* getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* p = t->gameObject().getComponent<T>()) return p;
    return nullptr;
  }

  /// True for objects kept in the template library: never updated, only cloned.
  bool isTemplateStorage() const;

 private:
  friend class Scene;
  template <class T>
  static constexpr char typeTag = 0;  // its address stands for T
  struct Lookup {
    const void* type;
    void* found;  // the T*, or null
  };
  /// The component list or a destroy flag changed: getComponent asks again.
  void componentsChanged() const { lookups_.clear(); }
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy() && !isTemplateStorage()) return;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) out.push_back(p);
    for (auto* ch : transform_.children()) ch->gameObject().collectInChildren(out, includeInactive);
  }

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  mutable bool activeKnown_ = false;    // activeInHierarchy() as last worked out,
  mutable uint64_t activeKnownAt_ = 0;  // at this hierarchy version

  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<Lookup> lookups_;  // getComponent answers, by type
  uint8_t hooks_ = 0;  // every Component::Hook some component here ever had: the walks pass over the rest
};

}  // namespace rf
