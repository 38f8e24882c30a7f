/*
 * Reads and writes whole files through binary streams, and snapshots a folder by running the
 * single-file read over each regular file below it.
 */
#include "tests/support/file_bytes.h"

#include <fstream>
#include <sstream>

namespace rf::testing {

std::string fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void putBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::map<std::string, std::string> folderBytes(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  // Directories get no entry of their own, so an empty folder leaves no trace in the map.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[std::filesystem::relative(e.path(), root).string()] = fileBytes(e.path());
  return files;
}

std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // A closing newline adds no extra line: "a\n\nb\n" gives "a", "" and "b".
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace rf::testing
