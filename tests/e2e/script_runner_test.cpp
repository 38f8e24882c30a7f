// The window's script language: which lines parse into what, which lines are refused and
// why, and how the runner spends frames on each command against a recording host.

#include "app/script_runner.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rf::script {
namespace {

// One accepted line with the whole command expected from it. Every row fills in all fields, so a
// field the command has no use for is checked to stay at its default: "wait 1.5" must leave the
// point and text empty and the state JUST_LOADED. What `text` holds depends on the command: a key
// name, a file path, a scene name, typed text, or the widget name of wait-visible.
struct Good {
  const char* line;
  Op op;
  Point point;
  double seconds;
  std::string text;
  GAMESTATE state;
  bool secondary = false;
};

// For drags the rows give just the start point, the seconds and the button; where a drag ends is
// pinned by the runner's drag test further down.
TEST(ScriptParse, GoodLinesGiveTheirCommands) {
  const std::vector<Good> cases = {
      {"wait 1.5", Op::Wait, {}, 1.5, "", GAMESTATE::JUST_LOADED},
      {"  wait 0  ", Op::Wait, {}, 0, "", GAMESTATE::JUST_LOADED},
      {"press 360 1150", Op::Press, {"", {360, 1150}}, 0, "", GAMESTATE::JUST_LOADED},
      {"release @dismount", Op::Release, {"dismount", {}}, 0, "", GAMESTATE::JUST_LOADED},
      {"tap 0 0", Op::Tap, {"", {0, 0}}, 0, "", GAMESTATE::JUST_LOADED},
      {"tap 720 1280", Op::Tap, {"", {720, 1280}}, 0, "", GAMESTATE::JUST_LOADED},
      {"tap @replayButton", Op::Tap, {"replayButton", {}}, 0, "", GAMESTATE::JUST_LOADED},
      {"tap-if-visible @closeMissionButton", Op::TapIfVisible, {"closeMissionButton", {}}, 0, "",
       GAMESTATE::JUST_LOADED},
      {"hold @dismount 0.4", Op::Hold, {"dismount", {}}, 0.4, "", GAMESTATE::JUST_LOADED},
      {"hold 100.5 200 2", Op::Hold, {"", {100.5f, 200}}, 2, "", GAMESTATE::JUST_LOADED},
      {"key escape", Op::Key, {}, 0, "escape", GAMESTATE::JUST_LOADED},
      {"screenshot shots/my results.png", Op::Screenshot, {}, 0, "shots/my results.png", GAMESTATE::JUST_LOADED},
      {"expect-state PREGAME_READY", Op::ExpectState, {}, 0, "", GAMESTATE::PREGAME_READY},
      {"wait-state POSTGAME 100", Op::WaitState, {}, 100, "", GAMESTATE::POSTGAME},
      {"wait-visible @noThanksButton 60", Op::WaitVisible, {}, 60, "noThanksButton", GAMESTATE::JUST_LOADED},
      {"expect-scene menu", Op::ExpectScene, {}, 0, "menu", GAMESTATE::JUST_LOADED},
      {"wait-scene gameplay 12.5", Op::WaitScene, {}, 12.5, "gameplay", GAMESTATE::JUST_LOADED},
      {"quit", Op::Quit, {}, 0, "", GAMESTATE::JUST_LOADED},
      {"wait\t2", Op::Wait, {}, 2, "", GAMESTATE::JUST_LOADED},
      {"drag @editorSelected 400 500 1.5", Op::Drag, {"editorSelected", {}}, 1.5, "", GAMESTATE::JUST_LOADED},
      {"right-drag 300 600 @editorSelected 1", Op::Drag, {"", {300, 600}}, 1, "", GAMESTATE::JUST_LOADED, true},
      {"type  My first map ", Op::Type, {}, 0, "My first map", GAMESTATE::JUST_LOADED},
  };
  for (const Good& g : cases) {
    std::string error;
    // The 7 is arbitrary: parseLine sees a single line and can't know its position, so it has to
    // hand the caller's number on into the command, where failure messages later take it from.
    std::optional<Command> c = parseLine(g.line, 7, error);
    ASSERT_TRUE(c) << g.line << ": " << error;
    EXPECT_EQ(c->op, g.op) << g.line;
    EXPECT_EQ(c->line, 7);
    // Compares name and coordinates together, so "@dismount" must leave the coordinates at zero
    // and "360 1150" must leave the name empty.
    EXPECT_EQ(c->point, g.point) << g.line;
    EXPECT_DOUBLE_EQ(c->seconds, g.seconds) << g.line;
    EXPECT_EQ(c->text, g.text) << g.line;
    EXPECT_EQ(c->state, g.state) << g.line;
    EXPECT_EQ(c->secondary, g.secondary) << g.line;
  }
}

// An empty result has two meanings, told apart by the error: an empty message means there was
// nothing to run, a filled one that the line was refused.
TEST(ScriptParse, BlankAndCommentLinesAreSkipped) {
  for (const char* line :
       {"", "   ", "\t", "# a comment", "   # indented comment", "\r", "\f", "\v", " \f\v\t", "\v# comment"}) {
    // Starts non-empty so that the check below proves parseLine clears an old message; a caller
    // reusing one string over many lines would otherwise take a blank line for a bad one.
    std::string error = "stale";
    EXPECT_FALSE(parseLine(line, 1, error)) << "'" << line << "'";
    EXPECT_TRUE(error.empty()) << "'" << line << "': " << error;
  }
}

// One refused line and a fragment its message has to contain, which leaves the rest of the wording
// free to change.
struct Bad {
  const char* line;
  const char* why;  ///< a part of the message
};

// The rows sit close to the accepted ones to pin the limits. 720 and 1280 pass in the table of
// good lines while 721 and 1281 fail here, so the far edges count as inside. "hold 1 2" fails for
// lack of seconds because both numbers are used up as the point. The escape byte in the "tap" row
// must come back spelled out as \x1b, so a message never sends it raw to a terminal.
TEST(ScriptParse, BadLinesSayWhatIsWrong) {
  const std::vector<Bad> cases = {
      {"jump 3", "unknown command 'jump'"},
      {"wait", "wait needs seconds"},
      {"wait -1", "not a number of seconds"},
      {"wait soon", "not a number of seconds"},
      {"wait 1 2", "unexpected '2'"},
      {"wait nan", "not a number of seconds"},
      {"press", "a point is missing"},
      {"press 10", "not a point"},
      {"press 10 y", "not a point"},
      {"press 721 10", "outside the 720x1280 reference"},
      {"tap -1 10", "outside the 720x1280 reference"},
      {"tap 10 1281", "outside the 720x1280 reference"},
      {"tap @", "needs a widget name"},
      {"tap @a @b", "unexpected '@b'"},
      {"hold @dismount", "hold needs seconds"},
      {"hold 1 2", "hold needs seconds"},
      {"hold @dismount -3", "not a number of seconds"},
      {"key", "key needs a key name"},
      {"key nosuchkey", "unknown key 'nosuchkey'"},
      {"screenshot", "needs a file path"},
      {"expect-state", "needs a state name"},
      {"expect-scene", "expect-scene needs a scene name"},
      {"wait-scene menu", "wait-scene needs a scene name and seconds"},
      {"wait-scene menu soon", "seconds"},
      {"expect-scene menu now", "unexpected 'now'"},
      {"expect-state FLYING", "unknown state 'FLYING'"},
      {"expect-state postgame", "unknown state 'postgame'"},
      {"wait-state POSTGAME", "needs a state name and seconds"},
      {"wait-state POSTGAME x", "not a number of seconds"},
      {"wait-visible dismount 2", "needs @NAME and seconds"},
      {"tap-if-visible", "tap-if-visible needs @NAME"},
      {"tap-if-visible 10 10", "tap-if-visible needs @NAME"},
      {"tap-if-visible @a @b", "unexpected '@b'"},
      {"quit now", "unexpected 'now'"},
      {"\fjump\v", "unknown command 'jump'"},
      {"tap\x1b[2J 10", "unknown command 'tap\\x1b[2J'"},
      {"drag 1 2", "a point is missing"},
      {"drag @a", "a point is missing"},
      {"drag @a @b", "drag needs seconds"},
      {"drag @a 800 10 1", "outside the 720x1280 reference"},
      {"drag @a @b -1", "not a number of seconds"},
      {"drag @a @b 1 2", "unexpected '2'"},
      {"right-drag @a @b", "right-drag needs seconds"},
      {"type", "type needs the text"},
      {"type   ", "type needs the text"},
  };
  // Stands in for the real table of key names, so "nosuchkey" is refused whatever keys the window
  // knows. The check is optional: the tests of good lines call parseLine without one.
  auto keys = [](std::string_view k) { return k == "escape" || k == "space" || k == "l"; };
  for (const Bad& b : cases) {
    std::string error;
    EXPECT_FALSE(parseLine(b.line, 3, error, keys)) << b.line;
    // The empty result alone would also fit a skipped line; finding the fragment proves that the
    // line was refused, and for the expected reason.
    EXPECT_NE(error.find(b.why), std::string::npos) << b.line << " gave: " << error;
  }
}

// Blank and comment lines are not turned into commands but still count, so the reported number
// matches what an editor shows: "waitt 2" is the fifth line, though just two commands come before
// it.
TEST(ScriptParse, AScriptStopsAtItsFirstBadLineWithItsNumber) {
  std::vector<Command> out;
  ParseError error;
  ASSERT_FALSE(parseScript("# title\nwait 1\n\ntap 10 10\nwaitt 2\nquit\n", out, error));
  EXPECT_EQ(error.line, 5);
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(error.describe().rfind("line 5: unknown command 'waitt'", 0), 0u) << error.describe();

  // Uses the same `out` again after the failed parse: the size of 3 shows that commands from the
  // earlier script don't linger. The text also covers CRLF endings and a last line with no
  // newline.
  ASSERT_TRUE(parseScript("wait 1\r\n# c\r\ntap @reset\r\nquit", out, error));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].line, 3);
  EXPECT_EQ(out[1].point.widget, "reset");
  EXPECT_EQ(out[2].line, 4);
}

