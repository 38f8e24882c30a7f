#pragma once
// A single-line text field: a press gives it the focus, typed text goes in at the caret up
// to the length limit, Enter submits and Escape leaves.

#include <functional>
#include <string>

#include "engine/ui/widgets.h"

namespace rf::ui {

class TextInput : public Widget {
 public:
  explicit TextInput(std::string name = {}, size_t maxLength = 0);

  const std::string& text() const { return text_; }
  /// Cut to the length limit; the caret goes to the end. Does not run onChanged.
  void setText(std::string text);
  /// Code points; 0 for no limit. Lowering it cuts the text.
  size_t maxLength() const { return maxLength_; }
  void setMaxLength(size_t n);
  /// Caret position in code points.
  size_t caret() const { return caret_; }
  bool focused() const;
  void focus();
  void blur();

  std::function<void(const std::string&)> onChanged;
  std::function<void(const std::string&)> onSubmit;

  std::string placeholder;
  TextStyle style;
  Color textColor{0.10f, 0.11f, 0.14f, 1};
  Color placeholderColor{0.55f, 0.57f, 0.62f, 1};
  float cornerRadius = 16;
  float outlineWidth = 3;
  Color outlineColor = kOutlineColor;
  Color focusOutlineColor{0.25f, 0.55f, 0.95f, 1};
  float padding = 16;

 protected:
  bool onPointerDown(const PointerInfo& info) override;
  bool focusable() const override { return true; }
  void onFocusChanged(bool focused) override;
  bool onKey(const KeyEvent& e) override;
  bool onText(std::string_view utf8) override;
  void update(const FrameTime& t) override;
  void paint(Painter& p, float alpha) const override;

 private:
  void changed();

  std::u32string chars_;
  std::string text_;
  size_t maxLength_;
  size_t caret_ = 0;
  float blink_ = 0;
};

}  // namespace rf::ui
