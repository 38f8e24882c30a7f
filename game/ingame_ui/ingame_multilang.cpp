/*
 * Pairs the fixed caption labels with their language keys, then writes the pack's text into the
 * labels that still exist, both those in the table and the extra ones in moreCaptions.
 */
#include "game/ingame_ui/ingame_multilang.h"

#include <string_view>

#include "engine/ui/widgets.h"
#include "game/gameplay/language_pack.h"

namespace rf {

// The pointers lead into this component's own fields, so a returned table must not be used after
// the component is gone.
std::vector<std::pair<const Ref<ui::Label>*, const char*>> IngameMultilang::captionTable() const {
  return {{&lbScore, "score"},
          {&lbBest, "best"},
          {&lbDismount, "dismount"},
          {&lbReady, "ready"},
          {&lbReset, "reset"},
          {&lbClearProp, "clearprop"},
          {&lbPause, "pause"},
          {&lbToMenu, "tomenu"},
          {&lbResume, "resume"},
          {&lbComplete, "dismountcomplete"},
          {&lbcoins, "coinearned"},
          {&lbVehicle, "vehicle"},
          {&lbKit, "kit"},
          {&lbdamage, "damagescore"},
          {&lbair, "airtimescore"},
          {&lbflip, "flipscore"},
          {&lbbone, "bonebreakingscore"},
          {&lbvehicle, "vehiclebreakingscore"},
          {&lbdis, "dismemberscore"},
          {&lbagain, "again"},
          {&lbtolevel, "tolevels"},
          {&lbeject, "eject"},
          {&lbusekit, "usekit"},
          {&lbDoll, "doll"},
          {&lbProps, "prop"},
          {&lbPose, "nextpose"}};
}

void IngameMultilang::ChangeLanguage(const LanguagePack& langpack) {
  for (auto [label, key] : captionTable()) {
    ui::Label* l = label->get();
    if (!l) continue;
    std::string text = langpack.text(key);
    // The pointers are compared, not the keys: a pack text of "Best" becomes "Best:" on lbBest
    // only.
    if (label == &lbScore || label == &lbBest) text += ":";
    l->setText(std::move(text));
  }
  // These texts go in unchanged, so a label listed here under "score" gets no colon.
  for (auto& [label, key] : moreCaptions)
    if (ui::Label* l = label.get()) l->setText(langpack.text(key));
}

}  // namespace rf
