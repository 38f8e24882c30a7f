#pragma once
// Every scene object and component is an Object with a generation-checked id, so weak
// handles (Ref<T>) read empty once the object is gone.

#include <cassert>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace rf {

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  explicit operator bool() const { return generation != 0; }
  bool operator==(const ObjectId&) const = default;
  bool operator<(const ObjectId& o) const { return index != o.index ? index < o.index : generation < o.generation; }
};

class Object;

/// The slot table behind ObjectIds: each slot's generation grows when its object dies, so
/// a stale id never resolves, even to a newer object in the same slot. Every Engine owns
/// one, so ids, serials and their reuse in one game never depend on another game in the
/// same process. Objects register in the table of the thread's current engine.
class ObjectRegistry {
 public:
  ObjectRegistry() = default;
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  /// The live object with this id in this table, or nullptr.
  Object* resolve(ObjectId id) const;
  /// The table of the engine current on this thread; with none, a table of the thread's own.
  static ObjectRegistry& current();

 private:
  friend class Object;
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  ObjectId add(Object& o);
  void remove(ObjectId id);

  std::vector<Slot> slots_{Slot{}};  // slot 0 stays unused
  std::vector<uint32_t> free_;
  uint64_t nextSerial_ = 1;
  uint64_t nextTicket_ = 1;
};

class Object {
 public:
  /// Registers in the table of the thread's current engine.
  Object();
  explicit Object(ObjectRegistry& registry);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId objectId() const { return id_; }
  /// Creation order number: unique, increasing, never reused. Gives stable orderings.
  uint64_t serial() const { return serial_; }

  /// The live object with this id in the current engine's table, or nullptr.
  static Object* resolve(ObjectId id);

 protected:
  /// A number from this object's table that grows with every call, for orderings that
  /// are taken again later (sibling order among widgets).
  uint64_t takeTicket() { return registry_->nextTicket_++; }

 private:
  friend class GameObject;
  friend class Scene;
  /// Moves this object into `to` under a fresh id (an object made while another engine
  /// was current joins the engine of the scene it is attached to).
  void moveTo(ObjectRegistry& to);

  ObjectRegistry* registry_;
  ObjectId id_;
  uint64_t serial_;
};

/// A weak handle to an Object of type T. Reads empty once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : id_(p ? static_cast<const Object*>(p)->objectId() : ObjectId{}) {}
  Ref(T& p) : id_(static_cast<const Object&>(p).objectId()) {}
  template <class U>
  requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& o) : id_(o.id()) {}

  T* get() const { return static_cast<T*>(Object::resolve(id_)); }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing an empty Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }
  void reset() { id_ = {}; }
  ObjectId id() const { return id_; }

 private:
  ObjectId id_;
};

}  // namespace rf
