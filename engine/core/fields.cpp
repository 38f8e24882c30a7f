/*
 * Loads template JSON into C++ fields by matching each object member to its FieldInfo by name and
 * handing the value to that entry's reader. The scalar readers accept only the JSON types they
 * know; a rejected value is reported through RefContext and leaves the output as it was, so
 * loading carries on. Error locations grow by one "/key" or "/index" at each nesting level.
 * Registered component types are also looked up here, by name or by dynamic type.
 */
#include "engine/core/fields.h"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

namespace rf {

void readFields(void* obj, const std::vector<FieldInfo>& fields, const nlohmann::json& v, RefContext& ctx,
                const std::string& where) {
  if (!v.is_object()) {
    ctx.fail(where, "expected an object");
    return;
  }
  // Driven by the JSON, not by the descriptions: a field the JSON omits is not touched and keeps
  // its current value.
  for (auto it = v.begin(); it != v.end(); ++it) {
    const FieldInfo* info = nullptr;
    // The first entry with a matching name wins.
    for (auto& f : fields)
      if (f.name == it.key()) {
        info = &f;
        break;
      }
    std::string at = where + "/" + it.key();
    if (!info) {
      ctx.fail(at, "unknown field");
      continue;
    }
    info->read(obj, it.value(), ctx, at);
  }
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

// Matches the exact dynamic type, so an instance of an unregistered subclass is not found through
// its registered base.
const ComponentType* ComponentRegistry::find(const Component& c) const {
  auto it = byType_.find(std::type_index(typeid(c)));
  return it == byType_.end() ? nullptr : it->second;
}

// Sorted by name, since the map is ordered.
std::vector<std::string> ComponentRegistry::names() const {
  std::vector<std::string> out;
  for (auto& [n, t] : byName_) out.push_back(n);
  return out;
}

namespace fielddetail {

void readBool(bool& out, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
  if (v.is_boolean())
    out = v.get<bool>();
  else
    ctx.fail(where, "expected true or false");
}

void readInt64(long long& out, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
  // Bounds as doubles: -2^63 fits a long long, 2^63 (the double nearest its maximum) does not.
  constexpr double lowest = -9223372036854775808.0, beyond = 9223372036854775808.0;
  // Must come first: is_number_integer also holds for unsigned values, and 9223372036854775808
  // would wrap negative in the next branch. Whole floats such as 3.0 are accepted further down,
  // 3.5 is not.
  if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX))
    ctx.fail(where, "expected an integer in range");
  else if (v.is_number_integer())
    out = v.get<long long>();
  else if (v.is_number_float() && std::isfinite(v.get<double>()) && v.get<double>() == std::trunc(v.get<double>()) &&
           v.get<double>() >= lowest && v.get<double>() < beyond)
    out = static_cast<long long>(v.get<double>());
  else
    ctx.fail(where, "expected an integer");
}

void readDouble(double& out, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
  if (v.is_number())
    out = v.get<double>();
  else if (v.is_string() && (v.get<std::string>() == "inf" || v.get<std::string>() == "infinity"))
    out = INFINITY;  // break forces and the like default to "never"
  else
    ctx.fail(where, "expected a number");
}

void readString(std::string& out, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
  if (v.is_string())
    out = v.get<std::string>();
  else
    ctx.fail(where, "expected a string");
}

void readVec3(Vec3& out, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
  if (v.is_array() && (v.size() == 2 || v.size() == 3)) {
    // Every element is checked before anything is stored, so one bad element leaves the whole
    // vector unchanged.
    for (auto& e : v)
      if (!e.is_number()) {
        ctx.fail(where, "expected numbers in the vector");
        return;
      }
    out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
  } else if (v.is_object()) {
    // Starts from the current value, so {"y": 5} on (1, 2, 3) gives (1, 5, 3), whereas the array
    // [1, 2] sets z to 0.
    Vec3 r = out;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!it.value().is_number()) {
        ctx.fail(where + "/" + it.key(), "expected a number");
        continue;
      }
      float f = it.value().get<float>();
      if (it.key() == "x")
        r.x = f;
      else if (it.key() == "y")
        r.y = f;
      else if (it.key() == "z")
        r.z = f;
      else
        ctx.fail(where + "/" + it.key(), "unknown field");
    }
    out = r;
  } else {
    ctx.fail(where, "expected [x, y] or [x, y, z]");
  }
}

void readColor(Color& out, const nlohmann::json& v, RefContext& ctx, const std::string& where) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    // Checked up front because std::stoi throws when it finds no digits.
    if ((s.size() != 6 && s.size() != 8) || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      ctx.fail(where, "expected a colour like \"#rrggbb\" or \"#rrggbbaa\"");
      return;
    }
    // Two hex digits become 0 to 1: "#ff8000" gives 1, 128/255 (about 0.502) and 0, with alpha 1.
    auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
    out = {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
  } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    for (auto& e : v)
      if (!e.is_number()) {
        ctx.fail(where, "expected numbers in the colour");
        return;
      }
    // Array components are stored as given, neither divided by 255 nor clamped.
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
  } else {
    ctx.fail(where, "expected a colour");
  }
}

// Lets a vector be sized before forEachElement reports a value that is not an array.
size_t arraySize(const nlohmann::json& v) { return v.is_array() ? v.size() : 0; }

void forEachElement(const nlohmann::json& v, RefContext& ctx, const std::string& where,
                    const std::function<void(size_t, const nlohmann::json&, const std::string&)>& fn) {
  if (!v.is_array()) {
    ctx.fail(where, "expected an array");
    return;
  }
  for (size_t i = 0; i < v.size(); ++i) fn(i, v[i], where + "/" + std::to_string(i));
}

// A value of the wrong type is reported and then treated as null, so the caller resets the
// reference instead of looking up a path.
std::string readPath(const nlohmann::json& v, RefContext& ctx, const std::string& where, bool& isNull) {
  isNull = v.is_null();
  if (isNull) return {};
  if (!v.is_string()) {
    ctx.fail(where, "expected an object path or null");
    isNull = true;
    return {};
  }
  return v.get<std::string>();
}

}  // namespace fielddetail
}  // namespace rf
