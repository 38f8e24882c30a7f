// SDL events as the interface sees them: built by hand, so no display is needed.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/sdl/event_translator.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_root.h"

namespace rf {
namespace {

using ui::PointerPhase;

// Writes what the translator sends as short strings, so a test can compare a whole sequence, order
// included. Key events go to a list of their own because their fields are checked one by one;
// their order against the other events is therefore not recorded.
struct Recorder : ui::InputSink {
  std::vector<std::string> log;
  std::vector<ui::KeyEvent> keys;
  void onPointer(const ui::PointerEvent& e) override {
    // Indexed by the numeric value of the phase, so these names must stay in the order of the
    // PointerPhase enumerators.
    static const char* phases[] = {"down", "move", "up", "cancel"};
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %d %s", phases[static_cast<int>(e.phase)], e.pointerId,
                  e.touch ? "touch" : "mouse");
    std::string s = buf;
    // A cancel is logged without a position, so the tests do not depend on what it carries there.
    if (e.phase != PointerPhase::Cancel) {
      std::snprintf(buf, sizeof buf, " %.0f,%.0f", e.position.x, e.position.y);
      s += buf;
    }
    log.push_back(s);
  }
  void onWheel(ui::Vec2 p, float steps) override {
    log.push_back("wheel " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + " " +
                  std::to_string(static_cast<int>(steps)));
  }
  void onKey(const ui::KeyEvent& e) override { keys.push_back(e); }
  void onText(std::string_view t) override { log.push_back("text " + std::string(t)); }
  void onResize(int w, int h) override { log.push_back("resize " + std::to_string(w) + "x" + std::to_string(h)); }
  void onAppPause(bool p) override { log.push_back(p ? "pause" : "resume"); }
  void onQuit() override { log.push_back("quit"); }
};

// Positions are in window units, as SDL gives them, not in drawable pixels. The device defaults to
// an ordinary mouse; passing SDL_TOUCH_MOUSEID marks an event that SDL made up from a touch.
SDL_Event mouseButton(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Finger positions run from 0 to 1 across the window, so (0.5, 0.25) on a 1080 by 1920 drawable
// means pixel (540, 480).
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 5) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// The two numbers matter for size events, where SDL puts the new width and height in them; focus
// events leave them at zero.
SDL_Event windowEvent(Uint8 what, int d1 = 0, int d2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = d1;
  e.window.data2 = d2;
  return e;
}

SDL_Event key(SDL_Keycode k, bool down = true, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  e.key.keysym.mod = mod;
  return e;
}

class Translator : public ::testing::Test {
 protected:
  // The drawable is twice the window in both directions, so a mouse at (10, 20) has to arrive as
  // (20, 40). A translator that forgot the ratio would fail nearly all the mouse checks below.
  Translator() { t.setSizes(540, 960, 1080, 1920); }  // a high-density screen
  void feed(const SDL_Event& e) { t.translate(e, rec); }
  SdlEventTranslator t;
  Recorder rec;
};

// Five events give three log lines: the middle button is ignored, and the second release has no
// press left to end.
TEST_F(Translator, MouseIsPointerZeroInDrawablePixels) {
  feed(mouseMotion(10, 20));
  feed(mouseButton(true, 100, 200));
  feed(mouseButton(true, 100, 200, 0, SDL_BUTTON_MIDDLE));  // neither left nor right
  feed(mouseButton(false, 110, 210));
  feed(mouseButton(false, 110, 210));  // a second release with no press
  EXPECT_EQ(rec.log, (std::vector<std::string>{"move 0 mouse 20,40", "down 0 mouse 200,400", "up 0 mouse 220,420"}));
}

// The right button is pointer -1, beside pointer 0 for the left. One mouse motion is reported for
// pointer 0 first and then for -1 while that button is down; after its release the next motion
// gives a single line again. A release without a press is dropped here as well.
TEST_F(Translator, TheRightButtonIsAPointerOfItsOwnThatMovesWhileHeld) {
  feed(mouseButton(false, 5, 5, 0, SDL_BUTTON_RIGHT));  // a release with no press
  feed(mouseButton(true, 10, 20, 0, SDL_BUTTON_RIGHT));
  feed(mouseButton(true, 30, 20));  // the left one beside it
  feed(mouseMotion(40, 25));
  feed(mouseButton(false, 40, 25, 0, SDL_BUTTON_RIGHT));
  feed(mouseMotion(50, 25));
  feed(mouseButton(false, 50, 25));
  EXPECT_EQ(rec.log, (std::vector<std::string>{"down -1 mouse 20,40", "down 0 mouse 60,40", "move 0 mouse 80,50",
                                               "move -1 mouse 80,50", "up -1 mouse 80,50", "move 0 mouse 100,50",
                                               "up 0 mouse 100,50"}));
  EXPECT_EQ(t.heldPointers(), 0u);
}

// SDL can report one tap as a touch and as a mouse click. If both came through, a tap would press
// twice, so events marked as made up are dropped in both directions and just the finger's own pair
// remains.
TEST_F(Translator, MouseEventsMadeUpFromTouchesAreDropped) {
  feed(finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
  feed(mouseButton(true, 270, 240, SDL_TOUCH_MOUSEID));
  feed(mouseMotion(270, 240, SDL_TOUCH_MOUSEID));
  feed(finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));  // and touches made up from the mouse
  feed(mouseButton(false, 270, 240, SDL_TOUCH_MOUSEID));
  feed(finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
  EXPECT_EQ(rec.log, (std::vector<std::string>{"down 1 touch 540,480", "up 1 touch 540,480"}));
}

// SDL's finger ids may be large, so each finger down gets a small number that is freed when it
// lifts: 9001 becomes 1, 9002 becomes 2, and 9003 takes over 1 once 9001 is up. Motion of an
// unknown finger is dropped. At the end 9002 and 9003 are still held.
TEST_F(Translator, FingersGetSmallIdsThatAreReused) {
  feed(finger(SDL_FINGERDOWN, 9001, 0.0f, 0.0f));
  feed(finger(SDL_FINGERDOWN, 9002, 1.0f, 1.0f));
  feed(finger(SDL_FINGERMOTION, 9002, 0.5f, 0.5f));
  feed(finger(SDL_FINGERUP, 9001, 0.0f, 0.0f));
  feed(finger(SDL_FINGERDOWN, 9003, 0.25f, 0.25f));
  feed(finger(SDL_FINGERMOTION, 4242, 0.5f, 0.5f));  // never went down
  EXPECT_EQ(rec.log, (std::vector<std::string>{"down 1 touch 0,0", "down 2 touch 1080,1920", "move 2 touch 540,960",
                                               "up 1 touch 0,0", "down 1 touch 270,480"}));
  EXPECT_EQ(t.heldPointers(), 2u);
}

// The cancels come before the pause, so the receiver can let go of its pointers while it is still
// running. Being minimized after losing focus adds no second pause, and the two events on the way
// back give one resume. The late releases have nothing to end and stay silent.
TEST_F(Translator, LosingTheForegroundCancelsHeldPointersAndPausesOnce) {
  feed(mouseButton(true, 10, 10));
  feed(mouseButton(true, 10, 10, 0, SDL_BUTTON_RIGHT));
  feed(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
  feed(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  feed(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  feed(mouseButton(false, 10, 10));  // its press was cancelled
  feed(mouseButton(false, 10, 10, 0, SDL_BUTTON_RIGHT));
  feed(windowEvent(SDL_WINDOWEVENT_RESTORED));
  feed(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(rec.log, (std::vector<std::string>{"down 0 mouse 20,20", "down -1 mouse 20,20", "down 1 touch 540,960",
                                               "cancel 0 mouse", "cancel -1 mouse", "cancel 1 touch", "pause",
                                               "resume"}));
  EXPECT_EQ(t.heldPointers(), 0u);
  EXPECT_FALSE(t.paused());
}

TEST_F(Translator, KeysTextWheelResizeAndQuit) {
  feed(key(SDLK_BACKSPACE));
  feed(key(SDLK_a, true, KMOD_LSHIFT));
  feed(key(SDLK_F1, false));
  feed(key(SDLK_ESCAPE));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The letter takes two bytes in UTF-8, so this also shows that text passes through whole.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "ё");
  feed(text);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = -2;
  // Both wheel fields describe the same turn, one as a float and one in whole steps, and are kept
  // equal as SDL would send them.
  wheel.wheel.y = -2;
  wheel.wheel.mouseX = 50;
  wheel.wheel.mouseY = 60;
  feed(wheel);
  // The drawable size comes from this hook, not from the event: the event says 750 by 1000, and
  // the resize reports 1500 by 2000. That gives two pixels a unit, so the press at (75, 100) lands
  // on (150, 200).
  t.queryPixelSize = [](int& w, int& h) {
    w = 1500;
    h = 2000;
  };
  feed(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 750, 1000));
  feed(mouseButton(true, 75, 100));  // the new ratio applies
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  feed(quit);
  // Closing the window after a quit must not report a second one; the log below holds it once.
  feed(windowEvent(SDL_WINDOWEVENT_CLOSE));

  ASSERT_EQ(rec.keys.size(), 4u);
  EXPECT_EQ(rec.keys[0].key, ui::Key::Backspace);
  EXPECT_EQ(rec.keys[0].name, "backspace");
  EXPECT_EQ(rec.keys[1].key, ui::Key::Other);
  EXPECT_EQ(rec.keys[1].name, "a");
  EXPECT_TRUE(rec.keys[1].shift);
  EXPECT_EQ(rec.keys[2].name, "f1");
  EXPECT_FALSE(rec.keys[2].down);
  EXPECT_EQ(rec.keys[3].key, ui::Key::Escape);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"text ё", "wheel 100,120 -2", "resize 1500x2000", "down 0 mouse 150,200",
                                               "quit"}));
  EXPECT_TRUE(t.quitRequested());
}

// The whole path: SDL events, translation, the interface. A tap with a finger and a click
// with the mouse do the same thing.
struct Forward : ui::InputSink {
  // Held by reference, so the root has to outlive the sink.
  ui::UiRoot& root;
  explicit Forward(ui::UiRoot& r) : root(r) {}
  void onPointer(const ui::PointerEvent& e) override { root.pointer(e); }
  void onAppPause(bool paused) override {
    // Resuming needs no action, since cancelled pointers do not come back.
    if (paused) root.cancelAllPointers();
  }
};

TEST(TranslatorToUi, TouchAndMouseClickTheSameButton) {
  SdlEventTranslator t;
  // One pixel a unit here, so the remaining scale is the interface's own: the 720 by 1280
  // reference shrinks to three quarters. The 200 by 100 button covers 150 by 75 pixels around
  // (270, 480), and the release at (275, 470) is still on it.
  t.setSizes(540, 960, 540, 960);
  ui::UiRoot root;
  root.setWindowSize(540, 960);
  auto& b = root.add<ui::Button>("ok", "OK");
  b.place({0.5f, 0.5f}, {0, 0}, {200, 100});  // reference centre: window (270, 480)
  int clicks = 0;
  b.onClick = [&] { ++clicks; };
  Forward sink(root);
  t.translate(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), sink);
  t.translate(finger(SDL_FINGERUP, 1, 0.5f, 0.5f), sink);
  t.translate(mouseButton(true, 270, 480), sink);
  t.translate(mouseButton(false, 275, 470), sink);
  EXPECT_EQ(clicks, 2);
  // The right button clicks nothing and leaves the left one free.
  t.translate(mouseButton(true, 270, 480, 0, SDL_BUTTON_RIGHT), sink);
  // The right press was not given to the button, so the left press that follows finds it free, and
  // the right release in between does not end the left one's hold.
  EXPECT_FALSE(b.held());
  t.translate(mouseButton(true, 270, 480), sink);
  t.translate(mouseButton(false, 270, 480, 0, SDL_BUTTON_RIGHT), sink);
  EXPECT_TRUE(b.held());
  t.translate(mouseButton(false, 270, 480), sink);
  EXPECT_EQ(clicks, 3);
  // Held when the window loses focus: no click when the finger lifts later.
  t.translate(finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f), sink);
  // Losing focus cancels the finger, so the lift that follows belongs to no press.
  t.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), sink);
  t.translate(finger(SDL_FINGERUP, 2, 0.5f, 0.5f), sink);
  EXPECT_EQ(clicks, 3);
  EXPECT_FALSE(b.held());
}

}  // namespace
}  // namespace rf
