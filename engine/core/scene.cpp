/*
 * Builds, clones, wakes, walks and tears down a scene's objects. awakeTree gives components their
 * awake and onEnable, runStarts later calls start once, and the frame walks reach only components
 * that have started. destroy merely marks and queues; flushDestroys runs the closing hooks and
 * frees the memory. The flags awoken_, enabledCalled_, started_ and destroyed_ on a component
 * record how far it has come, and each changes before its hook runs, so a hook that calls back
 * into the scene does not trigger itself again.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"

namespace rf {

Scene::Scene(Engine& engine, std::string name, bool templateStorage)
    : engine_(&engine), name_(std::move(name)), templateStorage_(templateStorage) {}

Scene::~Scene() {
  // Tear down like a destroy of every root, so behaviours see onDisable/onDestroy.
  if (!templateStorage_) {
    for (auto* r : roots()) destroy(*r);
    flushDestroys();
  }
  // Cleared by hand so that object destructors run while the scene's other members still exist.
  objects_.clear();
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& obj = *objects_.back();
  if (parent) obj.transform().setParent(parent, false);
  return obj;
}

GameObject* Scene::find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->name() == name && !o->destroyRequested()) return o.get();
  return nullptr;
}

// Stricter than find: an inactive object is left out here, while find still returns it.
std::vector<GameObject*> Scene::findWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->tag() == tag && !o->destroyRequested() && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> Scene::roots() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->transform().parent()) out.push_back(o.get());
  return out;
}

// --- cloning ---

namespace {

// Maps the ids of copied objects and components to those of their clones while fields are copied.
// An id from outside the subtree comes back unchanged, so the clone keeps pointing at the same
// outside object as the original.
class CloneMap final : public RefContext {
 public:
  std::map<ObjectId, ObjectId> map;
  GameObject* objectAt(std::string_view, const std::string&) override { return nullptr; }
  ObjectId remap(ObjectId original) const override {
    auto it = map.find(original);
    return it == map.end() ? original : it->second;
  }
  void fail(const std::string& where, const std::string& message) override {
    log::error("clone: {}: {}", where, message);
  }
  // Nothing has to wait: fields are copied only after the map is complete.
  void later(std::function<void()> fn) override { fn(); }
};

}  // namespace

GameObject& Scene::instantiate(const GameObject& original, Transform* parent) {
  // Hooks run and handles resolve for this scene's engine, whichever engine the caller has current.
  Engine::Scope scope(*engine_);
  CloneMap ctx;
  std::vector<std::pair<const Component*, Component*>> pairs;
  const ComponentRegistry& registry = engine_->components();

  // Build the copy's tree without waking anything, so references can be remapped first.
  auto build = [&](auto& self, const GameObject& src, Transform* dstParent) -> GameObject& {
    // Growing objects_ moves only the unique_ptrs, so the references to src and dst stay valid
    // even when the original lives in this scene.
    objects_.push_back(std::make_unique<GameObject>(*this, src.name()));
    GameObject& dst = *objects_.back();
    ctx.map[src.objectId()] = dst.objectId();
    dst.tag_ = src.tag_;
    dst.layer_ = src.layer_;
    dst.activeSelf_ = src.activeSelf_;
    engine_->hierarchyChanged();
    if (dstParent) dst.transform().setParent(dstParent, false);
    dst.transform().setLocalPosition(src.transform().localPosition());
    dst.transform().setLocalRotation(src.transform().localRotation());
    dst.transform().setLocalScale(src.transform().localScale());
    for (auto& c : src.components()) {
      if (c->destroyed_) continue;
      const ComponentType* type = registry.find(*c);
      if (!type) {
        log::error("instantiate '{}': component of an unregistered type skipped", src.name());
        continue;
      }
      auto copy = type->create();
      // Must come before the id is recorded below, since a move to another table changes it. When
      // create() already registered the copy in this table, the call does nothing.
      copy->moveTo(engine_->objects());
      copy->gameObject_ = &dst;
      copy->enabled_ = c->enabled_;
      ctx.map[c->objectId()] = copy->objectId();
      pairs.emplace_back(c.get(), copy.get());
      // The object's mask is the union of its components' hooks; forEachLive skips the whole
      // object when the wanted bit is missing.
      dst.hooks_ |= copy->hooks_;
      dst.components_.push_back(std::move(copy));
      dst.componentsChanged();
    }
    for (auto* ch : src.transform().children()) self(self, ch->gameObject(), &dst.transform());
    return dst;
  };
  // Built without a parent on purpose. If `parent` lies inside the original, attaching the copy
  // now would let the walk over children reach the copy itself.
  GameObject& root = build(build, original, nullptr);

  // A second pass, because a field may refer to an object that is cloned later in the walk. Every
  // component in pairs had a registered type above, so find needs no null check here.
  for (auto& [src, dst] : pairs) {
    const ComponentType* type = registry.find(*src);
    for (auto& f : *type->fields) f.copy(src, dst, ctx);
  }
  if (parent) root.transform().setParent(parent, false);
  if (!templateStorage_ && root.activeInHierarchy()) awakeTree(root);
  return root;
}

GameObject& Scene::instantiate(const GameObject& original, Vec3 position, float rotation, Transform* parent) {
  // Place before waking so awake() already sees the final pose.
  bool wasActive = original.activeSelf();
  // The copy takes over this flag, so switching it off for the inner call yields an inactive clone
  // and awakeTree is skipped. The flag goes back right after the call, and the clone gets the
  // saved value only once its pose is set.
  const_cast<GameObject&>(original).activeSelf_ = false;
  engine_->hierarchyChanged();
  GameObject& obj = instantiate(original, parent);
  const_cast<GameObject&>(original).activeSelf_ = wasActive;
  engine_->hierarchyChanged();
  obj.transform().setPositionAndRotation(position, rotation);
  obj.setActive(wasActive);
  return obj;
}

// --- lifecycle ---

void Scene::awakeComponent(Component& c) {
  Engine::Scope scope(*engine_);
  if (c.awoken_ || c.destroyed_) return;
  c.awoken_ = true;
  startsPending_ = true;
  c.awake();
  // Checked again because awake() may have disabled or destroyed the component or deactivated its
  // object. It may also have led to onEnable already, which enabledCalled_ reveals.
  if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_ && c.gameObject().activeInHierarchy()) {
    c.enabledCalled_ = true;
    c.onEnable();
  }
}

// Keeps onEnable and onDisable strictly paired through enabledCalled_: a second call with the same
// value runs no hook. Enabling also asks for a new runStarts pass, since a component that was
// disabled until now may still be waiting for start().
void Scene::setComponentEnabled(Component& c, bool enabled) {
  Engine::Scope scope(*engine_);
  if (enabled) startsPending_ = true;
  if (enabled && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    c.onEnable();
  } else if (!enabled && c.enabledCalled_) {
    c.enabledCalled_ = false;
    c.onDisable();
  }
}

void Scene::awakeTree(GameObject& root) {
  Engine::Scope scope(*engine_);
  if (!root.activeInHierarchy() || root.destroyRequested_) return;
  // Index loops: hooks may add components or children.
  for (size_t i = 0; i < root.components_.size(); ++i) {
    Component& c = *root.components_[i];
    // The first visit runs awake and onEnable; a component woken earlier only gets onEnable. One
    // that a hook adds during the loop is visited too, and its flags keep the hooks from running
    // twice.
    if (!c.awoken_)
      awakeComponent(c);
    else if (c.enabled_ && !c.destroyed_ && root.activeInHierarchy())
      setComponentEnabled(c, true);
  }
  auto children = root.transform().children();
  for (auto* ch : children) awakeTree(ch->gameObject());
}

void Scene::enableTree(GameObject& root, bool enable) {
  Engine::Scope scope(*engine_);
  if (enable) {
    awakeTree(root);
    return;
  }
  for (size_t i = 0; i < root.components_.size(); ++i) {
    Component& c = *root.components_[i];
    // Stopped for good, even if the component itself is disabled: reactivation calls onEnable but
    // does not bring the old sequences back.
    engine_->sequencer().stopAll(c.objectId());
    if (c.enabledCalled_) setComponentEnabled(c, false);
  }
  auto children = root.transform().children();
  // A child switched off by its own flag was already inactive, and so was everything below it.
  for (auto* ch : children)
    if (ch->gameObject().activeSelf_) enableTree(ch->gameObject(), false);
}

void Scene::destroy(GameObject& obj) {
  if (obj.destroyRequested_ || &obj.scene() != this) return;
  obj.destroyRequested_ = true;
  // Queued by id rather than pointer, so an entry whose object has been freed by the time of the
  // flush resolves to nullptr and is skipped.
  pendingObjectDestroys_.push_back(obj.objectId());
}

void Scene::destroy(Component& c) {
  if (c.destroyed_) return;
  // awakeComponent and instantiate ignore the component from here on, but onDisable, onDestroy and
  // the deletion wait for flushDestroys.
  c.destroyed_ = true;
  if (c.gameObject_) c.gameObject_->componentsChanged();
  pendingComponentDestroys_.push_back(c.objectId());
}

void Scene::flushDestroys() {
  Engine::Scope scope(*engine_);
  while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
    // Taken out of the member because hooks may queue more destroys while this batch runs. The
    // outer loop handles those in another round, so it ends only once a round queues nothing new.
    auto comps = std::move(pendingComponentDestroys_);
    pendingComponentDestroys_.clear();
    for (ObjectId id : comps) {
      auto* c = static_cast<Component*>(engine_->objects().resolve(id));
      if (!c) continue;
      engine_->sequencer().stopAll(id);
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
      }
      // A component that was never woken, for example on an object that was never active, gets no
      // onDestroy either.
      if (c->awoken_) c->onDestroy();
      auto& list = c->gameObject().components_;
      c->gameObject().componentsChanged();
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }

    auto objs = std::move(pendingObjectDestroys_);
    pendingObjectDestroys_.clear();
    std::unordered_set<GameObject*> doomed;
    for (ObjectId id : objs) {
      auto* root = static_cast<GameObject*>(engine_->objects().resolve(id));
      if (!root || doomed.count(root)) continue;
      // The whole subtree goes: hooks first (parents before children), then memory.
      std::vector<GameObject*> subtree;
      auto collect = [&](auto& self, GameObject& o) -> void {
        subtree.push_back(&o);
        // Marks descendants as well, so a destroy() on one of them from a hook is ignored and find
        // no longer returns it.
        o.destroyRequested_ = true;
        for (auto* ch : o.transform().children()) self(self, ch->gameObject());
      };
      collect(collect, *root);
      // Two passes: every onDisable in the subtree runs before the first onDestroy, while all its
      // objects still exist.
      for (auto* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
          Component& c = *o->components_[i];
          engine_->sequencer().stopAll(c.objectId());
          if (c.enabledCalled_) {
            c.enabledCalled_ = false;
            c.onDisable();
          }
        }
      }
      for (auto* o : subtree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
          Component& c = *o->components_[i];
          c.destroyed_ = true;
          o->componentsChanged();
          if (c.awoken_) c.onDestroy();
          // Stopped a second time because the hooks may have started new sequences since the first
          // pass.
          engine_->sequencer().stopAll(c.objectId());
        }
      // Detaching matters when a child is queued ahead of its parent: the parent's own walk then
      // no longer reaches this subtree and cannot run its hooks twice. In the opposite order the
      // doomed check skips the child.
      root->transform().setParent(nullptr, true);
      for (auto* o : subtree) doomed.insert(o);
    }
    if (!doomed.empty()) {
      // Ownership moves here first, so destructors run after objects_ has been compacted and not
      // in the middle of erase_if.
      std::vector<std::unique_ptr<GameObject>> dying;
      std::erase_if(objects_, [&](std::unique_ptr<GameObject>& p) {
        if (!doomed.count(p.get())) return false;
        dying.push_back(std::move(p));
        return true;
      });
      dying.clear();
    }
  }
}

namespace {

/// Claims the walk list of the current depth for one walk.
class WalkList {
 public:
  WalkList(std::deque<std::vector<Component*>>& lists, size_t& depth) : depth_(depth) {
    // Adding at the end of a deque leaves existing elements in place, so a nested walk does not
    // disturb the outer one. With the outer walk on list 0, a walk started by one of its hooks
    // uses list 1.
    if (lists.size() <= depth_) lists.emplace_back();
    list_ = &lists[depth_++];
    list_->clear();
  }
  ~WalkList() { --depth_; }
  WalkList(const WalkList&) = delete;
  WalkList& operator=(const WalkList&) = delete;
  std::vector<Component*>& list() { return *list_; }

 private:
  size_t& depth_;
  std::vector<Component*>* list_;
};

}  // namespace

template <class F>
void Scene::forEachLive(uint8_t hook, F&& f) {
  // The list is taken first: hooks may add objects and components, which wait for the
  // next walk. Destruction is deferred, so the pointers stay valid throughout.
  WalkList walk(walkLists_, walkDepth_);
  std::vector<Component*>& list = walk.list();
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (o.destroyRequested_ || !(o.hooks_ & hook) || !o.activeInHierarchy()) continue;
    for (auto& c : o.components_)
      if (c->hooks_ & hook) list.push_back(c.get());
  }
  // Tested at the moment of the call, not while gathering, because an earlier hook in this walk
  // may have disabled a later component.
  for (Component* c : list)
    if (c->started_ && c->isActiveAndEnabled()) f(*c);
}

void Scene::runStarts() {
  if (templateStorage_) return;
  // Nothing becomes ready to start without being woken, enabled or (re)activated.
  const uint64_t version = engine_->hierarchyVersion();
  if (!startsPending_ && version == startsCheckedAt_) return;
  // Both marks are set before any start() runs. If a start() wakes a component or changes the
  // hierarchy, the next call sees it and walks again.
  startsPending_ = false;
  startsCheckedAt_ = version;
  WalkList walk(walkLists_, walkDepth_);
  std::vector<Component*>& list = walk.list();
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (o.destroyRequested_ || !o.activeInHierarchy()) continue;
    for (auto& c : o.components_)
      if (!c->started_ && c->awoken_) list.push_back(c.get());
  }
  // A component that is skipped here for being disabled is not lost: enabling it sets
  // startsPending_ again.
  for (Component* c : list)
    if (!c->started_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      c->start();
    }
}

void Scene::fixedUpdate() {
  forEachLive(Component::kFixedUpdate, [](Component& c) { c.fixedUpdate(); });
}
void Scene::update() {
  forEachLive(Component::kUpdate, [](Component& c) { c.update(); });
}
void Scene::lateUpdate() {
  forEachLive(Component::kLateUpdate, [](Component& c) { c.lateUpdate(); });
}
void Scene::applicationPause(bool paused) {
  forEachLive(Component::kApplicationPause, [paused](Component& c) { c.onApplicationPause(paused); });
}

}  // namespace rf
