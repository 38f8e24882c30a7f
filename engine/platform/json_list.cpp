/*
 * Converts lists of records to compact JSON text and back, keeping the JSON library behind the
 * Impl structs, and hands file work to DataFolder. Writing goes beginRecord(), one write call per
 * field, then finish() for the text. Reading parses and checks the overall shape in the
 * constructor, so ok() must be true before selectRecord(), which in turn must come before the read
 * calls. Bad values never abort a list: both directions count them, remember where the first one
 * was, and log a single line in finish().
 */
#include "engine/platform/json_list.h"

#include <nlohmann/json.hpp>

#include <cassert>
#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

namespace rf::json_detail {

namespace {

using OrderedJson = nlohmann::ordered_json;
using Json = nlohmann::json;

/// The double that prints as the float's shortest form, so 0.1f is written "0.1" rather
/// than "0.10000000149011612"; both read back as the same float.
double shortestDouble(float f) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
  // The plain widening stays as the result if the text conversion fails.
  double d = f;
  if (ec == std::errc()) std::from_chars(buffer, end, d);
  return d;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Writing

struct Writer::Impl {
  // The ordered type keeps members in the order they were inserted, so fields appear in
  // declaration order; plain Json would sort them by name.
  OrderedJson items = OrderedJson::array();
  // Points into `items`, so it is valid only until the next push_back or finish().
  OrderedJson* record = nullptr;
  int replaced = 0;
  std::string firstReplaced;

