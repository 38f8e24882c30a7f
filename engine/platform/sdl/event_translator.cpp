/*
 * Feeds an input sink from SDL events, one event per translate() call. Positions are scaled with
 * the sizes last given to setSizes(), so those must be set before the first pointer event and
 * follow each resize. The held flags and the finger map remember which presses are open: they
 * decide which releases are passed on and what setPaused() has to cancel. Pausing and quitting are
 * reached from several events but reported once per change.
 */
#include "engine/platform/sdl/event_translator.h"

#include <SDL.h>

#include <cctype>

namespace rf {

using ui::InputSink;
using ui::PointerEvent;
using ui::PointerPhase;
using ui::Vec2;

ui::Key keyFromSdl(int32_t k) {
  switch (k) {
    case SDLK_BACKSPACE: return ui::Key::Backspace;
    case SDLK_DELETE: return ui::Key::Delete;
    case SDLK_LEFT: return ui::Key::Left;
    case SDLK_RIGHT: return ui::Key::Right;
    case SDLK_UP: return ui::Key::Up;
    case SDLK_DOWN: return ui::Key::Down;
    case SDLK_HOME: return ui::Key::Home;
    case SDLK_END: return ui::Key::End;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ui::Key::Enter;
    case SDLK_ESCAPE: return ui::Key::Escape;
    case SDLK_TAB: return ui::Key::Tab;
    case SDLK_SPACE: return ui::Key::Space;
    default: return ui::Key::Other;
  }
}

std::string keyNameFromSdl(int32_t k) {
  std::string n = SDL_GetKeyName(k);
  // tolower() is undefined for negative values, which the bytes of a non-ASCII key name can be
  // where char is signed.
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

void SdlEventTranslator::setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  // Sizes are kept at 1 or more because the window size is a divisor in mouseToPixels() and in the
  // resize code.
  windowW_ = windowWidth > 0 ? windowWidth : 1;
  windowH_ = windowHeight > 0 ? windowHeight : 1;
  pixelW_ = pixelWidth > 0 ? pixelWidth : 1;
  pixelH_ = pixelHeight > 0 ? pixelHeight : 1;
}

Vec2 SdlEventTranslator::mouseToPixels(float x, float y) const {
  // With a window 540 wide and 1080 pixels across, x = 100 becomes 200.
  return {x * static_cast<float>(pixelW_) / static_cast<float>(windowW_),
          y * static_cast<float>(pixelH_) / static_cast<float>(windowH_)};
}

void SdlEventTranslator::setPaused(bool paused, InputSink& sink) {
  // Minimising can bring both a focus loss and a minimise event; the second one stops here, so the
  // sink hears of one pause.
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    // Releases that happen while we are away never reach us.
    if (mouseHeld_) {
      // With the flag cleared, a release that does arrive later is dropped by translate().
      mouseHeld_ = false;
      sink.onPointer(PointerEvent{PointerPhase::Cancel, mouse_, 0, false});
    }
    if (rightHeld_) {
      rightHeld_ = false;
      sink.onPointer(PointerEvent{PointerPhase::Cancel, mouse_, ui::kRightMousePointer, false});
    }
    // The map is emptied before the sink is called, so heldPointers() no longer counts these
    // fingers while their cancels are handled.
    auto held = fingers_;
    fingers_.clear();
    for (auto& [finger, id] : held) sink.onPointer(PointerEvent{PointerPhase::Cancel, {}, id, true});
  }
  sink.onAppPause(paused);
}

void SdlEventTranslator::translate(const SDL_Event& e, InputSink& sink) {
  switch (e.type) {
    case SDL_QUIT:
      // Closing the window can also lead to SDL_QUIT; both cases share quit_, so onQuit() is
      // called once.
      if (!quit_) sink.onQuit();
      quit_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const bool right = e.button.button == SDL_BUTTON_RIGHT;
      if (e.button.button != SDL_BUTTON_LEFT && !right) break;
      mouse_ = mouseToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      bool& held = right ? rightHeld_ : mouseHeld_;
      if (!down && !held) break;  // a release whose press we never saw
      held = down;
      sink.onPointer(PointerEvent{down ? PointerPhase::Down : PointerPhase::Up, mouse_,
                                  right ? ui::kRightMousePointer : 0, false});
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      mouse_ = mouseToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // Pointer 0 moves with no button held too, while the right button's pointer moves only
      // during a press.
      sink.onPointer(PointerEvent{PointerPhase::Move, mouse_, 0, false});
      if (rightHeld_) sink.onPointer(PointerEvent{PointerPhase::Move, mouse_, ui::kRightMousePointer, false});
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      float steps = e.wheel.preciseY;
      // A flipped wheel reports the opposite sign; this turns it back, so the sink sees one
      // direction convention.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      sink.onWheel(mouseToPixels(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)), steps);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // SDL gives finger positions as fractions of the window, so the pixel size alone scales
      // them: 0.5 on 1080 pixels is 540.
      Vec2 p{e.tfinger.x * static_cast<float>(pixelW_), e.tfinger.y * static_cast<float>(pixelH_)};
      int64_t finger = e.tfinger.fingerId;
      auto it = fingers_.find(finger);
      if (e.type == SDL_FINGERDOWN) {
        if (it != fingers_.end()) break;  // already down
        int id = 1;                       // the lowest free pointer id, so ids stay small
        // The map is ordered by finger, not by pointer id, so each hit starts the scan again. With
        // ids 2 and 1 in map order, 1 is found taken, then 2 on the second pass, and the third
        // pass leaves 3.
        for (bool used = true; used;) {
          used = false;
          for (auto& [f, pid] : fingers_)
            if (pid == id) {
              used = true;
              ++id;
              break;
            }
        }
        fingers_[finger] = id;
        sink.onPointer(PointerEvent{PointerPhase::Down, p, id, true});
      } else if (it != fingers_.end()) {
        // Copied first, because erasing the finger makes the iterator invalid.
        int id = it->second;
        if (e.type == SDL_FINGERUP) fingers_.erase(it);
        sink.onPointer(PointerEvent{e.type == SDL_FINGERUP ? PointerPhase::Up : PointerPhase::Move, p, id, true});
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      ui::KeyEvent k;
      k.key = keyFromSdl(e.key.keysym.sym);
      k.name = keyNameFromSdl(e.key.keysym.sym);
      k.down = e.type == SDL_KEYDOWN;
      k.repeat = e.key.repeat != 0;
      k.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      k.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      sink.onKey(k);
      break;
    }
    case SDL_TEXTINPUT: sink.onText(e.text.text); break;
    case SDL_APP_WILLENTERBACKGROUND: setPaused(true, sink); break;
    case SDL_APP_DIDENTERFOREGROUND: setPaused(false, sink); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: setPaused(true, sink); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: setPaused(false, sink); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          int w = e.window.data1, h = e.window.data2;
          // Uses the old sizes, so it must come before setSizes(). Multiplying first keeps the
          // ratio in whole numbers: 600 * 1080 / 540 is 1200.
          int pw = w * pixelW_ / windowW_, ph = h * pixelH_ / windowH_;
          if (queryPixelSize) queryPixelSize(pw, ph);
          setSizes(w, h, pw, ph);
          sink.onResize(pixelW_, pixelH_);
          break;
        }
        case SDL_WINDOWEVENT_CLOSE:
          if (!quit_) sink.onQuit();
          quit_ = true;
          break;
        default: break;
      }
      break;
    default: break;
  }
}

}  // namespace rf
