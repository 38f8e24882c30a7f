/*
 * Turns a pack's JSON text into a map from key to text and answers lookups from that map.
 */
#include "game/gameplay/language_pack.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace rf {

namespace {
// text() returns a reference, so a missing key needs a string that outlives the call.
const std::string kEmpty;
}

LanguagePack LanguagePack::parse(std::string_view jsonText, std::string_view source,
                                 std::vector<std::string>* problems) {
  // The line is logged first because push_back then moves it away.
  auto problem = [&](std::string line) {
    log::error("{}", line);
    if (problems) problems->push_back(std::move(line));
  };
  LanguagePack pack;
  // With exceptions off, a syntax error comes back as a discarded value, which the next test
  // catches.
  nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    problem(fmt::format("{}: language pack is not valid JSON", source));
    return pack;
  }
  if (!j.is_object()) {
    problem(fmt::format("{}: language pack must be one object of key to text", source));
    return pack;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it.value().is_string()) {
      problem(fmt::format("{}: /{}: expected a text", source, it.key()));
      continue;
    }
    pack.texts_[it.key()] = it.value().get<std::string>();
  }
  return pack;
}

const std::string& LanguagePack::text(std::string_view key) const {
  auto it = texts_.find(key);
  return it == texts_.end() ? kEmpty : it->second;
}

// The map is ordered, so the keys come out sorted.
std::vector<std::string> LanguagePack::keys() const {
  std::vector<std::string> out;
  out.reserve(texts_.size());
  for (auto& [k, v] : texts_) out.push_back(k);
  return out;
}

}  // namespace rf
