#pragma once
// The application's data folder: text and byte files written atomically
// (temporary file, flush, rename). A file that cannot be read is moved aside as
// "<name>.corrupt-<time>", logged, and read as empty.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

class DataFolder {
 public:
  /// `root` is created when missing.
  explicit DataFolder(std::filesystem::path root);
  /// $XDG_DATA_HOME/ragfall, or ~/.local/share/ragfall.
  static std::filesystem::path defaultRoot();

  const std::filesystem::path& root() const { return root_; }
  /// The full path of a file name relative to the root. Names that would leave the
  /// folder (absolute paths, "..") are refused: empty path and a log line.
  std::filesystem::path pathOf(std::string_view name) const;

  bool exists(std::string_view name) const;
  /// Empty when missing.
  std::string readText(std::string_view name) const;
  std::vector<uint8_t> readBytes(std::string_view name) const;
  /// Answers false (and logs) when the write failed; the old file is then untouched.
  bool writeText(std::string_view name, std::string_view text);
  bool writeBytes(std::string_view name, const std::vector<uint8_t>& bytes);
  bool remove(std::string_view name);
  /// Moves a file that could not be understood aside as "<name>.corrupt-<time>" and logs.
  void quarantine(std::string_view name, std::string_view reason);

 private:
  std::filesystem::path root_;
};

}  // namespace rf
