/*
 * Keeps named files under one root folder and reads, replaces, removes or sets them aside there.
 * File operations turn the name into a path with pathOf first and give up when it comes back
 * empty. Both write methods end in writeAtomically, which fills a hidden temporary beside the
 * target and renames it over the old file. The constructor clears such leftovers from the top
 * level of the root, before this object can write anything. Failures are logged and told through
 * return values.
 */
#include "engine/platform/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/move_aside.h"

namespace rf {

namespace {

// tempPattern builds names with this marker and length and isOurTemporary recognises them by the
// same two, so leftovers are found only while both functions agree.
constexpr std::string_view kTempMarker = ".tmp-";
constexpr size_t kTempRandomChars = 6;  // mkstemp's XXXXXX

// "maps/a.json" becomes "maps/.a.json.tmp-XXXXXX". It has to be in the target's own folder because
// rename cannot cross file systems.
std::string tempPattern(const std::filesystem::path& target) {
  return (target.parent_path() /
          ("." + target.filename().string() + std::string(kTempMarker) + std::string(kTempRandomChars, 'X')))
      .string();
}

bool isOurTemporary(const std::string& fileName) {
  // The shortest match is 1 + 5 + 6 = 12 characters; the check also keeps the position computed
  // below from wrapping under zero.
  if (fileName.size() < 1 + kTempMarker.size() + kTempRandomChars || fileName[0] != '.') return false;
  return fileName.compare(fileName.size() - kTempRandomChars - kTempMarker.size(), kTempMarker.size(), kTempMarker) ==
         0;
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // write() may take fewer bytes than offered, so the loop goes on from where it stopped; a call
    // interrupted by a signal is simply repeated.
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

DataFolder::DataFolder(std::filesystem::path root) : root_(std::move(root)) {
  std::error_code ec;
  std::filesystem::create_directories(root_, ec);
  if (ec) {
    // The object stays usable after this: writeAtomically tries to create the folders again on
    // each write.
    log::error("data: cannot create the data folder {}: {}", root_.string(), ec.message());
    return;
  }
  removeStaleTemporaries();
}

std::filesystem::path DataFolder::defaultRoot() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "ragfall";
  std::filesystem::path home;
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
    home = h;
  } else {
    // The strings in pw point into buffer, so the folder has to be copied into home before this
    // block ends.
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && pw.pw_dir && pw.pw_dir[0] == '/')
      home = pw.pw_dir;
  }
  if (home.empty()) {
    std::error_code ec;
    std::filesystem::path fallback = std::filesystem::temp_directory_path(ec) / "ragfall";
    log::error("data: no home folder known; using {}", fallback.string());
    return fallback;
  }
  return home / ".local" / "share" / "ragfall";
}

std::filesystem::path DataFolder::pathOf(std::string_view name) const {
  std::filesystem::path rel;
  // The C file calls stop at a NUL, so a name holding one would reach a different file than it
  // says.
  bool refused = name.find('\0') != std::string_view::npos;
  for (size_t pos = 0; !refused && pos <= name.size();) {
    size_t end = name.find('/', pos);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(pos, end - pos);
    pos = end + 1;
    // Dropping empty parts is what removes leading and doubled slashes: "/maps//a.json" becomes
    // "maps/a.json". It also keeps rel relative, since appending an absolute path would replace
    // the root.
    if (part.empty() || part == ".") continue;
    // Refused wherever it stands, even in "a/../b", which would stay inside the folder.
    if (part == "..")
      refused = true;
    else
      rel /= std::string(part);
  }
  if (refused || rel.empty()) {
    log::error("data: file name \"{}\" refused: it does not name a file inside the data folder",
               name.find('\0') == std::string_view::npos ? name : std::string_view("<with NUL>"));
    return {};
  }
  return root_ / rel;
}

bool DataFolder::exists(std::string_view name) const {
  std::filesystem::path p = pathOf(name);
  std::error_code ec;
  return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

DataFolder::ReadResult DataFolder::read(std::string_view name) const {
  ReadResult r;
  std::filesystem::path p = pathOf(name);
  if (p.empty()) {
    r.status = ReadResult::Status::Failed;
    return r;
  }
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means a parent in the name is itself a file, so the named file cannot exist; r still
    // has its default status, Missing.
    if (errno == ENOENT || errno == ENOTDIR) return r;  // Missing
    log::error("data: cannot read {}: {}", p.string(), std::strerror(errno));
    r.status = ReadResult::Status::Failed;
    return r;
  }
  struct stat st {};
  // Checks the opened descriptor, not the path, so the test is about the very file that is read. A
  // folder can be opened read-only and is turned away here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    log::error("data: cannot read {}: not a regular file", p.string());
    ::close(fd);
    r.status = ReadResult::Status::Failed;
    return r;
  }
  // The size is only a hint for memory; the loop reads to the end even if the file has grown
  // since.
  r.data.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      log::error("data: reading {} failed: {}", p.string(), std::strerror(errno));
      ::close(fd);
      // readText and readBytes pass on the data without the status, so a half-read file must not
      // be left in it.
      r.data.clear();
      r.status = ReadResult::Status::Failed;
      return r;
    }
    r.data.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  r.status = ReadResult::Status::Ok;
  return r;
}

