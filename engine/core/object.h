#pragma once
// Every scene object and component is an Object with a generation-checked id, so weak
// handles (Ref<T>) read empty once the object is gone.

#include <cassert>
#include <cstdint>
#include <type_traits>

namespace rf {

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  explicit operator bool() const { return generation != 0; }
  bool operator==(const ObjectId&) const = default;
  bool operator<(const ObjectId& o) const {
    return index != o.index ? index < o.index : generation < o.generation;
  }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId objectId() const { return id_; }
  /// Creation order number: unique, increasing, never reused. Gives stable orderings.
  uint64_t serial() const { return serial_; }

  /// The live object with this id, or nullptr.
  static Object* resolve(ObjectId id);

 private:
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
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
  Ref(const Ref<U>& o) : id_(o.id()) {}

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