// --- the runner -------------------------------------------------------------------------------

/// Records what the runner does, frame by frame; the game state and shown widgets are set
/// by the test.
class RecordingHost : public Host {
 public:
  // The map doubles as the set of shown widgets: a name missing from it is reported as not shown,
  // which is how tests make a widget appear or stay away.
  std::optional<ui::Vec2> widgetCentre(std::string_view name) override {
    auto it = widgets.find(std::string(name));
    if (it == widgets.end()) return std::nullopt;
    return it->second;
  }
  void pointerDown(ui::Vec2 p, bool right) override { log.push_back(at() + side(right) + "down " + str(p)); }
  void pointerUp(ui::Vec2 p, bool right) override { log.push_back(at() + side(right) + "up " + str(p)); }
  void pointerMove(ui::Vec2 p, bool right) override { log.push_back(at() + side(right) + "move " + str(p)); }
  void typeText(const std::string& t) override { log.push_back(at() + "type " + t); }
  void key(const std::string& name) override { log.push_back(at() + "key " + name); }
  void focus(bool gained) override { log.push_back(at() + (gained ? "focus in" : "focus out")); }
  void screenshot(const std::string& path) override { log.push_back(at() + "shot " + path); }
  GAMESTATE state() const override { return current; }
  std::string sceneName() const override { return scene; }
  // Fixed at a tenth of a second so that script times turn into whole frames, such as 0.3 into 3.
  // Changing it shifts the frame numbers in the expected logs.
  double frameSeconds() const override { return 0.1; }

