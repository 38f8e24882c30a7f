#pragma once
// One parsed language pack: localisation keys to display texts.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

class LanguagePack {
 public:
  LanguagePack() = default;

  /// Parses a pack's JSON text: one object of key to text. Text that is not such an
  /// object logs one line (naming `source`) and gives an empty pack; a member whose value
  /// is not a text is logged and left out.
  /// Each problem is also appended to `problems` when given.
  static LanguagePack parse(std::string_view jsonText, std::string_view source,
                            std::vector<std::string>* problems = nullptr);

  /// The text of `key`; the empty text when the pack has no such key.
  const std::string& text(std::string_view key) const;
  bool has(std::string_view key) const { return texts_.find(key) != texts_.end(); }
  size_t size() const { return texts_.size(); }
  bool empty() const { return texts_.empty(); }
  std::vector<std::string> keys() const;

  void set(std::string key, std::string text) { texts_[std::move(key)] = std::move(text); }

 private:
  std::map<std::string, std::string, std::less<>> texts_;
};

}  // namespace rf
