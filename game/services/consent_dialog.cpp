/*
 * Puts the consent question on screen and passes the player's choice to the consent flow. The
 * dialog keeps no state of its own beyond the sheet: a button calls answer(), which ends the
 * flow's waiting, and the next update() hides the sheet.
 */
#include "game/services/consent_dialog.h"

#include "engine/ui/button.h"
#include "engine/ui/widgets.h"
#include "game/services/consent.h"

namespace rf {

namespace {

/// The pack's text, or the English caption when there is no pack or no entry.
std::string caption(std::string found, const char* english) { return found.empty() ? english : found; }

}  // namespace

ConsentDialog::ConsentDialog(ConsentFlow& flow, ui::Widget& root, const TextLookup& lookup) : flow_(flow) {
  // An empty lookup gives empty text, which caption() then replaces with the English. `lookup` is
  // held by reference, which is enough because it is called only within this constructor; the
  // captions are therefore fixed once built.
  auto text = [&lookup](const char* key) { return lookup ? lookup(key) : std::string(); };
  auto& sheet = root.add<ui::Panel>("consentDialog");
  sheet.setAnchors({0, 0}, {1, 1});
  sheet.setSize({0, 0});
  sheet.cornerRadius = 0;
  sheet.setColor({0.05f, 0.06f, 0.09f, 0.8f});
  sheet.setZOrder(kZOrder);
  sheet.setVisible(false);
  sheet_ = &sheet;

  auto& card = sheet.add<ui::Panel>("consentCard");
  card.place({0.5f, 0.5f}, {0, 0}, {600, 560});
  card.setColor({1, 0.97f, 0.9f, 1});
  card.outlineWidth = 4;

  auto& title = card.add<ui::Label>("consentTitle", caption(text("consent_title"), "Your privacy"), 44);
  title.place({0.5f, 0}, {0, 40}, {540, 70});
  title.style.bold = true;
  title.style.shrinkToFit = true;
  title.setColor({0.1f, 0.11f, 0.14f, 1});

  auto& body = card.add<ui::Label>(
      "consentText",
      caption(text("consent_text"),
              "May we use data about how you play to measure and personalise ads? You can change your answer any "
              "time in the privacy options."),
      28);
  body.place({0.5f, 0.5f}, {0, -20}, {540, 220});
  body.style.wrap = true;
  // Translations may run longer than the English, so the text shrinks to stay inside its box.
  body.style.shrinkToFit = true;
  body.setColor({0.2f, 0.21f, 0.25f, 1});

  auto& accept = card.add<ui::Button>("consentAccept", caption(text("consent_accept"), "Accept"));
  // The two buttons sit 280 apart and are 240 wide, which leaves 40 between them.
  accept.place({0.5f, 1}, {-140, -40}, {240, 100});
  accept.setColor({0.36f, 0.75f, 0.35f, 1});
  // Both callbacks keep `this`, so the dialog must not move or die while its buttons can be
  // pressed.
  accept.onClick = [this] { flow_.answer(true); };

  auto& decline = card.add<ui::Button>("consentDecline", caption(text("consent_decline"), "Decline"));
  decline.place({0.5f, 1}, {140, -40}, {240, 100});
  decline.setColor({0.6f, 0.62f, 0.68f, 1});
  decline.onClick = [this] { flow_.answer(false); };
}

bool ConsentDialog::shown() const { return sheet_->visible(); }

void ConsentDialog::update() { sheet_->setVisible(flow_.waitingForAnswer()); }

}  // namespace rf
