/*
 * Turns a language name, a code or a locale string into a SystemLanguage and its lower-case code.
 * choose() hands an override to parse(), which tries the names in the table and then fromLocale();
 * without a usable override the environment goes through fromLocale() as well. Text that cannot be
 * a language code ends as Unknown with an empty code, while a well-formed code outside the table
 * gives Other and keeps the code.
 */
#include "engine/platform/device_language.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/log.h"

namespace rf {

namespace {

struct Known {
  SystemLanguage language;
  std::string_view name;
  std::string_view code;
};

// The three Chinese entries share "zh", so a code alone cannot tell them apart: fromCode skips the
// two variants and chineseVariant looks at the rest of the locale.
constexpr Known kKnown[] = {
    {SystemLanguage::English, "English", "en"},
    {SystemLanguage::Russian, "Russian", "ru"},
    {SystemLanguage::German, "German", "de"},
    {SystemLanguage::Spanish, "Spanish", "es"},
    {SystemLanguage::Italian, "Italian", "it"},
    {SystemLanguage::Chinese, "Chinese", "zh"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified", "zh"},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional", "zh"},
};

std::string lower(std::string_view s) {
  std::string r(s);
  // The cast matters because tolower is undefined for negative char values, which bytes of UTF-8
  // text can be.
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

bool isAlpha(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return true;
}

SystemLanguage fromCode(std::string_view code) {
  for (const Known& k : kKnown)
    if (k.code == code && k.language != SystemLanguage::ChineseSimplified &&
        k.language != SystemLanguage::ChineseTraditional)
      return k.language;
  return SystemLanguage::Other;
}

SystemLanguage chineseVariant(std::string_view restLower) {
  // restLower holds the parts after "zh", each led by '_' or '-'.
  size_t pos = 0;
  // pos stands on a separator, and the first part that decides wins: "-hans-hk" gives
  // ChineseSimplified because "hans" comes before "hk". Unknown parts are passed over.
  while (pos < restLower.size()) {
    size_t end = restLower.find_first_of("_-", pos + 1);
    if (end == std::string_view::npos) end = restLower.size();
    std::string_view part = restLower.substr(pos + 1, end - pos - 1);
    if (part == "cn" || part == "sg" || part == "hans") return SystemLanguage::ChineseSimplified;
    if (part == "tw" || part == "hk" || part == "mo" || part == "hant") return SystemLanguage::ChineseTraditional;
    pos = end;
  }
  return SystemLanguage::Chinese;
}

}  // namespace

std::string_view languageName(SystemLanguage language) {
  for (const Known& k : kKnown)
    if (k.language == language) return k.name;
  return language == SystemLanguage::Other ? "Other" : "Unknown";
}

DeviceLanguage::DeviceLanguage(SystemLanguage language) : language_(language) {
  // Unknown and Other are not in the table, so they leave code_ empty.
  for (const Known& k : kKnown)
    if (k.language == language) code_ = k.code;
}

DeviceLanguage DeviceLanguage::fromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // A variable that is set but empty is passed over, yet any other value settles it: LC_ALL=C
    // gives Unknown even when LANG names a language.
    if (v && *v) return fromLocale(v);
  }
  return DeviceLanguage();
}

DeviceLanguage DeviceLanguage::fromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]; BCP 47 tags use '-'.
  std::string_view core = locale.substr(0, locale.find_first_of(".@"));
  std::string l = lower(core);
  if (l.empty() || l == "c" || l == "posix") return DeviceLanguage();
  size_t split = l.find_first_of("_-");
  std::string code = l.substr(0, split);
  // The length limit turns away ordinary words; parse() relies on the resulting Unknown to reject
  // them.
  if (!isAlpha(code) || code.size() < 2 || code.size() > 3) return DeviceLanguage();
  DeviceLanguage d;
  d.code_ = code;
  // The temporary string from substr lives until the end of this statement, long enough for the
  // view passed to chineseVariant.
  d.language_ = code == "zh" ? chineseVariant(split == std::string::npos ? "" : l.substr(split)) : fromCode(code);
  return d;
}

std::optional<DeviceLanguage> DeviceLanguage::parse(std::string_view text) {
  std::string l = lower(text);
  // Names go first because fromLocale would reject "German" as too long for a code.
  for (const Known& k : kKnown)
    if (lower(k.name) == l) return DeviceLanguage(k.language);
  DeviceLanguage d = fromLocale(text);
  // Other passes, so "pt" is a valid choice; "C" is not, as it names no language.
  if (d.language() == SystemLanguage::Unknown) return std::nullopt;
  return d;
}

DeviceLanguage DeviceLanguage::choose(std::string_view override) {
  if (!override.empty()) {
    if (auto d = parse(override)) return *d;
    log::error("language: \"{}\" names no language; using the device language", override);
  }
  return fromEnvironment();
}

}  // namespace rf
