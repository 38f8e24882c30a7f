#include "game/menu/menu_multilang.h"

#include "engine/ui/widgets.h"
#include "game/gameplay/language_pack.h"

namespace rf {

std::vector<std::pair<const Ref<ui::Label>*, const char*>> MenuMultilang::captionTable() const {
  // lbkit takes the props' caption and lbprop the kits': the shop's tabs carry their
  // labels the other way round, so each tab reads its own name.
  return {{&lbtap, "taptostart"},
          {&lbtitledaily, "dailyloginreward"},
          {&lbtitleachie, "achievements"},
          {&lbearnedachie, "achievementsearned"},
          {&lbtitleselectmap, "selectlevel"},
          {&lbchar, "doll"},
          {&lbveh, "vehicle"},
          {&lbkit, "prop"},
          {&lbprop, "kit"}};
}

void MenuMultilang::ChangeLanguage(const LanguagePack& langpack) {
  for (const auto& [label, key] : captionTable())
    if (ui::Label* l = label->get()) l->setText(langpack.text(key));
  for (const auto& [label, key] : moreCaptions)
    if (ui::Label* l = label.get()) l->setText(langpack.text(key));
}

}  // namespace rf
