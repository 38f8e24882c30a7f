#pragma once
// Generated display names for the other players of the local boards: a given name of a
// type (1 and 2 female, 3 male) and a surname, drawn from the name lists the game ships
// (content/names/names.json). One Help per engine holds the lists.
//
//   Help& help = engine.emplace<Help>(engine, NameLists::load(dir / "names" / "names.json"));
//   std::string name = help.GiveAName(random.rangeInclusive(1, 3));

#include <filesystem>
#include <string>
#include <vector>

namespace rf {

class Engine;
class Random;

struct NameLists {
  std::vector<std::string> female1, female2, male, surnames;

  /// Reads the lists file: an object with the string arrays "female1", "female2", "male"
  /// and "surnames". A missing or unreadable file, or a list that is absent, empty or not
  /// all non-empty single words, takes the short built-in list instead, with one line in
  /// `problems` (and the log) each.
  static NameLists load(const std::filesystem::path& file, std::vector<std::string>* problems = nullptr);
  /// The short lists the game falls back on.
  static const NameLists& builtIn();
  /// The given names of a type; nullptr for a type outside 1 to 3.
  const std::vector<std::string>* givenNames(int type) const;
};

/// A given name of `type` and a surname: the full name with chance 2/9, else one of its
/// two words with equal chance. A type below 1 gives "No Name" (or one of its words); a
/// type above 3 the male list.
std::string GiveAName(int type, Random& random, const NameLists& lists = NameLists::builtIn());

class Help {
 public:
  /// The first Help of an engine registers itself; `engine` must outlive it.
  Help(Engine& engine, NameLists lists);
  ~Help();
  Help(const Help&) = delete;
  Help& operator=(const Help&) = delete;

  static Help* instance(Engine& engine);

  /// GiveAName with the engine's randomness and these lists.
  std::string GiveAName(int type);
  const NameLists& lists() const { return lists_; }

 private:
  Engine& engine_;
  NameLists lists_;
};

}  // namespace rf
