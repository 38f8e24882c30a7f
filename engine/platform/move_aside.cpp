/*
 * Moves a file to a name nobody holds yet and makes the rename durable. moveAside() builds a
 * time-stamped name and offers it to renameNoReplace(), which reports EEXIST for a taken name;
 * only that answer leads on to the next numbered name.
 */
#include "engine/platform/move_aside.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fmt/format.h>

namespace rf::platform {

std::string corruptStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min, tm.tm_sec);
}

bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, int* err) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  int e = errno;
  if (e == EINVAL || e == ENOSYS) {
    // The file system cannot refuse atomically; a hard link can (it fails on an existing
    // name), and where links are not supported either, check first.
    if (::link(from.c_str(), to.c_str()) == 0) {
      // For a moment both names point at the same file. If the old name cannot be removed, the new
      // one is taken back, so the file stays where it was.
      if (::unlink(from.c_str()) == 0) return true;
      // Saved before the next unlink, which may change errno.
      e = errno;
      ::unlink(to.c_str());
    } else if (errno == EEXIST) {
      e = EEXIST;
    } else if (::access(to.c_str(), F_OK) == 0) {
      e = EEXIST;
    } else if (::rename(from.c_str(), to.c_str()) == 0) {
      return true;
    } else {
      e = errno;
    }
  }
  if (err) *err = e;
  return false;
}

std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::string* error) {
  const std::string base = file.string() + ".corrupt-" + corruptStamp();
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path target = n == 1 ? base : fmt::format("{}-{}", base, n);
    int err = 0;
    if (renameNoReplace(file, target, &err)) {
      // The move has already happened, so its path is answered whatever the sync says.
      syncFolder(target.parent_path());
      return target;
    }
    if (err != EEXIST) {
      if (error) *error = std::strerror(err);
      return std::nullopt;
    }
  }
  if (error) *error = "no free name";
  return std::nullopt;
}

bool syncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which means the current folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace rf::platform
