// JSON list files: any bytes read as a list of records of every field type, and as the
// quick-equip packs file. What a read keeps must write out and read back as the same text.
#include <cstdlib>
#include <string>
#include <tuple>

#include "engine/core/math.h"
#include "engine/platform/json_list.h"
#include "fuzz/fuzz_support.h"
#include "game/player/player_persistent_data.h"

namespace {

enum class Kind : int { A = 0, B = 1 };

struct Record {
  bool flag = false;
  int8_t small = 0;
  uint16_t unsignedSmall = 0;
  int32_t number = -1;
  int64_t big = 0;
  uint64_t unsignedBig = 0;
  Kind kind = Kind::A;
  float f = 0;
  double d = 0;
  std::string s;
  rf::Vec3 v;
  static constexpr auto jsonFields() {
    return std::tuple{rf::jsonField("flag", &Record::flag),
                      rf::jsonField("small", &Record::small),
                      rf::jsonField("unsignedSmall", &Record::unsignedSmall),
                      rf::jsonField("number", &Record::number),
                      rf::jsonField("big", &Record::big),
                      rf::jsonField("unsignedBig", &Record::unsignedBig),
                      rf::jsonField("kind", &Record::kind),
                      rf::jsonField("f", &Record::f),
                      rf::jsonField("d", &Record::d),
                      rf::jsonField("s", &Record::s),
                      rf::jsonField("v", &Record::v)};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (rf::fuzz::silenceLog(), true);
  (void)quiet;
  auto read = rf::fromJsonList<Record>(rf::fuzz::text(data, size));
  const std::string once = rf::toJsonList(read.items);
  auto again = rf::fromJsonList<Record>(once);
  if (again.status != rf::JsonListStatus::Ok || rf::toJsonList(again.items) != once) std::abort();
  // The quick-equip packs file is such a list.
  (void)rf::fromJsonList<rf::PlayerPackData>(rf::fuzz::text(data, size));
  return 0;
}
