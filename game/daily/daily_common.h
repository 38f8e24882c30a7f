#pragma once
// Small helpers every daily panel uses: showing a widget through a weak handle, setting a
// label or button caption, a rewarded video that pays only when watched to the end, and
// the analytics line.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/math.h"

namespace rf {

class Engine;
class GameFlowData;
namespace ui {
class Button;
class Label;
class Widget;
}  // namespace ui

namespace daily {

void show(const Ref<ui::Widget>& w, bool on);
bool shown(const Ref<ui::Widget>& w);
void setText(const Ref<ui::Label>& l, const std::string& text);
void setCaption(const Ref<ui::Button>& b, const std::string& text);
/// Caption, face colour and whether it can be pressed.
void setButton(const Ref<ui::Button>& b, const std::string& text, Color face, bool enabled);

/// Runs `onCompleted` after a video watched to the end; a refused, failed or closed video
/// pays nothing. Answers whether a video was shown.
bool rewardedVideo(Engine& engine, std::function<void()> onCompleted);
void logEvent(Engine& engine, const std::string& name);
/// The language text of `key` ("" without a catalogue).
std::string text(Engine& engine, const std::string& key);

/// A language text with "{0}" filled in; a text whose braces do not make a format is shown
/// as it is (logged) rather than failing.
std::string formatText(const std::string& pattern, int value);

/// Every language key the daily panels show.
const std::vector<std::string>& dailyTextKeys();

/// "mm:ss" of whole seconds (negative shows 00:00).
std::string minutesSeconds(int seconds);

/// Button faces of the panels: ready, waiting, done.
Color faceReady();
Color faceWaiting();

}  // namespace daily
}  // namespace rf