  // Adds the named member to the current record and returns it for assignment. Where asserts are
  // compiled out, a repeated name overwrites the earlier value.
  OrderedJson& slot(std::string_view name) {
    assert(record && "beginRecord() first");
    assert(!record->contains(name) && "two fields of one record share a JSON name");
    return (*record)[std::string(name)];
  }
  void noteReplaced(std::string_view name) {
    // The current record is already in `items`, so its index is the size less one: a bad value in
    // the third record is reported as Items[2].
    if (replaced++ == 0) firstReplaced = fmt::format("Items[{}].{}", items.size() - 1, name);
  }
  float finite(std::string_view name, float v, float fallback) {
    if (std::isfinite(v)) return v;
    noteReplaced(name);
    // The default itself may be NaN or infinite, and the library would write such a number as
    // null, hence the final 0.
    return std::isfinite(fallback) ? fallback : 0.0f;
  }
};

Writer::Writer() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can only destroy Impl where the type is complete.
Writer::~Writer() = default;

void Writer::beginRecord() {
  impl_->items.push_back(OrderedJson::object());
  // Taken again for each record, since push_back may reallocate the array and move the earlier
  // ones.
  impl_->record = &impl_->items.back();
}

void Writer::writeInteger(std::string_view name, int64_t value) { impl_->slot(name) = value; }
void Writer::writeUnsigned(std::string_view name, uint64_t value) { impl_->slot(name) = value; }
void Writer::writeBool(std::string_view name, bool value) { impl_->slot(name) = value; }
void Writer::writeString(std::string_view name, std::string_view value) { impl_->slot(name) = std::string(value); }

void Writer::writeDouble(std::string_view name, double value, double fallback) {
  // Repeats the check of finite() because passing a double through that float helper would lose
  // precision.
  if (!std::isfinite(value)) {
    impl_->noteReplaced(name);
    value = std::isfinite(fallback) ? fallback : 0.0;
  }
  impl_->slot(name) = value;
}

void Writer::writeFloat(std::string_view name, float value, float fallback) {
  float v = impl_->finite(name, value, fallback);
  impl_->slot(name) = shortestDouble(v);
}

void Writer::writeVec3(std::string_view name, Vec3 value, Vec3 fallback) {
  // One count per vector, however many of its components were bad.
  int before = impl_->replaced;
  float x = impl_->finite(name, value.x, fallback.x);
  float y = impl_->finite(name, value.y, fallback.y);
  float z = impl_->finite(name, value.z, fallback.z);
  // With 4 replacements before and both x and z bad, the count reaches 6 and is set back to 5. It
  // never drops to 0 here, so firstReplaced is not overwritten later.
  if (impl_->replaced > before) impl_->replaced = before + 1;
  OrderedJson v = OrderedJson::object();
  v["x"] = shortestDouble(x);
  v["y"] = shortestDouble(y);
  v["z"] = shortestDouble(z);
  impl_->slot(name) = std::move(v);
}

std::string Writer::finish() {
  if (impl_->replaced > 0)
    log::error(
        "json: {} value(s) were not finite numbers and were written as the record "
        "default (first: {})",
        impl_->replaced, impl_->firstReplaced);
  OrderedJson root = OrderedJson::object();
  root["Items"] = std::move(impl_->items);
  // Moving leaves `items` null, so an empty array is put back, and `record` is cleared because it
  // pointed into the old one.
  impl_->items = OrderedJson::array();
  impl_->record = nullptr;
  // Bad UTF-8 in a string becomes U+FFFD instead of failing the whole file.
  return root.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// ---------------------------------------------------------------------------------------
// Reading

struct Reader::Impl {
  // Owns the parsed tree that `items` and `record` point into, so it must not change after the
  // constructor.
  Json doc;
  // Set only once the whole shape has been checked; ok() and size() rely on that.
  const Json* items = nullptr;
  const Json* record = nullptr;
  size_t index = 0;
  std::string problem;
  int bad = 0;
  std::string firstBad;

  // Needs a selected record. A member that is present with the value null is found, so the read
  // calls report it as the wrong kind instead of treating it as missing.
  const Json* member(std::string_view name) const {
    auto it = record->find(name);
    return it == record->end() ? nullptr : &*it;
  }
  void noteBad(std::string_view name, std::string_view why) {
    if (bad++ == 0) firstBad = fmt::format("Items[{}].{} {}", index, name, why);
  }
};

Reader::Reader(std::string_view text) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  try {
    m.doc = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {  // syntax, or a number too large for a double
    m.problem = e.what();
    return;
  }
  if (!m.doc.is_object()) {
    m.problem = "the text is not a JSON object";
    return;
  }
  auto it = m.doc.find("Items");
  if (it == m.doc.end()) {
    m.problem = "it has no member Items";
    return;
  }
  if (!it->is_array()) {
    m.problem = "its member Items is not an array";
    return;
  }
  // Checked up front so that one bad entry rejects the text before any field is read. Otherwise
  // find() on a non-object would find nothing and the record would silently read as all defaults.
  for (size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_object()) {
      m.problem = fmt::format("Items[{}] is not an object", i);
      return;
    }
  }
  m.items = &*it;
}

Reader::~Reader() = default;

bool Reader::ok() const { return impl_->items != nullptr; }
const std::string& Reader::problem() const { return impl_->problem; }
size_t Reader::size() const { return impl_->items ? impl_->items->size() : 0; }

void Reader::selectRecord(size_t index) {
  assert(index < size());
  // Kept only so that noteBad() can name the record.
  impl_->index = index;
  impl_->record = &(*impl_->items)[index];
}

void Reader::readInteger(std::string_view name, int64_t min, int64_t max, int64_t& out) {
  const Json* v = impl_->member(name);
  if (!v) return;
  // The parser stores non-negative integers as unsigned, and is_number_integer() is true for those
  // too, so this case has to come first.
  if (v->is_number_unsigned()) {
    uint64_t u = v->get<uint64_t>();
    // Comparing as unsigned keeps values above INT64_MAX from turning negative. `min` is not
    // tested, as readField passes a signed type's limits, where it is below zero. For int8_t, 300
    // exceeds 127 and the default stays.
    if (u <= static_cast<uint64_t>(max))
      out = static_cast<int64_t>(u);
    else
      impl_->noteBad(name, "is out of range");
  } else if (v->is_number_integer()) {
    int64_t i = v->get<int64_t>();
    if (i >= min && i <= max)
      out = i;
    else
      impl_->noteBad(name, "is out of range");
  } else if (v->is_number_float()) {
    // Another writer may put 3.0 for 3; anything with a fraction is not an integer.
    double d = v->get<double>();
    // 2^63 itself rounds to the double of INT64_MAX but does not fit, hence the strict bound.
    if (std::trunc(d) == d && d >= static_cast<double>(min) && d <= static_cast<double>(max) &&
        d < 9223372036854775808.0)
      out = static_cast<int64_t>(d);
    else
      impl_->noteBad(name, "is not an integer in range");
  } else {
    impl_->noteBad(name, "is not a number");
  }
}

void Reader::readUnsigned(std::string_view name, uint64_t max, uint64_t& out) {
  const Json* v = impl_->member(name);
  if (!v) return;
  // The parser stores -0 as a signed integer, hence the separate zero case. With a `max` of 255,
  // both 255 and 255.0 are accepted, while 256, 2.5 and -1 are noted and leave `out` alone.
  if (v->is_number_unsigned() && v->get<uint64_t>() <= max)
    out = v->get<uint64_t>();
  else if (v->is_number_integer() && v->get<int64_t>() == 0)
    out = 0;
  else if (v->is_number_float() && std::trunc(v->get<double>()) == v->get<double>() && v->get<double>() >= 0 &&
           v->get<double>() <= static_cast<double>(max) &&
           v->get<double>() < 18446744073709551616.0)  // 2^64: the double of UINT64_MAX, out of range
    out = static_cast<uint64_t>(v->get<double>());
  else
    impl_->noteBad(name, "is not an unsigned integer in range");
}

void Reader::readBool(std::string_view name, bool& out) {
  const Json* v = impl_->member(name);
  if (!v) return;
  if (v->is_boolean())
    out = v->get<bool>();
  else
    impl_->noteBad(name, "is not true or false");
}

void Reader::readDouble(std::string_view name, double& out) {
  const Json* v = impl_->member(name);
  if (!v) return;
  // Integers count as numbers here, so 3 reads as 3.0.
  if (v->is_number() && std::isfinite(v->get<double>()))
    out = v->get<double>();
  else
    impl_->noteBad(name, "is not a finite number");
}

void Reader::readFloat(std::string_view name, float& out) {
  const Json* v = impl_->member(name);
  if (!v) return;
  // NAN stands for a wrong kind, and a number beyond float range, such as 1e39, narrows to
  // infinity, so one finite check covers both.
  float f = v->is_number() ? static_cast<float>(v->get<double>()) : NAN;
  if (std::isfinite(f))
    out = f;
  else
    impl_->noteBad(name, "is not a finite float");
}

void Reader::readVec3(std::string_view name, Vec3& out) {
  const Json* v = impl_->member(name);
  if (!v) return;
  if (!v->is_object()) {
    impl_->noteBad(name, "is not an object with x, y, z");
    return;
  }
  int before = impl_->bad;
  // Each axis stands alone: a missing or bad one keeps its default while the others are still
  // stored.
  for (auto [axis, ref] : {std::pair{"x", &out.x}, std::pair{"y", &out.y}, std::pair{"z", &out.z}}) {
    auto it = v->find(axis);
    if (it == v->end()) continue;
    float f = it->is_number() ? static_cast<float>(it->get<double>()) : NAN;
    if (std::isfinite(f))
      *ref = f;
    else
      impl_->noteBad(fmt::format("{}.{}", name, axis), "is not a finite float");
  }
  // One count per vector, as in writeVec3; firstBad still names the first bad axis.
  if (impl_->bad > before) impl_->bad = before + 1;
}

void Reader::readString(std::string_view name, std::string& out) {
  const Json* v = impl_->member(name);
  if (!v) return;
  if (v->is_string())
    out = v->get<std::string>();
  else
    impl_->noteBad(name, "is not a string");
}

void Reader::finish() {
  if (impl_->bad > 0)
    log::error(
        "json: {} member(s) could not be read and were left at the record default "
        "(first: {})",
        impl_->bad, impl_->firstBad);
  // Reset so that a second call does not log the same members again.
  impl_->bad = 0;
}

// ---------------------------------------------------------------------------------------
// Files

std::string readFile(DataFolder& folder, std::string_view name, JsonListStatus& status) {
  DataFolder::ReadResult r = folder.read(name);
  switch (r.status) {
    case DataFolder::ReadResult::Status::Ok: status = JsonListStatus::Ok; break;
    case DataFolder::ReadResult::Status::Missing: status = JsonListStatus::Missing; break;
    case DataFolder::ReadResult::Status::Failed: status = JsonListStatus::Unreadable; break;
  }
  // The explicit move is needed because a member of a local is not moved implicitly on return.
  return std::move(r.data);
}

void quarantine(DataFolder& folder, std::string_view name, const std::string& problem) {
  folder.quarantine(name, fmt::format("not a JSON list: {}; reading it as an empty list", problem));
}

bool writeFile(DataFolder& folder, std::string_view name, const std::string& text) {
  // The text is complete before this call, so the folder is not touched while the list is still
  // being converted.
  return folder.writeText(name, text);
}

}  // namespace rf::json_detail
