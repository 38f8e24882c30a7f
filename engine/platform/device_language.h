#pragma once
// The device's language as the game sees it: one value per language the game can tell
// apart, plus the ISO 639-1 code it came from. Chinese keeps three values because the
// platform reports region-less Chinese differently from the simplified and traditional
// variants, and the game treats them differently.
//
// From a POSIX locale ("de_DE.UTF-8", "zh_TW", "C"): the language code picks the value;
// for Chinese, no region or script gives Chinese, CN/SG/Hans give ChineseSimplified and
// TW/HK/MO/Hant give ChineseTraditional. "C", "POSIX" and an empty locale are Unknown.

#include <optional>
#include <string>
#include <string_view>

namespace rf {

enum class SystemLanguage {
  Unknown,
  English,
  Russian,
  German,
  Spanish,
  Italian,
  Chinese,
  ChineseSimplified,
  ChineseTraditional,
  Other,  ///< a language the game has no pack for (code() tells which)
};

/// "English", "ChineseSimplified", ...
std::string_view languageName(SystemLanguage language);

class DeviceLanguage {
 public:
  DeviceLanguage() = default;
  explicit DeviceLanguage(SystemLanguage language);

  /// The first non-empty of LC_ALL, LC_MESSAGES, LANG, as the C library would choose.
  static DeviceLanguage fromEnvironment();
  /// From a locale name ("de_DE.UTF-8", "pt-BR", "zh_Hant_TW", "C").
  static DeviceLanguage fromLocale(std::string_view locale);
  /// For a command-line override: a language name ("German", "chinesetraditional"), an
  /// ISO code ("de") or a locale ("zh_TW.UTF-8"). Nothing when the text names no language.
  static std::optional<DeviceLanguage> parse(std::string_view text);
  /// The command-line choice when there is one (`--lang`), else the environment's. An
  /// override that names no language is logged and ignored.
  static DeviceLanguage choose(std::string_view override);

  SystemLanguage language() const { return language_; }
  /// Lower-case ISO 639-1 (or 639-2) code, "" when unknown.
  const std::string& code() const { return code_; }

  bool operator==(const DeviceLanguage&) const = default;

 private:
  SystemLanguage language_ = SystemLanguage::Unknown;
  std::string code_;
};

}  // namespace rf
