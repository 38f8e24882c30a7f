#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace rf {

// --- Component ---

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
Scene& Component::scene() const { return gameObject_->scene(); }
Engine& Component::engine() const { return gameObject_->scene().engine(); }

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (gameObject_ && awoken_ && gameObject_->activeInHierarchy() && !destroyed_)
    gameObject_->scene().setComponentEnabled(*this, e);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && awoken_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

SequenceHandle Component::startSequence(Sequence seq) {
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
    log::error("sequence not started: '{}' is inactive or destroyed", gameObject_ ? gameObject_->name() : "?");
    return {};
  }
  return engine().sequencer().start(objectId(), std::move(seq));
}

void Component::stopSequence(SequenceHandle& h) { engine().sequencer().stop(h); }

void Component::stopAllSequences() { engine().sequencer().stopAll(objectId()); }

// --- GameObject ---

GameObject::GameObject(Scene& scene, std::string name)
    : Object(scene.engine().objects()), scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_->engine(); }

bool GameObject::isTemplateStorage() const { return scene_->isTemplateStorage(); }

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    log::error("layer {} out of range for '{}'", layer, name_);
    return;
  }
  layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
  // Every frame phase asks this of every object and component; the walk up the parents
  // is done again only after something in some hierarchy of this engine changed (the
  // engine's version, as a parent may sit in another scene than its child; it starts
  // above the version a fresh object claims to know).
  const uint64_t now = engine().hierarchyVersion();
  if (activeKnownAt_ != now) {
    const Transform* parent = transform_.parent();
    activeKnown_ = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy());
    activeKnownAt_ = now;
  }
  return activeKnown_;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  bool parentActive = !transform_.parent() || transform_.parent()->gameObject().activeInHierarchy();
  activeSelf_ = active;
  engine().hierarchyChanged();
  if (!parentActive || scene_->isTemplateStorage()) return;
  if (active)
    scene_->awakeTree(*this);
  else
    scene_->enableTree(*this, false);
}

Component& GameObject::addComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  // A component made while another engine was current joins this object's engine.
  ref.moveTo(engine().objects());
  ref.gameObject_ = this;
  hooks_ |= ref.hooks_;
  components_.push_back(std::move(c));
  componentsChanged();
  if (!scene_->isTemplateStorage() && activeInHierarchy() && !destroyRequested_) scene_->awakeComponent(ref);
  return ref;
}

}  // namespace rf
