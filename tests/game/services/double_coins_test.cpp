// The results screen's double-coins offer played through the local overlay network, the
// way the window plays it: the overlay counts down and its close button ends it early.

#include <gtest/gtest.h>

#include "engine/platform/settings.h"
#include "engine/services/ad_mediation_manager.h"
#include "engine/services/local_ad_network.h"
#include "engine/ui/button.h"
#include "engine/ui/widgets.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/language_pack.h"
#include "game/player/player_persistent_data.h"
#include "game/services/ad_overlay.h"
#include "game/services/consent.h"
#include "game/services/consent_dialog.h"
#include "game/services/service_startup.h"
#include "tests/game/ingame_ui/hud_fixture.h"

namespace rf {
namespace {

class DoubleCoinsByOverlay : public testing::HudTest {
 protected:
  // The settings name no provider, so the last argument, "local", picks the network. The short
  // times keep the tests brief: a video loads in 0.2 s and has to be watched for 2 s.
  DoubleCoinsByOverlay() {
    Settings settings;
    settings.parse(R"({"ads": {"loadDelaySeconds": 0.2, "watchSeconds": 2}})");
    started = startAdServices(engine(), player(), settings, game.ads(), &game.services(), "local");
    started.manager->start();  // consent is not asked in this fixture
    overlay = std::make_unique<AdOverlay>(*started.network, ui.root());
  }
  // The overlay is updated after the frame so that its widgets show the state the network reached
  // in that frame.
  void frameWithOverlay() {
    frame();
    overlay->update();
  }
  // The overlay is built on the network found in started, so it is declared after it and destroyed
  // before it.
  StartedAds started;
  std::unique_ptr<AdOverlay> overlay;
};

TEST_F(DoubleCoinsByOverlay, ClosingTheOverlayEarlyPaysNothingAndWatchingItPays) {
  endWith(3000);  // a first best: 105 coins
  ASSERT_TRUE(runUntil([this] { return buttonsUp(); }, 5));
  ASSERT_TRUE(shown("x2Group"));
  // Read once the run's own coins are in, so that any later difference comes from the offer.
  const int paid = player().Coin();

  ASSERT_TRUE(tap("x2Button"));
  frameWithOverlay();
  ASSERT_TRUE(shown("adOverlay"));
  EXPECT_EQ(text("adOverlayTitle"), "Rewarded video");
  // rfind with position 0 tests only how the caption begins, whatever text follows the seconds.
  EXPECT_EQ(text("adOverlayCountdown").rfind("Reward in 2 s", 0), 0u) << text("adOverlayCountdown");
  // 70 frames at 60 per second are about 1.17 s. Some 0.83 s of the 2 s remain, which the
  // countdown rounds up to 1.
  for (int f = 0; f < 70; ++f) frameWithOverlay();
  EXPECT_EQ(text("adOverlayCountdown").rfind("Reward in 1 s", 0), 0u) << text("adOverlayCountdown");
  ASSERT_TRUE(tap("adClose"));
  for (int f = 0; f < 5; ++f) frameWithOverlay();
  EXPECT_FALSE(shown("adOverlay"));
  EXPECT_EQ(player().Coin(), paid) << "closed early, yet paid";
  // An offer that paid nothing stays open and can be tapped again.
  EXPECT_TRUE(shown("x2Group"));

  // The next video is loaded again after its delay; this one is watched to the end.
  for (int f = 0; f < 30; ++f) frameWithOverlay();
  // The multiplier is drawn at random. Drawing it from a copy tells which value the tap will get
  // without advancing the engine's own generator, so nothing that draws numbers may come between
  // this and the tap.
  Random copy = engine().random();
  const int m = player().ZOR_RateRewardCoin(copy);
  ASSERT_TRUE(tap("x2Button"));
  // Two seconds of frames plus ten to spare; the loop stops as soon as the coins arrive. Until
  // then the overlay has to stay visible.
  for (int f = 0; f < 60 * 2 + 10 && player().Coin() == paid; ++f) {
    frameWithOverlay();
    if (player().Coin() == paid) {
      EXPECT_TRUE(shown("adOverlay")) << "frame " << f;
    }
  }
  // The offer adds the run's 105 coins m times on top of what was paid: with m = 2 that would be
  // 210 more.
  EXPECT_EQ(player().Coin(), paid + 105 * m);
  frameWithOverlay();
  EXPECT_FALSE(shown("adOverlay"));
  EXPECT_FALSE(shown("x2Group"));
}

}  // namespace
}  // namespace rf

