#pragma once
// The menu's fixed captions in the selected language. The panels of the daily systems and
// the achievements bring their labels with them; a label that is absent is skipped.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace rf {

class LanguagePack;
namespace ui {
class Label;
}

struct MenuMultilang {
  Ref<ui::Label> lbtap, lbtitledaily, lbtitleachie, lbearnedachie, lbtitleselectmap, lbchar, lbveh, lbkit, lbprop;
  /// The buttons' and panels' captions beyond the fixed set, each with its key.
  std::vector<std::pair<Ref<ui::Label>, std::string>> moreCaptions;

  void ChangeLanguage(const LanguagePack& langpack);
  /// The fixed captions with their keys, in the order they are set.
  std::vector<std::pair<const Ref<ui::Label>*, const char*>> captionTable() const;
};

}  // namespace rf
