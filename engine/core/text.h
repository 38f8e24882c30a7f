#pragma once
// Small text helpers for the stored "a:b-c:d" formats and line-based inputs.

#include <string>
#include <string_view>
#include <vector>

namespace rf {

/// `s` without leading and trailing white space (space, tab, CR, LF, FF, VT).
inline std::string_view trim(std::string_view s) {
  constexpr std::string_view ws = " \t\r\n\f\v";
  const size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

/// The parts between the separators; an empty text is one empty part, and every
/// separator yields one more part, so split and join round-trip.
inline std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(sep, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

/// `s` made safe to echo in one log or error line: at most `maxBytes` of it, a byte that
/// is not printable ASCII written as \xNN, and "..." when it was cut.
inline std::string echoable(std::string_view s, size_t maxBytes = 80) {
  constexpr char hex[] = "0123456789abcdef";
  std::string out;
  const size_t n = s.size() < maxBytes ? s.size() : maxBytes;
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (n < s.size()) out += "...";
  return out;
}

inline std::string join(const std::vector<std::string>& parts, char sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

}  // namespace rf
