#pragma once
// The sprite names the game knows. The screen generates an image for each at start-up;
// a test checks every name used in code and content is here.

#include <set>
#include <string>
#include <string_view>

namespace rf {

class SpriteRegistry {
 public:
  /// Adding a name twice is harmless.
  void add(std::string name) { names_.insert(std::move(name)); }
  bool has(std::string_view name) const { return names_.find(name) != names_.end(); }
  const std::set<std::string, std::less<>>& names() const { return names_; }
  size_t size() const { return names_.size(); }

 private:
  std::set<std::string, std::less<>> names_;
};

}  // namespace rf
