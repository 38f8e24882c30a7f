/*
 * Draws display names from word lists and hands them out through one registered object. Loading
 * starts from a copy of the built-in lists and swaps in each list of the file that passes its
 * check, so one bad list doesn't cost the others. The free GiveAName does the drawing, and the
 * class only supplies the engine's random source and its own lists.
 */
#include "game/services/help.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace rf {

namespace {

// Spaces are refused because GiveAName cuts the full name at its first space; a given name of two
// words would be cut in the wrong place.
bool soundList(const nlohmann::json& j) {
  if (!j.is_array() || j.empty()) return false;
  for (const auto& n : j) {
    if (!n.is_string()) return false;
    const std::string& s = n.get_ref<const std::string&>();
    if (s.empty() || s.find(' ') != std::string::npos) return false;
  }
  return true;
}

// The list must not be empty: the upper bound is its size and is itself left out, so an empty list
// has no valid index.
const std::string& pick(const std::vector<std::string>& list, Random& random) {
  return list[static_cast<size_t>(random.range(0, static_cast<int>(list.size())))];
}

}  // namespace

const NameLists& NameLists::builtIn() {
  static const NameLists lists{
      {"Alicia", "Amanda", "Amy", "Angela", "Barbara", "Carol", "Diana", "Helen", "Laura", "Nancy", "Ruth", "Yvonne"},
      {"Aaliyah", "Abby", "Abigail", "Bella", "Chloe", "Ivy", "Lily", "Maya", "Ruby", "Stella", "Yolanda", "Yvonne"},
      {"Aaron", "Adam", "Alan", "Brian", "David", "Frank", "George", "James", "Peter", "Thomas", "Willard", "Willis"},
      {"Abbott", "Adams", "Adkins", "Baker", "Carter", "Evans", "Hill", "Miller", "Parker", "Wyatt", "Yates", "York",
       "Young"}};
  return lists;
}

NameLists NameLists::load(const std::filesystem::path& file, std::vector<std::string>* problems) {
  auto problem = [&](std::string line) {
    log::error("{}", line);
    if (problems) problems->push_back(std::move(line));
  };
  NameLists out = builtIn();
  std::ifstream in(file, std::ios::binary);
  // Parsing with exceptions off gives a discarded value for bad JSON, which is not an object, so a
  // missing file and a broken one both end in the branch below.
  const nlohmann::json j = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  if (!j.is_object()) {
    problem(file.string() + ": no name lists there; the built-in ones are used");
    return out;
  }
  // The pointers aim into `out`, so a list that is refused keeps the built-in names already copied
  // there.
  const std::pair<const char*, std::vector<std::string>*> lists[] = {
      {"female1", &out.female1}, {"female2", &out.female2}, {"male", &out.male}, {"surnames", &out.surnames}};
  for (const auto& [key, list] : lists) {
    if (!j.contains(key) || !soundList(j[key])) {
      problem(file.string() + ": /" + key + " is not a list of single names; the built-in one is used");
      continue;
    }
    *list = j[key].get<std::vector<std::string>>();
  }
  return out;
}

// The pointer leads into this object and is good only while the object lives.
const std::vector<std::string>* NameLists::givenNames(int type) const {
  switch (type) {
    case 1: return &female1;
    case 2: return &female2;
    case 3: return &male;
    default: return nullptr;
  }
}

std::string GiveAName(int type, Random& random, const NameLists& lists) {
  std::string full = "No Name";
  if (type >= 1) {
    // Types above 3 are brought down to 3, so givenNames gets 1 to 3 here and can't answer
    // nullptr.
    const std::vector<std::string>* given = lists.givenNames(type > 3 ? 3 : type);
    // Lists are never empty once loaded; an empty hand-made one borrows the built-in.
    if (given->empty()) given = NameLists::builtIn().givenNames(type > 3 ? 3 : type);
    const std::vector<std::string>& surnames = lists.surnames.empty() ? NameLists::builtIn().surnames : lists.surnames;
    full = pick(*given, random) + " " + pick(surnames, random);
  }
  // Of the nine draws, 8 and 9 keep the full name; the other seven go on to the split.
  if (random.rangeInclusive(1, 9) >= 8) return full;
  const size_t space = full.find(' ');
  // "Amy Hill" gives "Amy" or "Hill"; "No Name" is split the same way.
  return random.range(0, 2) == 0 ? full.substr(0, space) : full.substr(space + 1);
}

Help::Help(Engine& engine, NameLists lists) : engine_(engine), lists_(std::move(lists)) {
  // A refused claim is only logged: this object still gives names to whoever holds it, but
  // instance() doesn't lead to it.
  if (!engine_.instances().claim(*this)) log::error("help: a second name giver; the first stays registered");
}

Help::~Help() { engine_.instances().release(*this); }

Help* Help::instance(Engine& engine) { return engine.instances().get<Help>(); }

std::string Help::GiveAName(int type) { return rf::GiveAName(type, engine_.random(), lists_); }

}  // namespace rf
