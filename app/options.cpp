/*
 * Turns a list of words into an Options value or one error message, for the process's own command
 * line and for each line of a batch alike. parseOptions walks the words once from left to right,
 * each option taking its value from the word after it, and stops at the first problem. The number
 * and clock parsers above it accept a word only when the whole of it fits. Rules that span several
 * options, such as --jobs needing --batch, are left to the callers, which look at the error before
 * they use the options.
 */
#include "app/options.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/text.h"

namespace rf {
namespace {

/// A plain decimal: digits with an optional fraction and exponent, no sign, no spaces.
/// Numbers strtod would also take (hex, "inf", " 0.5", "-0") are refused, and so is one
/// that does not fit a float without becoming 0 or infinite.
bool parseDecimal(const std::string& s, float& out) {
  size_t i = 0;
  // Moves the shared index i past a run of digits and returns the run's length, 0 when none stood
  // there.
  auto digits = [&] {
    const size_t b = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - b;
  };
  size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // One digit on either side of the point is enough: "5." and ".5" both count 1 and pass, while
  // "." counts 0.
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // "1e" and "1e+" end here; strtod would stop before the e and read them as 1.
    if (digits() == 0) return false;
  }
  // strtod is given no end pointer below, so this test is what keeps trailing text such as "0.5x"
  // out.
  if (i != s.size()) return false;
  // strtod sets errno on a range error but does not clear it on success, so an older ERANGE would
  // refuse a good number.
  errno = 0;
  const double v = std::strtod(s.c_str(), nullptr);
  const float f = static_cast<float>(v);
  // 1e400 overflows the double and sets ERANGE; 1e39 fits a double but is infinite as a float;
  // 1e-50 is a nonzero double that becomes 0 as a float.
  if (errno == ERANGE || !std::isfinite(f) || (v != 0 && f == 0)) return false;
  out = f;
  return true;
}

// Callers must ignore `out` after a false: for an integer "12abc" from_chars stores 12 and stops
// at the a, and only the end-pointer test refuses it. from_chars also takes no leading space or
// plus sign, and a minus only for signed types.
template <class T>
bool parseNumber(const std::string& s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    return parseDecimal(s, out);
  } else {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
  }
}

/// "YYYY-MM-DDTHH:MM:SS" with every field two digits (the year four) and a date that
/// exists: 2023-02-29 and 24:00:00 are refused rather than carried over.
bool parseClock(const std::string& s, ClockStart& out) {
  // A d stands for a digit and any other character for itself. Once the shape matches, the fixed
  // offsets below hold and std::stoi sees only digits, so it cannot throw.
  static constexpr char kShape[] = "dddd-dd-ddTdd:dd:dd";
  if (s.size() != sizeof(kShape) - 1) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool digit = s[i] >= '0' && s[i] <= '9';
    if (kShape[i] == 'd' ? !digit : s[i] != kShape[i]) return false;
  }
  auto field = [&](size_t at, size_t n) { return std::stoi(s.substr(at, n)); };
  ClockStart c{field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2), field(17, 2)};
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month has to be in range before it indexes kDays below.
  if (c.year < 1970 || c.month < 1 || c.month > 12 || c.day < 1) return false;
  const bool leap = (c.year % 4 == 0 && c.year % 100 != 0) || c.year % 400 == 0;
  // 2024-02-29 passes as 29 is not above 28 + 1; 2100 is divisible by 100 but not by 400, so its
  // February ends at 28.
  if (c.day > kDays[c.month - 1] + (c.month == 2 && leap ? 1 : 0)) return false;
  if (c.hour > 23 || c.minute > 59 || c.second > 59) return false;
  out = c;
  return true;
}

}  // namespace

// Nothing ties this text to the branches of parseOptions, so a new option has to be added in both.
std::string usage() {
  return "usage: ragfall [--window WxH] [--script FILE] [--renderer NAME] [--data-dir DIR] [--lang CODE]\n"
         "               [--offline|--online] [--clock YYYY-MM-DDTHH:MM:SS]\n"
         "       ragfall --headless --scenario stairs [--seed N]\n"
         "       ragfall --headless --level ID --doll ID --power F [--seed N] [--data-dir DIR]\n"
         "               [--bonus decline|take] [--vehicle ID] [--kit ID] [--props SLOT=PROP,...]\n"
         "               [--eject-at T] [--use-kit-at T] [--power-at T] [--no-save]\n"
         "       ragfall --headless --batch FILE|- [--jobs N] [--data-dir DIR]\n"
         "  A dismount keeps the results' books: it stores a new best score and pays its coins\n"
         "  into the data folder. --no-save reads the folder but writes nothing to it.\n"
         "  --batch runs one dismount a line (the options above, --data-dir defaulting to the\n"
         "  batch's) on N threads (default: one per core) and prints one JSON line per input line,\n"
         "  in order; a bad line prints {\"line\":N,\"error\":...}. A batch writes nothing to any\n"
         "  data folder.\n"
         "  --offline / --online answer the connectivity check instead of the system's network.\n"
         "  --clock starts the game's calendar at that local time; it then runs at the real rate.\n";
}

