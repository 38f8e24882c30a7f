#include "app/session_file.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace rf {

std::optional<int64_t> readSessionLevel(std::string_view text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  auto it = j.find("level");
  if (it == j.end()) return std::nullopt;
  if (it->is_number_unsigned()) {
    // Above the int64 range it names no level either way, but the file is not broken.
    const auto u = it->get<uint64_t>();
    return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                           : static_cast<int64_t>(u);
  }
  if (it->is_number_integer()) return it->get<int64_t>();
  return std::nullopt;
}

}  // namespace rf