  std::string at() const { return "f" + std::to_string(frame) + " "; }
  static std::string side(bool right) { return right ? "right " : ""; }
  // Cuts off fractions, so the tests pick coordinates, and drag steps, that come out whole.
  static std::string str(ui::Vec2 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }

  std::map<std::string, ui::Vec2> widgets;
  GAMESTATE current = GAMESTATE::PREGAME_READY;
  std::string scene = "loading";
  std::vector<std::string> log;
  // Kept by runFrames, not by the host; it stamps each log entry and afterwards tells in which
  // frame the runner stopped.
  int frame = 0;
};

// Uses EXPECT because gtest's ASSERT macros return without a value and so don't compile in a
// function that returns one.
std::vector<Command> parsed(const char* text) {
  std::vector<Command> out;
  ParseError error;
  EXPECT_TRUE(parseScript(text, out, error)) << error.describe();
  return out;
}

/// Runs frames until the runner stops or `maxFrames` pass; `beforeEach` may change the host.
Runner::Status runFrames(Runner& r, RecordingHost& host, int maxFrames,
                         const std::function<void(RecordingHost&)>& beforeEach = {}) {
  for (host.frame = 0; host.frame < maxFrames; ++host.frame) {
    // Runs ahead of the runner, so a change made for frame 6 is already seen by the commands of
    // frame 6.
    if (beforeEach) beforeEach(host);
    Runner::Status s = r.beforeFrame();
    // Returning from inside the loop skips the increment, leaving host.frame at the frame in which
    // the runner stopped.
    if (s != Runner::Status::Running) return s;
  }
  return r.status();
}

