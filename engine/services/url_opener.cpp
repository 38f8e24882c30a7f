#include "engine/services/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/core/log.h"
#include "engine/platform/http_get.h"

extern char** environ;

namespace rf {

bool httpsOnlyUrl(std::string_view url) {
  if (url.rfind("https://", 0) != 0) return false;
  // Plain printable ASCII only: anything else must arrive percent-encoded, so no byte can
  // read differently to the opener than to this check.
  for (unsigned char c : url)
    if (c <= ' ' || c >= 0x7F) return false;
  return httpUrlAllowed(url);
}

bool SystemUrlOpener::open(std::string_view url) {
  if (!httpsOnlyUrl(url)) {
    log::error("open: refused an address that is not https");
    return false;
  }
  std::string arg(url);
  char* argv[] = {program_.data(), arg.data(), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    log::error("open: {} could not be started", program_);
    return false;
  }
  // Reaped off the frame loop: the browser may keep its launcher waiting.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  log::info("open: {} started", program_);
  return true;
}

}  // namespace rf
