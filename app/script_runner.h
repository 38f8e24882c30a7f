#pragma once
// Scripted input for the window: a text file of commands, one a line, run between the
// window's frames. Points are in the 720x1280 reference or name a shown widget.
//
//   wait S                 let S seconds of frames pass
//   press P / release P    pointer down / up at P
//   tap P                  down, one frame, up
//   tap-if-visible @NAME   a tap on that widget if it is shown now; otherwise nothing
//   hold P S               down, S seconds, up
//   drag P1 P2 S           down at P1, moved in a straight line to P2 over S seconds, up at P2
//   right-drag P1 P2 S     the same with the mouse's right button
//   type TEXT              TEXT (the rest of the line) typed into the focused text field
//   key NAME               a key pressed and released ("escape", "space", "l")
//   focus in|out           the window gains or loses the focus (as when another covers it)
//   screenshot PATH        the next drawn frame as PNG
//   expect-state NAME      fail unless the game state is NAME (PREGAME_READY ...)
//   wait-state NAME S      wait up to S seconds for that state, fail after
//   wait-visible @NAME S   wait up to S seconds for that widget to be shown, fail after
//   expect-scene NAME      fail unless the active scene is NAME (menu, gameplay ...)
//   wait-scene NAME S      wait up to S seconds for that scene to be active, fail after
//   quit                   end the run (so does the end of the file)
//
// P is "X Y" or "@NAME". Blank lines and lines starting with '#' are skipped. A bad line
// stops the run before it starts, with its line number.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/geometry.h"
#include "game/base/game_types.h"

namespace rf::script {

enum class Op {
  Wait,
  Press,
  Release,
  Tap,
  /// A tap on the named widget when it is shown at that moment; otherwise nothing.
  TapIfVisible,
  Hold,
  Drag,
  Type,
  Key,
  Focus,
  Screenshot,
  ExpectState,
  WaitState,
  WaitVisible,
  ExpectScene,
  WaitScene,
  Quit
};

struct Point {
  /// Empty: the reference point `at`; otherwise the centre of the shown widget of that name.
  std::string widget;
  ui::Vec2 at;
  bool operator==(const Point&) const = default;
};

struct Command {
  Op op = Op::Quit;
  int line = 0;
  Point point;
  /// Where a drag ends.
  Point to;
  /// The mouse's right button instead of the left one (drags only).
  bool secondary = false;
  double seconds = 0;
  /// The key name, the typed text, the screenshot path, the widget or the scene to wait for, or "in" / "out".
  std::string text;
  GAMESTATE state = GAMESTATE::JUST_LOADED;
};

struct ParseError {
  int line = 0;
  std::string message;
  /// "line N: message".
  std::string describe() const;
};

/// The state's name as written in scripts ("POSTGAME"); nothing for an unknown name.
std::optional<GAMESTATE> stateFromName(std::string_view name);
std::string_view stateName(GAMESTATE s);

/// Answers whether a key name is one the window knows.
using KeyKnown = std::function<bool(std::string_view)>;

/// One line: nothing for a blank or comment line; on a bad line nothing and `error` set.
std::optional<Command> parseLine(std::string_view line, int lineNumber, std::string& error,
                                 const KeyKnown& keyKnown = {});
/// A whole script; the first bad line is the error.
bool parseScript(std::string_view text, std::vector<Command>& out, ParseError& error, const KeyKnown& keyKnown = {});

/// A script longer than this is refused rather than read.
inline constexpr size_t kMaxScriptBytes = 1 << 20;
/// Reads a script file; a file that is not a regular file or is too long is refused
/// with `error` set.
bool readScript(const std::filesystem::path& file, std::string& body, std::string& error);

/// What a script drives. The window implements it with synthesised system events, so the
/// input takes the same road as a real mouse or finger.
class Host {
 public:
  virtual ~Host() = default;
  /// Centre in reference units of the shown widget of that name.
  virtual std::optional<ui::Vec2> widgetCentre(std::string_view name) = 0;
  /// `secondary`: the mouse's right button.
  virtual void pointerDown(ui::Vec2 reference, bool secondary) = 0;
  virtual void pointerUp(ui::Vec2 reference, bool secondary) = 0;
  /// The held pointer moved there.
  virtual void pointerMove(ui::Vec2 /*reference*/, bool /*secondary*/) {}
  /// Text typed on the keyboard, as the system hands it over.
  virtual void typeText(const std::string& /*utf8*/) {}
  virtual void key(const std::string& name) = 0;
  /// The window gains (true) or loses the focus.
  virtual void focus(bool gained) = 0;
  /// Takes a PNG of the frame being drawn now, once it is drawn; answers false when the
  /// capture cannot be taken.
  virtual void screenshot(const std::string& path) = 0;
  virtual GAMESTATE state() const = 0;
  /// The active scene's name ("loading", "menu", "gameplay", "gameplayeditormode").
  virtual std::string sceneName() const = 0;
  /// Seconds one frame stands for.
  virtual double frameSeconds() const = 0;
};

/// Runs the commands frame by frame: call beforeFrame once before every frame.
class Runner {
 public:
  enum class Status { Running, Done, Failed };

  Runner(std::vector<Command> commands, Host& host) : commands_(std::move(commands)), host_(host) {}

  /// Issues what is due before this frame. Input, screenshots and waits take frames; state
  /// checks take none.
  Status beforeFrame();
  Status status() const { return status_; }
  /// "line N: what went wrong" after a failure.
  const std::string& failure() const { return failure_; }
  /// The line of the command being run (0 when none).
  int currentLine() const;

 private:
  Status fail(const Command& c, const std::string& why);
  /// The point's reference position; fails the run when the widget is not shown.
  std::optional<ui::Vec2> resolve(const Command& c);
  int framesFor(double seconds) const;

  std::vector<Command> commands_;
  Host& host_;
  size_t pc_ = 0;
  int phase_ = 0;
  int framesLeft_ = 0;
  ui::Vec2 held_, dragTo_;
  int dragFrames_ = 0;
  Status status_ = Status::Running;
  std::string failure_;
};

}  // namespace rf::script