// Tap takes frames 0 and 1, the wait 2 to 4, and the hold presses in 5, stays down through 6 and 7
// and lets go in 8. From there each command takes one frame, except expect-state, which shares its
// frame with the press that follows.
TEST(ScriptRunner, InputAndWaitsTakeTheirFramesInOrder) {
  RecordingHost host;
  host.widgets["dismount"] = {360, 1150};
  Runner r(parsed("tap 10 20\nwait 0.3\nhold @dismount 0.2\nkey space\nscreenshot a.png\nexpect-state PREGAME_READY\n"
                  "press 5 5\nrelease 6 6\nfocus out\nfocus in\nquit\nkey escape"),
           host);
  EXPECT_EQ(runFrames(r, host, 100), Runner::Status::Done);
  const std::vector<std::string> expected = {
      "f0 down 10,20",    "f1 up 10,20",     // a tap spans two frames
      "f5 down 360,1150", "f8 up 360,1150",  // three frames of wait, then a hold of two
      "f9 key space",     "f10 shot a.png",  // expect-state takes no frame
      "f11 down 5,5",     "f12 up 6,6",     "f13 focus out", "f14 focus in"};  // nothing after quit
  EXPECT_EQ(host.log, expected);
}

// At 0.1 s a frame, 0.4 s gives four moves, each a quarter of the way: (100,100) to (200,300)
// advances by 25,50. The right drag has two moves of 10,20. Press and release have frames of their
// own, so a drag of four moves takes six frames.
TEST(ScriptRunner, ADragMovesInEvenStepsAndATypeTakesOneFrame) {
  RecordingHost host;
  host.widgets["from"] = {100, 100};
  Runner r(parsed("drag @from 200 300 0.4\ntype ab c\ntap 1 1\nright-drag 10 10 30 50 0.2\ntap 2 2"), host);
  EXPECT_EQ(runFrames(r, host, 100), Runner::Status::Done);
  const std::vector<std::string> expected = {
      "f0 down 100,100", "f1 move 125,150",      "f2 move 150,200",      "f3 move 175,250",
      "f4 move 200,300", "f5 up 200,300",        "f6 type ab c",         "f7 down 1,1",
      "f8 up 1,1",       "f9 right down 10,10",  "f10 right move 20,30", "f11 right move 30,50",
      "f12 right up 30,50", "f13 down 2,2",      "f14 up 2,2"};
  EXPECT_EQ(host.log, expected);
  RecordingHost none;
  // The start is a plain point, so only the end can fail. Both ends have to be resolved before the
  // press, or the failure would leave the button held down.
  Runner missing(parsed("drag 10 10 @gone 1"), none);
  EXPECT_EQ(runFrames(missing, none, 10), Runner::Status::Failed);
  EXPECT_NE(missing.failure().find("no shown widget 'gone'"), std::string::npos) << missing.failure();
  EXPECT_TRUE(none.log.empty()) << "nothing is pressed when the end point is missing";
}

TEST(ScriptRunner, StateChecksFailWithTheLineAndWhatTheGameWasIn) {
  RecordingHost host;
  Runner r(parsed("wait 0.1\n# check\nexpect-state POSTGAME\ntap 1 1"), host);
  EXPECT_EQ(runFrames(r, host, 10), Runner::Status::Failed);
  EXPECT_EQ(r.failure(), "line 3: expected state POSTGAME, the game is in PREGAME_READY");
  EXPECT_TRUE(host.log.empty()) << "ran on after a failure";
}

// A wait that is met spends no further frame, and one that runs out ends the script as failed
// instead of going on to the next command.
TEST(ScriptRunner, WaitStateWaitsUpToItsTimeAndFailsAfter) {
  {
    RecordingHost host;
    Runner r(parsed("wait-state POSTGAME 1\ntap 1 1"), host);
    auto reachLater = [](RecordingHost& h) {
      if (h.frame == 6) h.current = GAMESTATE::POSTGAME;
    };
    EXPECT_EQ(runFrames(r, host, 30, reachLater), Runner::Status::Done);
    EXPECT_EQ(host.log.front(), "f6 down 1,1") << "the tap is sent in the frame in which the state is reached";
  }
  {
    RecordingHost host;
    Runner r(parsed("wait-state POSTGAME 1"), host);
    EXPECT_EQ(runFrames(r, host, 30), Runner::Status::Failed);
    // Frames 0 to 9 use up the second and the check in frame 10 fails. Ten additions of 0.1 in
    // doubles come to slightly less than 1, so comparing such a sum directly with 1 would last a
    // frame longer.
    EXPECT_EQ(host.frame, 10) << "1 s of 0.1 s frames";
    EXPECT_NE(r.failure().find("line 1: the game did not reach POSTGAME"), std::string::npos) << r.failure();
  }
}

