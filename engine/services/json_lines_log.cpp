/*
 * Turns each record into one line of JSON and appends it to a file that is opened and closed again
 * for every call.
 */
#include "engine/services/json_lines_log.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

namespace rf {

JsonLinesLog::JsonLinesLog(DataFolder& folder, std::string name) : folder_(folder), name_(std::move(name)) {}

bool JsonLinesLog::append(const nlohmann::ordered_json& record) {
  // Invalid UTF-8 is replaced, since the default handler would throw.
  const std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  const std::filesystem::path path = folder_.pathOf(name_);
  bool ok = false;
  if (!path.empty()) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      // A short write counts as a failure too.
      ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
      ::close(fd);
    }
  }
  if (ok) {
    ++written_;
  } else if (!failedOnce_) {
    // Stays set, so later failures are silent.
    failedOnce_ = true;
    log::error("services: cannot append to {}; records are dropped", name_);
  }
  return ok;
}

}  // namespace rf
