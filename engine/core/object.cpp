#include "engine/core/object.h"

#include <vector>

namespace rf {
namespace {

// One process-wide slot table: each slot's generation grows when its object dies, so a
// stale id never resolves, even to a newer object in the same slot.
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays unused
  std::vector<uint32_t> free;
  uint64_t nextSerial = 1;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

Object::Object() {
  Registry& r = registry();
  uint32_t index;
  if (!r.free.empty()) {
    index = r.free.back();
    r.free.pop_back();
  } else {
    index = static_cast<uint32_t>(r.slots.size());
    r.slots.push_back(Slot{});
  }
  r.slots[index].object = this;
  id_ = ObjectId{index, r.slots[index].generation};
  serial_ = r.nextSerial++;
}

Object::~Object() {
  Registry& r = registry();
  Slot& s = r.slots[id_.index];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  r.free.push_back(id_.index);
}

Object* Object::resolve(ObjectId id) {
  if (!id) return nullptr;
  Registry& r = registry();
  if (id.index >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace rf
