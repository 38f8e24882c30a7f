#pragma once
// The application's data folder: text and byte files written atomically (temporary file
// in the same folder, write, fsync, rename, fsync of the folder), so a file is either the
// old or the new content, never a torn mix. A file that cannot be understood is moved
// aside as "<name>.corrupt-<YYYYMMDD-HHMMSS>" and logged, never silently overwritten.
//
// File names. Every name is relative to the root: the game's own names start with "/"
// ("/PlayerPack.json") because they are appended to the folder's path, so leading slashes
// are dropped and can never make a name absolute. The only way out of the folder is a
// ".." component, and any name holding one is refused (as are the empty name, "." and
// names with a NUL). Sub-folders ("maps/a.json") are allowed and made on write.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

class DataFolder {
 public:
  /// Outcome of reading one file: its content, or why there is none.
  struct ReadResult {
    enum class Status { Ok, Missing, Failed };
    Status status = Status::Missing;
    std::string data;
    bool ok() const { return status == Status::Ok; }
  };

  /// `root` is created when missing; temporary files left behind by a crash are removed.
  explicit DataFolder(std::filesystem::path root);
  /// $XDG_DATA_HOME/ragfall when XDG_DATA_HOME is an absolute path, else
  /// ~/.local/share/ragfall.
  static std::filesystem::path defaultRoot();

  const std::filesystem::path& root() const { return root_; }
  /// The full path of a file name relative to the root. Names that would leave the
  /// folder are refused: empty path and a log line.
  std::filesystem::path pathOf(std::string_view name) const;

  bool exists(std::string_view name) const;
  /// Tells a missing file (not logged) from one that could not be read (logged).
  [[nodiscard]] ReadResult read(std::string_view name) const;
  /// Empty when missing or unreadable.
  std::string readText(std::string_view name) const;
  std::vector<uint8_t> readBytes(std::string_view name) const;
  /// Answers false (and logs) when the write failed; the old file is then untouched.
  bool writeText(std::string_view name, std::string_view text);
  bool writeBytes(std::string_view name, const std::vector<uint8_t>& bytes);
  /// Answers true when the file was there and is now gone; a missing file is no error.
  bool remove(std::string_view name);
  /// Moves a file that could not be understood aside as "<name>.corrupt-<YYYYMMDD-HHMMSS>"
  /// (with "-2", "-3", ... when that name is taken) and logs one line with `reason`.
  /// Answers the new path, or an empty path when nothing could be moved.
  std::filesystem::path quarantine(std::string_view name, std::string_view reason);

 private:
  bool writeAtomically(std::string_view name, const char* data, size_t size);
  void removeStaleTemporaries();

  std::filesystem::path root_;
};

}  // namespace rf