// The panel turns up in frame 3, within the five frames allowed, and is tapped in that same frame.
// The tap on a name that is not shown then fails at once, since only wait-visible waits.
TEST(ScriptRunner, NamedPointsNeedAShownWidget) {
  RecordingHost host;
  Runner r(parsed("wait-visible @panel 0.5\ntap @panel\ntap @gone"), host);
  auto showLater = [](RecordingHost& h) {
    if (h.frame == 3) h.widgets["panel"] = {100, 200};
  };
  EXPECT_EQ(runFrames(r, host, 30, showLater), Runner::Status::Failed);
  EXPECT_EQ(host.log, (std::vector<std::string>{"f3 down 100,200", "f4 up 100,200"}));
  EXPECT_EQ(r.failure(), "line 3: no shown widget 'gone'");

  RecordingHost never;
  Runner late(parsed("wait-visible @panel 0.5"), never);
  EXPECT_EQ(runFrames(late, never, 30), Runner::Status::Failed);
  EXPECT_NE(late.failure().find("line 1: widget 'panel' was not shown"), std::string::npos);
}

TEST(ScriptRunner, TapIfVisibleTapsAShownWidgetAndOtherwiseGoesOn) {
  RecordingHost host;
  host.widgets["prompt"] = {50, 60};
  Runner r(parsed("tap-if-visible @prompt\ntap-if-visible @gone\ntap 1 1"), host);
  EXPECT_EQ(runFrames(r, host, 10), Runner::Status::Done);
  // A missing widget costs no frame: the next tap follows the first one's release.
  EXPECT_EQ(host.log, (std::vector<std::string>{"f0 down 50,60", "f1 up 50,60", "f2 down 1,1", "f3 up 1,1"}));
}

// The host begins in the scene "loading". Once "menu" is active, wait-scene and expect-scene both
// pass within frame 4, leaving that frame free for the tap.
TEST(ScriptRunner, SceneWaitsAndChecksFollowTheActiveScene) {
  {
    RecordingHost host;
    Runner r(parsed("wait-scene menu 1\nexpect-scene menu\ntap 1 1"), host);
    auto loadLater = [](RecordingHost& h) {
      if (h.frame == 4) h.scene = "menu";
    };
    EXPECT_EQ(runFrames(r, host, 30, loadLater), Runner::Status::Done);
    EXPECT_EQ(host.log.front(), "f4 down 1,1") << "the tap is sent in the frame in which the scene is loaded";
  }
  {
    RecordingHost host;
    Runner r(parsed("wait-scene menu 0.5"), host);
    EXPECT_EQ(runFrames(r, host, 30), Runner::Status::Failed);
    // 0.5 s is five frames, numbered 0 to 4, so the wait gives up in frame 5.
    EXPECT_EQ(host.frame, 5);
    EXPECT_NE(r.failure().find("line 1: scene menu was not loaded within"), std::string::npos) << r.failure();
    EXPECT_NE(r.failure().find("(the game is in loading)"), std::string::npos) << r.failure();
  }
  {
    RecordingHost host;
    Runner r(parsed("expect-scene gameplay"), host);
    EXPECT_EQ(runFrames(r, host, 3), Runner::Status::Failed);
    EXPECT_EQ(r.failure(), "line 1: expected scene gameplay, the game is in loading");
  }
}

}  // namespace
}  // namespace rf::script

namespace rf::script {
namespace {

// The text must come back byte for byte, form feed included; making sense of it is left to the
// parser.
TEST(ScriptFile, OnlyARegularFileOfBoundedLengthIsRead) {
  testing::TempDir dir;
  std::string body, error;
  const auto good = dir.path() / "good.txt";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before it is read.
  std::ofstream(good) << "wait 1\n\f\nquit\n";
  ASSERT_TRUE(readScript(good, body, error)) << error;
  EXPECT_EQ(body, "wait 1\n\f\nquit\n");

  struct Case {
    std::filesystem::path file;
    const char* why;
  };
  const auto huge = dir.path() / "huge.txt";
  // One byte over the limit, the smallest size that has to be refused.
  std::ofstream(huge) << std::string(kMaxScriptBytes + 1, '#');
  // /dev/zero never ends, so the kind of file has to be settled before reading. A missing path
  // gets the same message as a directory.
  for (const Case& c : {Case{dir.path(), "not a regular file"}, Case{"/dev/zero", "not a regular file"},
                        Case{dir.path() / "missing.txt", "not a regular file"}, Case{huge, "is longer than"}}) {
    // Cleared for each case so that a message from the one before can't satisfy the check; three
    // of the four expect the same words.
    error.clear();
    EXPECT_FALSE(readScript(c.file, body, error)) << c.file;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.file << " gave: " << error;
  }
}

}  // namespace
}  // namespace rf::script
