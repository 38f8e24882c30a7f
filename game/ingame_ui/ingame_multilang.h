#pragma once
// Puts the translated captions on the in-game labels when the scene starts.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace rf {

class LanguagePack;
namespace ui {
class Label;
}

class IngameMultilang : public Behaviour {
 public:
  /// Every caption from the pack; the score and best captions end in ":".
  void ChangeLanguage(const LanguagePack& langpack);

  Ref<ui::Label> lbScore, lbBest, lbDismount, lbReady, lbReset, lbClearProp, lbPause, lbToMenu, lbResume, lbComplete,
      lbcoins, lbVehicle, lbKit, lbdamage, lbair, lbflip, lbbone, lbvehicle, lbdis, lbagain, lbtolevel, lbeject,
      lbusekit, lbDoll, lbProps, lbPose;

  /// Captions of the panels beyond the fixed set above, each with its key.
  std::vector<std::pair<Ref<ui::Label>, std::string>> moreCaptions;

  /// The fixed captions with their keys, in table order (for the language tests).
  std::vector<std::pair<const Ref<ui::Label>*, const char*>> captionTable() const;
};

}  // namespace rf
