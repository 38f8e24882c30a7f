/*
 * Turns script text into a list of commands, then plays that list against a Host one frame at a
 * time. The bytes from readScript go to parseScript, which cuts them into lines for parseLine; the
 * commands it collects are handed to a Runner. Its beforeFrame keeps two marks between calls: pc_,
 * the current command, and phase_, the step reached inside it. Durations are counted in whole
 * frames and no clock is read, so timing depends on the host's frameSeconds. Once the status has
 * become Done or Failed it stays so, and further calls do nothing.
 */
#include "app/script_runner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <system_error>

#include "engine/core/reference_layout.h"
#include "engine/core/text.h"

namespace rf::script {

namespace {

// Splits at runs of whitespace, so no word is ever empty; callers rely on that when they look at a
// word's first character.
std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> out;
  std::istringstream in{std::string(s)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The whole word must be a number: "1.5s" is refused because strtod stops at the "s". strtod also
// accepts "inf" and "nan" and turns an overflow such as "1e400" into infinity, hence the isfinite
// test. `out` may be written even when the answer is false.
bool number(const std::string& s, double& out) {
  // For an empty word strtod would stop where it began, which is also the end, and the word would
  // pass as 0.
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

bool seconds(const std::string& s, double& out, std::string& error) {
  if (!number(s, out) || out < 0) {
    error = "'" + echoable(s) + "' is not a number of seconds >= 0";
    return false;
  }
  return true;
}

/// Reads a point from words[i] (and words[i+1] for "X Y"); advances i past it.
bool point(const std::vector<std::string>& w, size_t& i, Point& out, std::string& error) {
  if (i >= w.size()) {
    error = "a point is missing (X Y in 720x1280, or @NAME)";
    return false;
  }
  if (w[i][0] == '@') {
    // A bare '@' must not get through: an empty widget name means "use the coordinates" to the
    // Runner.
    if (w[i].size() == 1) {
      error = "'@' needs a widget name";
      return false;
    }
    out.widget = w[i].substr(1);
    ++i;
    return true;
  }
  double x = 0, y = 0;
  // The length test comes first so that w[i + 1] is not read past the end; "tap 360" is reported
  // as '360' not being a point.
  if (i + 1 >= w.size() || !number(w[i], x) || !number(w[i + 1], y)) {
    error =
        "'" + echoable(w[i] + (i + 1 < w.size() ? " " + w[i + 1] : std::string())) + "' is not a point (X Y or @NAME)";
    return false;
  }
  // The far edges count as inside, so a coordinate equal to the width or height is accepted.
  if (x < 0 || y < 0 || x > kReferenceWidth || y > kReferenceHeight) {
    error = "point " + w[i] + " " + w[i + 1] + " lies outside the 720x1280 reference";
    return false;
  }
  out.at = {static_cast<float>(x), static_cast<float>(y)};
  i += 2;
  return true;
}

}  // namespace

std::string ParseError::describe() const { return "line " + std::to_string(line) + ": " + message; }

// Compares against stateName, so the spelling lives in one place. A state added to the game needs
// an entry in this list, in the switch below and in the error text in parseLine.
std::optional<GAMESTATE> stateFromName(std::string_view n) {
  for (GAMESTATE s : {GAMESTATE::JUST_LOADED, GAMESTATE::PREGAME_READY, GAMESTATE::PREGAME_PROPS, GAMESTATE::SIMULATING,
                      GAMESTATE::POSTGAME, GAMESTATE::PAUSE})
    if (stateName(s) == n) return s;
  return std::nullopt;
}

std::string_view stateName(GAMESTATE s) {
  switch (s) {
    case GAMESTATE::JUST_LOADED: return "JUST_LOADED";
    case GAMESTATE::PREGAME_READY: return "PREGAME_READY";
    case GAMESTATE::PREGAME_PROPS: return "PREGAME_PROPS";
    case GAMESTATE::SIMULATING: return "SIMULATING";
    case GAMESTATE::POSTGAME: return "POSTGAME";
    case GAMESTATE::PAUSE: return "PAUSE";
  }
  // Reached only for a value outside the cases above. stateFromName doesn't try such values, so
  // "?" is not a name a script can use.
  return "?";
}

std::optional<Command> parseLine(std::string_view raw, int lineNumber, std::string& error, const KeyKnown& keyKnown) {
  // Skipped lines and bad lines both return nothing; the caller tells them apart by whether
  // `error` is empty, so an old message must not linger.
  error.clear();
  std::string_view line = trim(raw);
  if (line.empty() || line.front() == '#') return std::nullopt;
  std::vector<std::string> w = words(line);
  Command c;
  c.line = lineNumber;
  const std::string& verb = w[0];
  // Index of the first word not yet used. Each branch moves it past its arguments, and the check
  // at the end refuses whatever is left.
  size_t i = 1;
  auto fail = [&](std::string why) -> std::optional<Command> {
    error = std::move(why);
    return std::nullopt;
  };
  // Sets `error` itself on failure, as point and seconds do, so the branches then return nothing
  // without calling fail.
  auto state = [&](const std::string& name) -> bool {
    auto s = stateFromName(name);
    if (!s) {
      error = "unknown state '" + echoable(name) +
              "' (JUST_LOADED, PREGAME_READY, PREGAME_PROPS, SIMULATING, POSTGAME, PAUSE)";
      return false;
    }
    c.state = *s;
    return true;
  };
  if (verb == "wait") {
    c.op = Op::Wait;
    if (w.size() < 2) return fail("wait needs seconds");
    if (!seconds(w[1], c.seconds, error)) return std::nullopt;
    i = 2;
  } else if (verb == "press" || verb == "release" || verb == "tap") {
    c.op = verb == "press" ? Op::Press : verb == "release" ? Op::Release : Op::Tap;
    if (!point(w, i, c.point, error)) return std::nullopt;
  } else if (verb == "tap-if-visible") {
    c.op = Op::TapIfVisible;
    if (w.size() < 2 || w[1].size() < 2 || w[1][0] != '@') return fail("tap-if-visible needs @NAME");
    c.point.widget = w[1].substr(1);
    i = 2;
  } else if (verb == "hold") {
    c.op = Op::Hold;
    if (!point(w, i, c.point, error)) return std::nullopt;
    if (i >= w.size()) return fail("hold needs seconds after its point");
    if (!seconds(w[i], c.seconds, error)) return std::nullopt;
    ++i;
  } else if (verb == "drag" || verb == "right-drag") {
    c.op = Op::Drag;
    c.secondary = verb == "right-drag";
    // Each point moves i by one word or two: in "drag @a 100 200 0.5" the first takes word 1, the
    // second words 2 and 3, and word 4 is the seconds.
    if (!point(w, i, c.point, error)) return std::nullopt;
    if (!point(w, i, c.to, error)) return std::nullopt;
    if (i >= w.size()) return fail(verb + " needs seconds after its two points");
    if (!seconds(w[i], c.seconds, error)) return std::nullopt;
    ++i;
  } else if (verb == "type") {
    c.op = Op::Type;
    // The text is the rest of the line, spaces and all.
    c.text = std::string(trim(line.substr(verb.size())));
    if (c.text.empty()) return fail("type needs the text to type");
    // Returns early because the leftover check below would refuse a text of more than one word.
    return c;
  } else if (verb == "key") {
    c.op = Op::Key;
    if (w.size() < 2) return fail("key needs a key name");
    c.text = w[1];
    // With no keyKnown given, any name passes here.
    if (keyKnown && !keyKnown(c.text)) return fail("unknown key '" + echoable(c.text) + "'");
    i = 2;
  } else if (verb == "focus") {
    c.op = Op::Focus;
    if (w.size() < 2 || (w[1] != "in" && w[1] != "out")) return fail("focus needs 'in' or 'out'");
    c.text = w[1];
    i = 2;
  } else if (verb == "screenshot") {
    c.op = Op::Screenshot;
    // The path is the rest of the line, spaces and all.
    c.text = std::string(trim(line.substr(verb.size())));
    if (c.text.empty()) return fail("screenshot needs a file path");
    return c;
  } else if (verb == "expect-state") {
    c.op = Op::ExpectState;
    if (w.size() < 2) return fail("expect-state needs a state name");
    if (!state(w[1])) return std::nullopt;
    i = 2;
  } else if (verb == "wait-state") {
    c.op = Op::WaitState;
    if (w.size() < 3) return fail("wait-state needs a state name and seconds");
    if (!state(w[1])) return std::nullopt;
    if (!seconds(w[2], c.seconds, error)) return std::nullopt;
    i = 3;
  } else if (verb == "wait-visible") {
    c.op = Op::WaitVisible;
    if (w.size() < 3 || w[1].size() < 2 || w[1][0] != '@') return fail("wait-visible needs @NAME and seconds");
    // The name goes into `text`, not into `point` as for tap-if-visible; beforeFrame looks for it
    // there.
    c.text = w[1].substr(1);
    if (!seconds(w[2], c.seconds, error)) return std::nullopt;
    i = 3;
  } else if (verb == "expect-scene") {
    c.op = Op::ExpectScene;
    if (w.size() < 2) return fail("expect-scene needs a scene name");
    c.text = w[1];
    i = 2;
  } else if (verb == "wait-scene") {
    c.op = Op::WaitScene;
    if (w.size() < 3) return fail("wait-scene needs a scene name and seconds");
    c.text = w[1];
    if (!seconds(w[2], c.seconds, error)) return std::nullopt;
    i = 3;
  } else if (verb == "quit") {
    c.op = Op::Quit;
  } else {
    return fail("unknown command '" + echoable(verb) + "'");
  }
  // For "wait 2 3", i is 2 and there are three words, so '3' is refused. A "quit" takes no
  // argument and leaves i at 1.
  if (i < w.size()) return fail("unexpected '" + echoable(w[i]) + "' after the " + verb + " command");
  return c;
}

// Stops at the first bad line; `out` then still holds the commands before it, so the caller must
// go by the answer.
bool parseScript(std::string_view text, std::vector<Command>& out, ParseError& error, const KeyKnown& keyKnown) {
  out.clear();
  int lineNumber = 0;
  size_t start = 0;
  // start may equal the size: an empty text, or one ending in a newline, gives one last empty
  // line, which is skipped, and the loop breaks there.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    ++lineNumber;
    std::string why;
    if (auto c = parseLine(line, lineNumber, why, keyKnown)) {
      out.push_back(std::move(*c));
    } else if (!why.empty()) {
      error = {lineNumber, why};
      return false;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

bool readScript(const std::filesystem::path& file, std::string& body, std::string& error) {
  body.clear();
  // With an error code the check doesn't throw; a missing file simply counts as not regular.
  std::error_code ec;
  // Devices and pipes could feed bytes for ever; a folder reads as nothing at all.
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "cannot read the script " + echoable(file.string()) + " (not a regular file)";
    return false;
  }
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) {
    error = "cannot read the script " + echoable(file.string());
    return false;
  }
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
    body.append(buf, n);
    // Tested after every piece, so at most one buffer beyond the limit is held in memory. A file
    // of exactly the limit is accepted; after a refusal `body` keeps what was read.
    if (body.size() > kMaxScriptBytes) {
      std::fclose(f);
      error = "the script " + echoable(file.string()) + " is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
      return false;
    }
  }
  std::fclose(f);
  return true;
}

// A failure or a quit leaves pc_ in place, so the line is still known afterwards. Parsed lines
// count from 1, so 0 can't be mistaken for one.
int Runner::currentLine() const { return pc_ < commands_.size() ? commands_[pc_].line : 0; }

// Rounds to the nearest frame: at 60 frames a second 0.5 s is 30 frames, 0.01 s is 1 and 0.008 s
// is 0. A frame length of zero gives no frames instead of a division by zero.
int Runner::framesFor(double s) const {
  const double dt = host_.frameSeconds();
  return dt > 0 ? static_cast<int>(std::lround(s / dt)) : 0;
}

Runner::Status Runner::fail(const Command& c, const std::string& why) {
  status_ = Status::Failed;
  failure_ = "line " + std::to_string(c.line) + ": " + why;
  return status_;
}

// When this returns nothing the run has already failed, so callers just return status_.
std::optional<ui::Vec2> Runner::resolve(const Command& c) {
  if (c.point.widget.empty()) return c.point.at;
  std::optional<ui::Vec2> at = host_.widgetCentre(c.point.widget);
  if (!at) fail(c, "no shown widget '" + c.point.widget + "'");
  return at;
}

// In the switch, `continue` goes on to the next command before the same frame, while `return` lets
// a frame pass first. phase_ is 0 when a command starts and 1 while it is under way.
Runner::Status Runner::beforeFrame() {
  if (status_ != Status::Running) return status_;
  while (pc_ < commands_.size()) {
    const Command& c = commands_[pc_];
    // Without the reset of phase_ the next command would skip its own start. framesLeft_ needs
    // none, as each timed command sets it.
    auto next = [this] {
      ++pc_;
      phase_ = 0;
    };
    switch (c.op) {
      case Op::Wait:
        if (phase_ == 0) {
          framesLeft_ = framesFor(c.seconds);
          phase_ = 1;
        }
        // A wait of 3 frames returns three times; the fourth call goes straight on to the next
        // command. A wait of 0 costs no frame.
        if (framesLeft_ > 0) {
          --framesLeft_;
          return status_;
        }
        next();
        continue;
      case Op::Press:
      case Op::Release: {
        auto at = resolve(c);
        if (!at) return status_;
        if (c.op == Op::Press) {
          host_.pointerDown(*at, false);
        } else {
          host_.pointerUp(*at, false);
        }
        next();
        return status_;
      }
      case Op::TapIfVisible:
        // Visibility is asked only before the press. Once the pointer is down it must come up
        // again, even if the press made the widget vanish.
        if (phase_ == 0 && !host_.widgetCentre(c.point.widget)) {
          next();
          continue;
        }
        [[fallthrough]];
      case Op::Tap:
      case Op::Hold:
        if (phase_ == 0) {
          auto at = resolve(c);
          if (!at) return status_;
          // Remembered so that the release happens where the press did, even if the widget has
          // moved or gone.
          held_ = *at;
          host_.pointerDown(held_, false);
          // A tap is pressed in one call and released in the next. A hold of 3 frames counts down
          // in three calls in between and is released in the fifth.
          framesLeft_ = c.op == Op::Hold ? framesFor(c.seconds) : 0;
          phase_ = 1;
          return status_;
        }
        if (framesLeft_ > 0) {
          --framesLeft_;
          return status_;
        }
        host_.pointerUp(held_, false);
        next();
        return status_;
      case Op::Drag:
        if (phase_ == 0) {
          auto from = resolve(c);
          if (!from) return status_;
          // Both ends are found before the press, so a missing target fails the run without
          // leaving the pointer down. They are fixed from then on: a widget that moves is not
          // followed.
          std::optional<ui::Vec2> to =
              c.to.widget.empty() ? std::optional<ui::Vec2>(c.to.at) : host_.widgetCentre(c.to.widget);
          if (!to) return fail(c, "no shown widget '" + c.to.widget + "'");
          held_ = *from;
          dragTo_ = *to;
          // At least one frame, so that the pointer moves once even for 0 seconds and the division
          // below is never by zero.
          dragFrames_ = std::max(1, framesFor(c.seconds));
          framesLeft_ = dragFrames_;
          host_.pointerDown(held_, c.secondary);
          phase_ = 1;
          return status_;
        }
        if (framesLeft_ > 0) {
          // Counted down before k is worked out, so the last move reaches the end: over 4 frames k
          // is 0.25, 0.5, 0.75, 1. The release follows one call later.
          --framesLeft_;
          const float k = 1.0f - static_cast<float>(framesLeft_) / static_cast<float>(dragFrames_);
          host_.pointerMove({held_.x + (dragTo_.x - held_.x) * k, held_.y + (dragTo_.y - held_.y) * k}, c.secondary);
          return status_;
        }
        host_.pointerUp(dragTo_, c.secondary);
        next();
        return status_;
      case Op::Type:
        host_.typeText(c.text);
        next();
        return status_;
      case Op::Key:
        host_.key(c.text);
        next();
        return status_;
      case Op::Focus:
        host_.focus(c.text == "in");
        next();
        return status_;
      case Op::Screenshot:
        host_.screenshot(c.text);
        next();
        // Lets the frame be drawn before another command runs; WindowGame holds a single pending
        // path, which a second screenshot in the same call would replace.
        return status_;
      case Op::ExpectState:
        // Sees the state left by the frames already run. Checks in a row are judged before the
        // same frame, since a check that passes takes none.
        if (host_.state() != c.state)
          return fail(c, "expected state " + std::string(stateName(c.state)) + ", the game is in " +
                             std::string(stateName(host_.state())));
        next();
        continue;
      case Op::ExpectScene:
        if (host_.sceneName() != c.text)
          return fail(c, "expected scene " + c.text + ", the game is in " + host_.sceneName());
        next();
        continue;
      case Op::WaitState:
      case Op::WaitVisible:
      case Op::WaitScene: {
        const bool met = c.op == Op::WaitState   ? host_.state() == c.state
                         : c.op == Op::WaitScene ? host_.sceneName() == c.text
                                                 : host_.widgetCentre(c.text).has_value();
        // Tested before the time limit, so a condition already true costs no frame and one met on
        // the last frame still counts.
        if (met) {
          next();
          continue;
        }
        if (phase_ == 0) {
          framesLeft_ = framesFor(c.seconds);
          phase_ = 1;
        }
        // With a limit of 3 frames the first three calls return and the fourth, if still unmet,
        // fails. A limit of 0 fails at once.
        if (framesLeft_ <= 0) {
          if (c.op == Op::WaitState)
            return fail(c, "the game did not reach " + std::string(stateName(c.state)) + " within " +
                               std::to_string(c.seconds) + " s (it is in " + std::string(stateName(host_.state())) +
                               ")");
          if (c.op == Op::WaitScene)
            return fail(c, "scene " + c.text + " was not loaded within " + std::to_string(c.seconds) +
                               " s (the game is in " + host_.sceneName() + ")");
          return fail(c, "widget '" + c.text + "' was not shown within " + std::to_string(c.seconds) + " s");
        }
        --framesLeft_;
        return status_;
      }
      case Op::Quit: status_ = Status::Done; return status_;
    }
  }
  // An empty list ends here on the first call. After a last command that takes a frame, that frame
  // still runs and the next call reports Done.
  status_ = Status::Done;
  return status_;
}

}  // namespace rf::script
