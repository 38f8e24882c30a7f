/*
 * Keeps the slot table that turns ids into live objects. An Object takes a slot while it is
 * constructed and gives it back in its destructor; moveTo does both, across two tables, so ids
 * taken before the move stop resolving in the old one. Freed slots are reused last in, first out.
 */
#include "engine/core/object.h"

#include "engine/core/engine.h"

namespace rf {

ObjectRegistry& ObjectRegistry::current() {
  if (Engine* e = Engine::current()) return e->objects();
  // Objects made with no engine on the thread (plain unit tests) still get working ids.
  thread_local ObjectRegistry own;
  return own;
}

ObjectId ObjectRegistry::add(Object& o) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{});
  }
  slots_[index].object = &o;
  return ObjectId{index, slots_[index].generation};
}

void ObjectRegistry::remove(ObjectId id) {
  Slot& s = slots_[id.index];
  s.object = nullptr;
  // Zero marks the null id, so a wrap skips it. An object in slot 5 at generation 1 leaves 2
  // behind, and the next tenant becomes {5, 2}.
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(id.index);
}

Object* ObjectRegistry::resolve(ObjectId id) const {
  if (!id || id.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

Object::Object() : Object(ObjectRegistry::current()) {}

Object::Object(ObjectRegistry& registry) : registry_(&registry) {
  id_ = registry_->add(*this);
  serial_ = registry_->nextSerial_++;
}

Object::~Object() { registry_->remove(id_); }

void Object::moveTo(ObjectRegistry& to) {
  if (&to == registry_) return;
  registry_->remove(id_);
  registry_ = &to;
  id_ = to.add(*this);
  serial_ = to.nextSerial_++;
}

Object* Object::resolve(ObjectId id) { return ObjectRegistry::current().resolve(id); }

}  // namespace rf
