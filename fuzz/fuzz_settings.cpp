// The settings file: any bytes read as "settings.json". A refused file leaves every
// default, and what was read must not depend on what the same object read before.
#include <cstdlib>
#include <string>

#include "engine/platform/settings.h"
#include "fuzz/fuzz_support.h"

namespace {

bool sameAs(const rf::Settings& a, const rf::Settings& b) {
  for (const char* name : {"adAppKey", "analyticsKey", "leaderboardMain", "leaderboardLevel"})
    if (a.key(name) != b.key(name)) return false;
  for (const char* service : {"ads", "gameServices", "urlOpener"})
    if (a.provider(service, "local") != b.provider(service, "local")) return false;
  for (const char* name : {"store", "connectivityCheck"})
    if (a.url(name) != b.url(name)) return false;
  return a.regionLookupUrl() == b.regionLookupUrl() && a.ads() == b.ads() && a.consent() == b.consent() &&
         a.remoteConfig() == b.remoteConfig() && a.keyCount() == b.keyCount();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (rf::fuzz::silenceLog(), true);
  (void)quiet;
  static const rf::Settings defaults;
  const std::string_view text = rf::fuzz::text(data, size);
  rf::Settings fresh;
  const bool ok = fresh.parse(text);
  if (!ok && !sameAs(fresh, defaults)) std::abort();
  if (!fresh.ads().is_object() || !fresh.consent().is_object() || !fresh.remoteConfig().is_object()) std::abort();
  // A second read into an object that already holds other settings gives the same answer.
  rf::Settings reused;
  (void)reused.parse(R"({"regionLookupUrl":"https://geo.example/c","keys":{"adAppKey":"k"},"ads":{"fill":true}})");
  if (reused.parse(text) != ok || !sameAs(reused, fresh)) std::abort();
  return 0;
}