namespace rf {
namespace {

class ConsentDialogOnTheHud : public testing::HudTest {};

TEST_F(ConsentDialogOnTheHud, TheDialogShowsWhileTheFlowWaitsAndStoresTheTappedAnswer) {
  ConsentFlow flow(player(), nlohmann::json::parse(R"({"required": true})"));
  ConsentDialog dialog(flow, ui.root());
  // given starts as true so that the false expected below can only come from the callback.
  bool finished = false, given = true;
  flow.onFinished = [&](bool g) {
    finished = true;
    given = g;
  };
  // The dialog finds out about the flow's state in its own update, so each change of the flow
  // needs one before the widgets are checked.
  dialog.update();
  EXPECT_FALSE(shown("consentDialog")) << "shown before the flow asked";
  flow.CallGDPR();
  dialog.update();
  ASSERT_TRUE(shown("consentDialog"));
  ASSERT_TRUE(tap("consentDecline"));
  dialog.update();
  EXPECT_FALSE(shown("consentDialog"));
  EXPECT_EQ(player().get(keys::ConsentAnswer), 0);
  // The answer is stored at the tap, but onFinished waits for the flow's next update, even one of
  // zero seconds.
  flow.update(0);
  EXPECT_TRUE(finished);
  EXPECT_FALSE(given);

  // The privacy options bring it back; the stored answer changes only when answered.
  flow.showPrivacyOptions();
  dialog.update();
  ASSERT_TRUE(shown("consentDialog"));
  ASSERT_TRUE(tap("consentAccept"));
  EXPECT_EQ(player().get(keys::ConsentAnswer), 1);
}

TEST_F(ConsentDialogOnTheHud, CaptionsComeFromThePlayersPackAndStayEnglishWithoutOne) {
  ConsentFlow flow(player(), nlohmann::json::parse(R"({"required": true})"));
  struct Case {
    SystemLanguage language;
    const char* title;
    const char* accept;
    const char* decline;
  };
  const Case cases[] = {
      {SystemLanguage::English, "Your privacy", "Accept", "Decline"},
      {SystemLanguage::German, "Deine Privatsphäre", "Zustimmen", "Ablehnen"},
      {SystemLanguage::Spanish, "Tu privacidad", "Aceptar", "Rechazar"},
      {SystemLanguage::Italian, "La tua privacy", "Accetta", "Rifiuta"},
      {SystemLanguage::Russian, "Ваша конфиденциальность", "Принять", "Отклонить"},
      {SystemLanguage::Chinese, "你的隐私", "接受", "拒绝"},
  };
  const std::string english = game.catalogue().packFor(SystemLanguage::English).text("consent_text");
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    const LanguagePack& pack = game.catalogue().packFor(c.language);
    // Each dialog creates widgets with the same names, so each gets a panel of its own; a search
    // from a shared root could find those of another dialog.
    ui::Widget& root = ui.root().add<ui::Panel>("consentRoot" + std::to_string(k++));
    ConsentDialog dialog(flow, root, [&pack](const std::string& key) { return pack.text(key); });
    // The cast gives null when a widget is missing or of another type, which the ASSERT below
    // catches before anything is read through it.
    auto* title = dynamic_cast<ui::Label*>(root.find("consentTitle"));
    auto* body = dynamic_cast<ui::Label*>(root.find("consentText"));
    auto* accept = dynamic_cast<ui::Button*>(root.find("consentAccept"));
    auto* decline = dynamic_cast<ui::Button*>(root.find("consentDecline"));
    ASSERT_TRUE(title && body && accept && decline);
    EXPECT_EQ(title->text(), c.title);
    EXPECT_EQ(accept->label().text(), c.accept);
    EXPECT_EQ(decline->label().text(), c.decline);
    EXPECT_EQ(body->text(), pack.text("consent_text"));
    // The comparison with the pack's own text would also pass if the pack held the English text,
    // so the two must differ as well.
    if (c.language != SystemLanguage::English) {
      EXPECT_NE(body->text(), english) << "translated";
    }
  }
  // A pack missing the keys (or no lookup at all) leaves readable English, not blank buttons.
  for (const ConsentDialog::TextLookup& lookup :
       {ConsentDialog::TextLookup{}, ConsentDialog::TextLookup([](const std::string&) { return std::string(); })}) {
    ui::Widget& root = ui.root().add<ui::Panel>("consentRootBare" + std::to_string(k++));
    // Two kinds of missing text are tried: an empty std::function, which would throw if it were
    // called, and a lookup that answers with an empty string.
    ConsentDialog dialog(flow, root, lookup);
    EXPECT_EQ(dynamic_cast<ui::Label*>(root.find("consentTitle"))->text(), "Your privacy");
    EXPECT_EQ(dynamic_cast<ui::Label*>(root.find("consentText"))->text(), english);
    EXPECT_EQ(dynamic_cast<ui::Button*>(root.find("consentDecline"))->label().text(), "Decline");
  }
}

}  // namespace
}  // namespace rf