std::string DataFolder::readText(std::string_view name) const { return read(name).data; }

std::vector<uint8_t> DataFolder::readBytes(std::string_view name) const {
  ReadResult r = read(name);
  return std::vector<uint8_t>(r.data.begin(), r.data.end());
}

bool DataFolder::writeText(std::string_view name, std::string_view text) {
  return writeAtomically(name, text.data(), text.size());
}

bool DataFolder::writeBytes(std::string_view name, const std::vector<uint8_t>& bytes) {
  return writeAtomically(name, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool DataFolder::writeAtomically(std::string_view name, const char* data, size_t size) {
  std::filesystem::path target = pathOf(name);
  if (target.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  if (ec) {
    log::error("data: writing {} failed: cannot create its folder: {}", target.string(), ec.message());
    return false;
  }

  std::string temp = tempPattern(target);
  // Replaces the X characters in place, so from here on temp holds the real name that rename and
  // unlink need.
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    log::error("data: writing {} failed: cannot create a temporary file: {}", target.string(), std::strerror(errno));
    return false;
  }
  // mkstemp makes the file private; keep the mode of the file being replaced.
  struct stat old {};
  mode_t mode = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : 0644;
  // Names the first step that failed; null means all has gone well so far, and later steps run
  // only then.
  const char* step = nullptr;
  if (::fchmod(fd, mode) != 0)
    step = "setting its mode";
  else if (!writeAll(fd, data, size))
    step = "writing";
  else if (::fsync(fd) != 0)
    step = "flushing to storage";
  // Saved at once because close and unlink may change errno before it is logged. It has meaning
  // only when step is set.
  int err = errno;
  // The descriptor is closed in every case, but a close error counts only when nothing failed
  // earlier, so the log shows the first cause.
  if (::close(fd) != 0 && !step) {
    step = "closing";
    err = errno;
  }
  // Must follow the fsync: renaming first could leave the target's name on incomplete content
  // after a power cut.
  if (!step && ::rename(temp.c_str(), target.c_str()) != 0) {
    step = "replacing the old file";
    err = errno;
  }
  if (step) {
    ::unlink(temp.c_str());
    log::error("data: writing {} failed while {}: {}; the old content stays", target.string(), step,
               std::strerror(err));
    return false;
  }
  // The new content is already in place, so a failed folder flush is logged but the write still
  // counts as done.
  if (!platform::syncFolder(target.parent_path()))
    log::error("data: {} was written but its folder could not be flushed: {}", target.string(), std::strerror(errno));
  return true;
}

bool DataFolder::remove(std::string_view name) {
  std::filesystem::path p = pathOf(name);
  if (p.empty()) return false;
  struct stat st {};
  // Looks at a symbolic link itself, not at what it points to, just as unlink removes only the
  // link. Errors other than a missing file fall through to unlink, which reports its own.
  if (::lstat(p.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
  } else if (S_ISDIR(st.st_mode)) {
    log::error("data: not removing {}: it is a folder", p.string());
    return false;
  }
  if (::unlink(p.c_str()) != 0) {
    // The file may vanish between the check and this call; that counts as missing, without a log
    // line.
    if (errno == ENOENT) return false;
    log::error("data: removing {} failed: {}", p.string(), std::strerror(errno));
    return false;
  }
  // Flushes the folder so that the removal also lasts through a power cut.
  platform::syncFolder(p.parent_path());
  return true;
}

std::filesystem::path DataFolder::quarantine(std::string_view name, std::string_view reason) {
  std::filesystem::path p = pathOf(name);
  if (p.empty()) return {};
  std::string error;
  auto aside = platform::moveAside(p, &error);
  if (!aside) {
    log::error("data: {} could not be read ({}) and could not be moved aside: {}", p.string(), reason, error);
    return {};
  }
  log::error("data: {} could not be read ({}); moved it to {}", p.string(), reason, aside->filename().string());
  return *aside;
}

void DataFolder::removeStaleTemporaries() {
  std::error_code ec;
  // With the error code an unreadable folder ends the loop instead of throwing out of the
  // constructor.
  for (std::filesystem::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string fileName = it->path().filename().string();
    if (!isOurTemporary(fileName) || !it->is_regular_file(ec)) continue;
    std::filesystem::remove(it->path(), ec);
    log::info("data: removed {}, left over from an interrupted write", fileName);
  }
}

}  // namespace rf
