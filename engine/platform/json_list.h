#pragma once
// JSON list files: one object whose member "Items" is an array of records, each record an
// object with its fields as members in declaration order, written without whitespace:
//   {"Items":[{"packId":1,"dollId":3,"vehicleId":-1,"kitId":2}]}
//
// A record describes its fields once, in declaration order:
//   struct PlayerPackData {
//     int32_t packId = 0, dollId = 0, vehicleId = 0, kitId = 0;
//     static constexpr auto jsonFields() {
//       return std::tuple{rf::jsonField("packId", &PlayerPackData::packId),
//                         rf::jsonField("dollId", &PlayerPackData::dollId), ...};
//     }
//   };
// Field types: bool, any integer type (range-checked on reading), enumerations (as their
// integer value), float, double, std::string and Vec3 ({"x":..,"y":..,"z":..}).
//
// Reading matches members by name and ignores unknown ones; a missing member, or one of
// the wrong kind or out of range, leaves the field at the record's default (one log line
// per text). JSON has no NaN or infinity: such a value is written as the field's default
// (0 when the default is not finite either), and a number too large for its field reads as
// the default.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"

namespace rf {

class DataFolder;

template <class T, class M>
struct JsonField {
  std::string_view name;
  M T::*member;
};

template <class T, class M>
constexpr JsonField<T, M> jsonField(std::string_view name, M T::*member) {
  return {name, member};
}

enum class JsonListStatus {
  Ok,
  Missing,     ///< the file does not exist: an empty list, nothing logged
  Malformed,   ///< not a JSON list: an empty list; a file is moved aside and logged
  Unreadable,  ///< the file exists but could not be read: an empty list, logged
};

template <class T>
struct JsonListResult {
  JsonListStatus status = JsonListStatus::Ok;
  std::vector<T> items;
  /// Why the text is not a JSON list (for Malformed).
  std::string problem;
  /// True for a well-formed text or a missing file: `items` is then the whole list.
  bool ok() const { return status == JsonListStatus::Ok || status == JsonListStatus::Missing; }
};

namespace json_detail {

// The JSON work lives in json_list.cpp so that users of this header do not compile the
// JSON library.

class Writer {
 public:
  Writer();
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void beginRecord();
  void writeInteger(std::string_view name, int64_t value);
  void writeUnsigned(std::string_view name, uint64_t value);
  void writeBool(std::string_view name, bool value);
  /// Non-finite values are replaced by `fallback` (then 0) and counted.
  void writeDouble(std::string_view name, double value, double fallback);
  void writeFloat(std::string_view name, float value, float fallback);
  void writeVec3(std::string_view name, Vec3 value, Vec3 fallback);
  void writeString(std::string_view name, std::string_view value);
  /// The whole text; logs once when values had to be replaced.
  std::string finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class Reader {
 public:
  explicit Reader(std::string_view text);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  /// False when the text is not a JSON list; `problem()` then says why.
  bool ok() const;
  const std::string& problem() const;
  size_t size() const;
  void selectRecord(size_t index);
  // Each leaves `out` untouched when the member is missing; a member of the wrong kind or
  // out of range is also counted as a problem.
  void readInteger(std::string_view name, int64_t min, int64_t max, int64_t& out);
  void readUnsigned(std::string_view name, uint64_t max, uint64_t& out);
  void readBool(std::string_view name, bool& out);
  void readDouble(std::string_view name, double& out);
  void readFloat(std::string_view name, float& out);
  void readVec3(std::string_view name, Vec3& out);
  void readString(std::string_view name, std::string& out);
  /// Logs once when members had to be left at their defaults.
  void finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

template <class T>
constexpr auto fieldsOf() {
  return T::jsonFields();
}

template <class M>
void writeField(Writer& w, std::string_view name, const M& value, const M& fallback) {
  if constexpr (std::is_same_v<M, bool>) {
    w.writeBool(name, value);
  } else if constexpr (std::is_enum_v<M>) {
    using U = std::underlying_type_t<M>;
    writeField<U>(w, name, static_cast<U>(value), static_cast<U>(fallback));
  } else if constexpr (std::is_integral_v<M> && std::is_signed_v<M>) {
    w.writeInteger(name, static_cast<int64_t>(value));
  } else if constexpr (std::is_integral_v<M>) {
    w.writeUnsigned(name, static_cast<uint64_t>(value));
  } else if constexpr (std::is_same_v<M, float>) {
    w.writeFloat(name, value, fallback);
  } else if constexpr (std::is_same_v<M, double>) {
    w.writeDouble(name, value, fallback);
  } else if constexpr (std::is_same_v<M, Vec3>) {
    w.writeVec3(name, value, fallback);
  } else if constexpr (std::is_same_v<M, std::string>) {
    w.writeString(name, value);
  } else {
    static_assert(sizeof(M) == 0, "this field type has no JSON list form");
  }
}

template <class M>
void readField(Reader& r, std::string_view name, M& out) {
  if constexpr (std::is_same_v<M, bool>) {
    r.readBool(name, out);
  } else if constexpr (std::is_enum_v<M>) {
    using U = std::underlying_type_t<M>;
    U raw = static_cast<U>(out);
    readField<U>(r, name, raw);
    out = static_cast<M>(raw);
  } else if constexpr (std::is_integral_v<M> && std::is_signed_v<M>) {
    int64_t v = out;
    r.readInteger(name, std::numeric_limits<M>::min(), std::numeric_limits<M>::max(), v);
    out = static_cast<M>(v);
  } else if constexpr (std::is_integral_v<M>) {
    uint64_t v = out;
    r.readUnsigned(name, std::numeric_limits<M>::max(), v);
    out = static_cast<M>(v);
  } else if constexpr (std::is_same_v<M, float>) {
    r.readFloat(name, out);
  } else if constexpr (std::is_same_v<M, double>) {
    r.readDouble(name, out);
  } else if constexpr (std::is_same_v<M, Vec3>) {
    r.readVec3(name, out);
  } else if constexpr (std::is_same_v<M, std::string>) {
    r.readString(name, out);
  } else {
    static_assert(sizeof(M) == 0, "this field type has no JSON list form");
  }
}

template <class T>
void readRecords(Reader& r, std::vector<T>& items) {
  items.resize(r.size());
  for (size_t i = 0; i < items.size(); ++i) {
    r.selectRecord(i);
    T& item = items[i];
    std::apply([&](const auto&... f) { (readField(r, f.name, item.*(f.member)), ...); }, fieldsOf<T>());
  }
  r.finish();
}

std::string readFile(DataFolder& folder, std::string_view name, JsonListStatus& status);
/// Called when a file's text was not a JSON list: moves it aside and logs.
void quarantine(DataFolder& folder, std::string_view name, const std::string& problem);
bool writeFile(DataFolder& folder, std::string_view name, const std::string& text);

}  // namespace json_detail

template <class T>
std::string toJsonList(const std::vector<T>& items) {
  static const T defaults{};
  json_detail::Writer w;
  for (const T& item : items) {
    w.beginRecord();
    std::apply(
        [&](const auto&... f) { (json_detail::writeField(w, f.name, item.*(f.member), defaults.*(f.member)), ...); },
        json_detail::fieldsOf<T>());
  }
  return w.finish();
}

template <class T>
JsonListResult<T> fromJsonList(std::string_view text) {
  JsonListResult<T> result;
  json_detail::Reader r(text);
  if (r.ok()) {
    json_detail::readRecords(r, result.items);
  } else {
    result.status = JsonListStatus::Malformed;
    result.problem = r.problem();
  }
  return result;
}

/// Reads a JSON list file. A missing file is an empty list; a file that is not a JSON list
/// is moved aside (logged) and read as an empty list, so the next write starts afresh.
template <class T>
JsonListResult<T> readJsonListFile(DataFolder& folder, std::string_view name) {
  JsonListResult<T> result;
  std::string text = json_detail::readFile(folder, name, result.status);
  if (result.status != JsonListStatus::Ok) return result;
  json_detail::Reader r(text);
  if (r.ok()) {
    json_detail::readRecords(r, result.items);
  } else {
    json_detail::quarantine(folder, name, r.problem());
    result.status = JsonListStatus::Malformed;
    result.problem = r.problem();
  }
  return result;
}

/// Writes the whole list atomically; false (logged) when the file could not be written.
template <class T>
bool writeJsonListFile(DataFolder& folder, std::string_view name, const std::vector<T>& items) {
  return json_detail::writeFile(folder, name, toJsonList(items));
}

}  // namespace rf
