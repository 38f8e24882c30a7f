/*
 * Reads a reference in two steps: the path is taken at once, but the object is looked up in a
 * deferred callback, as it may not exist yet.
 */
#pragma once
// Reading of reference fields; needs GameObject, so it sits apart from fields.h.

#include "engine/core/fields.h"
#include "engine/core/game_object.h"

namespace rf {

template <class T>
void FieldTraits<Ref<T>>::read(Ref<T>& out, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
  bool isNull = false;
  std::string path = fielddetail::readPath(v, ctx, where, isNull);
  if (isNull) {
    out.reset();
    return;
  }
  // The callback holds raw pointers, so the field and the context must stay in place until it
  // runs.
  Ref<T>* target = &out;
  RefContext* c = &ctx;
  ctx.later([target, c, path, where] {
    GameObject* obj = c->objectAt(path, where);
    if (!obj) return;
    if constexpr (std::is_same_v<T, GameObject>) {
      *target = Ref<T>(obj);
    } else {
      T* comp = obj->getComponent<T>();
      if (!comp) {
        c->fail(where, "object '" + path + "' has no component of the referenced type");
        return;
      }
      *target = Ref<T>(comp);
    }
  });
}

}  // namespace rf