// A repeated option overwrites its earlier value, except --props, whose slots add up. On an error
// the options read so far come back with the message.
ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  auto fail = [&](std::string msg) {
    r.error = std::move(msg);
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word whatever it looks like, so "--lang --seed" makes "--seed" the language.
    // Advancing i keeps the loop from reading the value as an option.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    // Fresh for each option, so a missing value is echoed as '' and not as the previous option's.
    std::string v;
    // The field is set only on success; the range tests after a call may dereference it because ||
    // stops at a failed parse.
    auto needInt = [&](std::optional<int>& field) -> bool {
      int n = 0;
      if (!value(v) || !parseNumber(v, n)) return false;
      field = n;
      return true;
    };
    auto needFloat = [&](std::optional<float>& field) -> bool {
      float f = 0;
      if (!value(v) || !parseNumber(v, f)) return false;
      field = f;
      return true;
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad word after --help still yields an error, which main reports
      // first.
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--scenario") {
      if (!value(o.scenario) || o.scenario.empty()) return fail("--scenario needs a name");
    } else if (a == "--seed") {
      if (!value(v) || !parseNumber(v, o.seed))
        return fail("--seed needs a whole number >= 0, got '" + echoable(v) + "'");
    } else if (a == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (a == "--no-save") {
      o.noSave = true;
    } else if (a == "--offline" || a == "--online") {
      o.online = a == "--online";
    } else if (a == "--clock") {
      ClockStart c;
      if (!value(v) || !parseClock(v, c))
        return fail("--clock needs a local time YYYY-MM-DDTHH:MM:SS from 1970 on, got '" + echoable(v) + "'");
      o.clock = c;
    } else if (a == "--lang") {
      if (!value(o.lang) || o.lang.empty()) return fail("--lang needs a language code");
    } else if (a == "--level") {
      if (!needInt(o.level)) return fail("--level needs an integer id, got '" + echoable(v) + "'");
    } else if (a == "--doll") {
      if (!needInt(o.doll)) return fail("--doll needs an integer id, got '" + echoable(v) + "'");
    } else if (a == "--vehicle") {
      if (!needInt(o.vehicle) || *o.vehicle < -1)
        return fail("--vehicle needs an id >= 0, or -1 for none, got '" + echoable(v) + "'");
    } else if (a == "--kit") {
      if (!needInt(o.kit) || *o.kit < -1)
        return fail("--kit needs an id >= 0, or -1 for none, got '" + echoable(v) + "'");
    } else if (a == "--power") {
      if (!needFloat(o.power) || *o.power < 0 || *o.power > 1)
        return fail("--power needs a number from 0 to 1, got '" + echoable(v) + "'");
    } else if (a == "--bonus") {
      // dismountRequestFrom only compares with "take", so a misspelling let through here would
      // silently decline.
      if (!value(v) || (v != "decline" && v != "take"))
        return fail("--bonus needs 'decline' or 'take', got '" + echoable(v) + "'");
      o.bonus = v;
    } else if (a == "--props") {
      if (!value(v) || v.empty()) return fail("--props needs SLOT=PROP,...");
      size_t start = 0;
      // The <= matters for a trailing comma: "0=3," leaves start at 4, the size, and the empty
      // last item is refused instead of skipped.
      while (start <= v.size()) {
        size_t comma = v.find(',', start);
        std::string item = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t eq = item.find('=');
        int slot = 0, prop = 0;
        if (eq == std::string::npos || !parseNumber(item.substr(0, eq), slot) ||
            !parseNumber(item.substr(eq + 1), prop) || slot < 0)
          return fail("--props: '" + echoable(item) + "' is not SLOT=PROP");
        // Slots from an earlier --props count too. Whether the slot and the prop exist depends on
        // the level and catalogue, so runHeadlessDismount checks that.
        if (!o.props.emplace(slot, prop).second)
          return fail("--props: slot " + std::to_string(slot) + " is given twice");
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (a == "--eject-at") {
      if (!needFloat(o.ejectAt) || *o.ejectAt < 0)
        return fail("--eject-at needs seconds >= 0, got '" + echoable(v) + "'");
    } else if (a == "--use-kit-at") {
      if (!needFloat(o.useKitAt) || *o.useKitAt < 0)
        return fail("--use-kit-at needs seconds >= 0, got '" + echoable(v) + "'");
    } else if (a == "--power-at") {
      if (!needFloat(o.powerAt) || *o.powerAt < 0)
        return fail("--power-at needs seconds >= 0, got '" + echoable(v) + "'");
    } else if (a == "--batch") {
      if (!value(o.batch) || o.batch.empty()) return fail("--batch needs a file, or - for standard input");
    } else if (a == "--jobs") {
      // runBatch lowers the number further when there are fewer lines than threads.
      if (!needInt(o.jobs) || *o.jobs < 1 || *o.jobs > kMaxJobs)
        return fail("--jobs needs a number of threads from 1 to " + std::to_string(kMaxJobs) + ", got '" +
                    echoable(v) + "'");
    } else if (a == "--window") {
      if (!value(v)) return fail("--window needs WxH");
      size_t x = v.find('x');
      if (x == std::string::npos || !parseNumber(v.substr(0, x), o.windowWidth) ||
          !parseNumber(v.substr(x + 1), o.windowHeight) || o.windowWidth < 100 || o.windowHeight < 100 ||
          o.windowWidth > 8192 || o.windowHeight > 8192)
        return fail("--window needs WxH with sides from 100 to 8192, got '" + echoable(v) + "'");
    } else if (a == "--renderer") {
      if (!value(o.renderer) || o.renderer.empty()) return fail("--renderer needs a render driver's name");
    } else if (a == "--script") {
      if (!value(o.script) || o.script.empty()) return fail("--script needs a file");
    } else {
      return fail("unknown option '" + echoable(a) + "'");
    }
  }
  return r;
}

}  // namespace rf
