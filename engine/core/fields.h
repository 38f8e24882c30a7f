#pragma once
// Per-type descriptions of a component's tuning fields: how each is read from template
// JSON and copied when an object is cloned. Only described fields are cloned; the rest
// of a component starts fresh in the copy.
//
//   struct Spinner : Behaviour {
//     float speed = 90;
//     Ref<GameObject> target;
//     static void describe(Fields<Spinner>& f) { f("speed", &Spinner::speed)("target", &Spinner::target); }
//   };
//   engine.components().add<Spinner>("Spinner");

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace rf {

class GameObject;

/// Resolves references while loading a template and remaps them while cloning.
class RefContext {
 public:
  virtual ~RefContext() = default;
  /// Loading: the object at `path` ("" = template root, "A/B" = descendant by names).
  /// Reports an error and answers nullptr when there is none.
  virtual GameObject* objectAt(std::string_view path, const std::string& where) = 0;
  /// Cloning: the copy of `original` when it lies inside the cloned subtree, else itself.
  virtual ObjectId remap(ObjectId original) const = 0;
  /// Reports a load error at the JSON pointer `where`.
  virtual void fail(const std::string& where, const std::string& message) = 0;
  /// Defers work until the whole tree exists (used for references).
  virtual void later(std::function<void()> fn) = 0;
};

/// How one field type reads from JSON and copies. Specialised below for the common types;
/// plain structs with a static describe(Fields<S>&) read from JSON objects.
template <class M, class = void>
struct FieldTraits;

template <class S>
class Fields;

struct FieldInfo {
  std::string name;
  std::function<void(void* obj, const nlohmann::json& v, RefContext& ctx, const std::string& where)> read;
  std::function<void(const void* src, void* dst, const RefContext& ctx)> copy;
};

/// The fields of a struct or component type S.
template <class S>
class Fields {
 public:
  /// Describes `member` of S (or of a base of S).
  template <class M, class B>
  requires std::is_base_of_v<B, S> Fields& operator()(std::string name, M B::*member) {
    infos_.push_back(FieldInfo{std::move(name),
                               [member](void* obj, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
                                 FieldTraits<M>::read(static_cast<S*>(obj)->*member, v, ctx, where);
                               },
                               [member](const void* src, void* dst, const RefContext& ctx) {
                                 FieldTraits<M>::copy(static_cast<const S*>(src)->*member,
                                                      static_cast<S*>(dst)->*member, ctx);
                               }});
    return *this;
  }
  /// Includes the fields described by base class B.
  template <class B>
  requires std::is_base_of_v<B, S> Fields& base() {
    Fields<B> fb;
    B::describe(fb);
    for (auto& info : fb.infos()) {
      infos_.push_back(
          FieldInfo{info.name,
                    [r = info.read](void* obj, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
                      r(static_cast<B*>(static_cast<S*>(obj)), v, ctx, where);
                    },
                    [c = info.copy](const void* src, void* dst, const RefContext& ctx) {
                      c(static_cast<const B*>(static_cast<const S*>(src)), static_cast<B*>(static_cast<S*>(dst)), ctx);
                    }});
    }
    return *this;
  }
  std::vector<FieldInfo>& infos() { return infos_; }

 private:
  std::vector<FieldInfo> infos_;
};

/// Reads every member of JSON object `v` into `obj` through `fields`; unknown members fail.
void readFields(void* obj, const std::vector<FieldInfo>& fields, const nlohmann::json& v, RefContext& ctx,
                const std::string& where);

template <class S>
const std::vector<FieldInfo>& describedFields() {
  static const std::vector<FieldInfo> infos = [] {
    Fields<S> f;
    S::describe(f);
    return std::move(f.infos());
  }();
  return infos;
}

// --- traits for common field types (definitions of the JSON side in fields.cpp) ---

namespace fielddetail {
void readBool(bool& out, const nlohmann::json& v, RefContext& ctx, const std::string& where);
void readInt64(long long& out, const nlohmann::json& v, RefContext& ctx, const std::string& where);
void readDouble(double& out, const nlohmann::json& v, RefContext& ctx, const std::string& where);
void readString(std::string& out, const nlohmann::json& v, RefContext& ctx, const std::string& where);
void readVec3(Vec3& out, const nlohmann::json& v, RefContext& ctx, const std::string& where);
void readColor(Color& out, const nlohmann::json& v, RefContext& ctx, const std::string& where);
size_t arraySize(const nlohmann::json& v);  // 0 unless an array
/// Calls fn(index, element, where) for each element of a JSON array.
void forEachElement(const nlohmann::json& v, RefContext& ctx, const std::string& where,
                    const std::function<void(size_t, const nlohmann::json&, const std::string&)>& fn);
std::string readPath(const nlohmann::json& v, RefContext& ctx, const std::string& where, bool& isNull);
}  // namespace fielddetail

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_same_v<M, bool>>> {
  static void read(M& out, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
    fielddetail::readBool(out, v, ctx, where);
  }
  static void copy(const M& s, M& d, const RefContext&) { d = s; }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<(std::is_integral_v<M> && !std::is_same_v<M, bool>) || std::is_enum_v<M>>> {
  static void read(M& out, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
    long long x = static_cast<long long>(out);
    fielddetail::readInt64(x, v, ctx, where);
    if constexpr (std::is_integral_v<M>) {
      // A number the field cannot hold would otherwise wrap into some other, valid-looking one.
      if (!std::in_range<M>(x)) {
        ctx.fail(where, "integer out of range for this field");
        return;
      }
    }
    out = static_cast<M>(x);
  }
  static void copy(const M& s, M& d, const RefContext&) { d = s; }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_floating_point_v<M>>> {
  static void read(M& out, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
    double x = out;
    fielddetail::readDouble(x, v, ctx, where);
    out = static_cast<M>(x);
  }
  static void copy(const M& s, M& d, const RefContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
  static void read(std::string& out, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
    fielddetail::readString(out, v, ctx, where);
  }
  static void copy(const std::string& s, std::string& d, const RefContext&) { d = s; }
};

template <>
struct FieldTraits<Vec3> {
  static void read(Vec3& out, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
    fielddetail::readVec3(out, v, ctx, where);
  }
  static void copy(const Vec3& s, Vec3& d, const RefContext&) { d = s; }
};

template <>
struct FieldTraits<Color> {
  static void read(Color& out, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
    fielddetail::readColor(out, v, ctx, where);
  }
  static void copy(const Color& s, Color& d, const RefContext&) { d = s; }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static void read(std::vector<E>& out, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
    // Sized first: reference fields keep pointers to their elements until the tree is built.
    out.clear();
    out.resize(fielddetail::arraySize(v));
    fielddetail::forEachElement(v, ctx, where, [&](size_t i, const nlohmann::json& e, const std::string& w) {
      FieldTraits<E>::read(out[i], e, ctx, w);
    });
  }
  static void copy(const std::vector<E>& s, std::vector<E>& d, const RefContext& ctx) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<E>::copy(s[i], d[i], ctx);
  }
};

/// A reference is written as the path of an object inside the template ("" for the root,
/// "Hip/Spine" for a descendant) or null. A component reference names the object that
/// carries the component.
template <class T>
struct FieldTraits<Ref<T>> {
  static void read(Ref<T>& out, const nlohmann::json& v, RefContext& ctx, const std::string& where);
  static void copy(const Ref<T>& s, Ref<T>& d, const RefContext& ctx) {
    ObjectId id = ctx.remap(s.id());
    d = Ref<T>(static_cast<T*>(Object::resolve(id)));
  }
};

/// Plain structs with a describe function read from JSON objects.
template <class S>
struct FieldTraits<S, std::void_t<decltype(&S::describe), std::enable_if_t<!std::is_base_of_v<Component, S>>>> {
  static void read(S& out, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
    readFields(&out, describedFields<S>(), v, ctx, where);
  }
  static void copy(const S& s, S& d, const RefContext& ctx) {
    for (auto& f : describedFields<S>()) f.copy(&s, &d, ctx);
  }
};

/// One registered component type.
struct ComponentType {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Component>()> create;
  const std::vector<FieldInfo>* fields;
};

class ComponentRegistry {
 public:
  /// Registers T under `name`; T needs a default constructor and a static describe(Fields<T>&).
  template <class T>
  void add(std::string name) {
    auto t = std::make_unique<ComponentType>(ComponentType{name, std::type_index(typeid(T)),
                                                           [] {
                                                             auto c = std::make_unique<T>();
                                                             detail::noteHooks<T>(*c);
                                                             return std::unique_ptr<Component>(std::move(c));
                                                           },
                                                           &describedFields<T>()});
    byType_[t->type] = t.get();
    byName_[std::move(name)] = std::move(t);
  }
  const ComponentType* find(std::string_view name) const;
  const ComponentType* find(const Component& c) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
  std::unordered_map<std::type_index, const ComponentType*> byType_;
};

}  // namespace rf

#include "engine/core/fields_ref.h"
