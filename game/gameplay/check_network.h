#pragma once
// The connectivity check that outlives every scene, and the two no-internet panels it
// asks the screens to show: the menu's and the map editor's. The screens bind their panel
// widgets to panelMenuShown() / panelUIShown() and hear OnPanelsChange.
//
//   auto& net = engine.emplace<CheckNetwork>(engine);
//   if (!net.IsConnected()) net.ActiveInternetMenu(true);

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace rf {

class Engine;

/// Where the answer comes from: the operating system, or forced for tests and players
/// without a network.
enum class NetworkOverride { Platform, Offline, Online };

/// The command-line switch (`commandLine` other than Platform) wins; without one the
/// settings' "connectivity" ("online", "offline", empty) decides; without either the
/// operating system answers. Logs which of them decided.
NetworkOverride chooseNetworkMode(NetworkOverride commandLine, std::string_view setting);

class CheckNetwork {
 public:
  using Probe = std::function<bool()>;

  /// `probe` null: the operating system's answer (platformNetworkReachable).
  explicit CheckNetwork(Engine& engine, NetworkOverride mode = NetworkOverride::Platform, Probe probe = {});

  static CheckNetwork* instance(Engine& engine);

  /// Asks again every time; logs "connected!!" or "Error connection!".
  bool IsConnected();
  void InternetCheck() { IsConnected(); }

  void ActiveInternetUI(bool active);
  void ActiveInternetMenu(bool active);
  void HiddenPanelUI() { ActiveInternetUI(false); }
  void HiddenPanelMenu() { ActiveInternetMenu(false); }
  bool panelUIShown() const { return panelUI_; }
  bool panelMenuShown() const { return panelMenu_; }
  Event<> OnPanelsChange;

  /// The application went to the background or came back while `sceneName` was active:
  /// the menu and the editor show their panel exactly when there is no connection.
  void applicationPaused(const std::string& sceneName);

  NetworkOverride mode() const { return mode_; }

 private:
  NetworkOverride mode_;
  Probe probe_;
  bool panelUI_ = false, panelMenu_ = false;
};

/// Hands the application's pause and resume to the scene-surviving check, with the name
/// of the scene it happened in. One goes into every scene.
class CheckNetworkPause : public Behaviour {
 public:
  void onApplicationPause(bool paused) override;
};

}  // namespace rf
