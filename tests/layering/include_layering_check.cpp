// Checks the include layering against the build's own target graph.
//
//   include_layering_check <targets.tsv> <source root> <folder>...
//
// targets.tsv is written by CMake at generate time: one target a line with its type,
// source folder, sources, links and public links. Every `#include "..."` of every file
// under the given folders must name a file of the includer's own target or of a target
// it links (directly, or through the public links of those). The project's links must
// also form no cycle. Each fault is printed as "file:line: ..."; the exit status is 1
// when there is one, 2 when the listing cannot be read.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Target {
  std::string name;
  std::string type;
  fs::path sourceDir;
  std::vector<std::string> links;
  std::vector<std::string> interfaceLinks;
};

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, sep))
    if (!item.empty()) out.push_back(item);
  return out;
}

/// Link entries name targets, but CMake also records the folder a link was made from
/// ("::@(0x...)") and may keep a generator expression's leftovers: only names are kept.
std::vector<std::string> linkNames(const std::string& field) {
  std::vector<std::string> out;
  for (std::string& item : split(field, ';'))
    if (item.rfind("::@", 0) != 0 && item.find('$') == std::string::npos && item.find('<') == std::string::npos)
      out.push_back(item);
  return out;
}

fs::path normal(const fs::path& p) { return p.lexically_normal(); }

bool isSourceFile(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

class Layering {
 public:
  bool read(const fs::path& listing) {
    std::ifstream in(listing);
    if (!in) {
      std::cerr << listing.string() << ": cannot read the target listing\n";
      return false;
    }
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> fields;
      std::string field;
      std::istringstream row(line);
      while (std::getline(row, field, '\t')) fields.push_back(field);
      if (fields.size() < 3) continue;
      fields.resize(6);
      Target t{fields[0], fields[1], normal(fields[2]), linkNames(fields[4]), linkNames(fields[5])};
      for (const std::string& src : split(fields[3], ';')) {
        fs::path p(src);
        if (p.is_relative()) p = t.sourceDir / p;
        owners_[normal(p)].insert(t.name);
      }
      targets_[t.name] = t;
    }
    if (targets_.empty()) {
      std::cerr << listing.string() << ": the target listing names no target\n";
      return false;
    }
    return true;
  }

  /// The targets a file belongs to: those listing it as a source; for a file no target
  /// lists, the owners of its .cpp twin, else every target defined in its folder.
  std::set<std::string> ownersOf(const fs::path& file) const {
    if (auto it = owners_.find(file); it != owners_.end()) return it->second;
    fs::path twin = file;
    twin.replace_extension(".cpp");
    if (auto it = owners_.find(twin); it != owners_.end()) return it->second;
    std::set<std::string> out;
    for (const auto& [name, t] : targets_)
      if (t.sourceDir == file.parent_path()) out.insert(name);
    return out;
  }

  /// `name` itself, what it links, and what those pass on, transitively.
  const std::set<std::string>& allowed(const std::string& name) {
    if (auto it = allowed_.find(name); it != allowed_.end()) return it->second;
    std::set<std::string> seen{name};
    std::vector<std::string> todo;
    if (auto it = targets_.find(name); it != targets_.end()) todo = it->second.links;
    while (!todo.empty()) {
      std::string next = todo.back();
      todo.pop_back();
      if (!seen.insert(next).second) continue;
      if (auto it = targets_.find(next); it != targets_.end())
        todo.insert(todo.end(), it->second.interfaceLinks.begin(), it->second.interfaceLinks.end());
    }
    return allowed_[name] = std::move(seen);
  }

  /// A cycle among the project's links, as "a -> b -> a", or empty.
  std::string findCycle() const {
    std::map<std::string, int> mark;  // 1 on the current path, 2 done
    std::vector<std::string> path;
    std::string found;
    auto visit = [&](auto& self, const std::string& n) -> bool {
      mark[n] = 1;
      path.push_back(n);
      for (const std::string& m : targets_.at(n).links) {
        if (!targets_.count(m)) continue;
        if (mark[m] == 1) {
          auto from = std::find(path.begin(), path.end(), m);
          for (auto it = from; it != path.end(); ++it) found += *it + " -> ";
          found += m;
          return true;
        }
        if (mark[m] == 0 && self(self, m)) return true;
      }
      path.pop_back();
      mark[n] = 2;
      return false;
    };
    for (const auto& [name, t] : targets_)
      if (mark[name] == 0 && visit(visit, name)) return found;
    return {};
  }

  size_t targetCount() const { return targets_.size(); }

 private:
  std::map<std::string, Target> targets_;
  std::map<fs::path, std::set<std::string>> owners_;
  std::map<std::string, std::set<std::string>> allowed_;
};

std::string joined(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: include_layering_check <targets.tsv> <source root> <folder>...\n";
    return 2;
  }
  Layering layering;
  if (!layering.read(argv[1])) return 2;
  const fs::path root = normal(fs::absolute(argv[2]));

  int faults = 0;
  if (std::string cycle = layering.findCycle(); !cycle.empty()) {
    std::cout << "link cycle: " << cycle << "\n";
    ++faults;
  }

  std::vector<fs::path> files;
  for (int i = 3; i < argc; ++i) {
    const fs::path dir = root / argv[i];
    if (!fs::is_directory(dir)) {
      std::cout << dir.string() << ": not a folder\n";
      ++faults;
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.is_regular_file() && isSourceFile(entry.path())) files.push_back(normal(entry.path()));
  }
  std::sort(files.begin(), files.end());

  const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
  size_t includes = 0;
  for (const fs::path& file : files) {
    const fs::path shown = file.lexically_relative(root);
    const std::set<std::string> owners = layering.ownersOf(file);
    if (owners.empty()) {
      std::cout << shown.string() << ": no target owns this file\n";
      ++faults;
      continue;
    }
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, includeLine)) continue;
      fs::path header = normal(root / m[1].str());
      if (!fs::exists(header)) header = normal(file.parent_path() / m[1].str());
      // System and package headers written with quotes are not the project's to check.
      if (!fs::exists(header) || header.lexically_relative(root).string().rfind("..", 0) == 0) continue;
      ++includes;
      const std::set<std::string> headerOwners = layering.ownersOf(header);
      for (const std::string& owner : owners) {
        const std::set<std::string>& ok = layering.allowed(owner);
        bool reached = std::any_of(headerOwners.begin(), headerOwners.end(),
                                   [&ok](const std::string& h) { return ok.count(h) > 0; });
        if (reached) continue;
        std::cout << shown.string() << ":" << number << ": includes \"" << m[1].str() << "\" of "
                  << (headerOwners.empty() ? std::string("no target") : joined(headerOwners)) << ", which " << owner
                  << " does not link\n";
        ++faults;
      }
    }
  }

  std::cout << files.size() << " files, " << includes << " project includes, " << layering.targetCount()
            << " targets: " << faults << " faults\n";
  return faults == 0 ? 0 : 1;
}
