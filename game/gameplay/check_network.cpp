/*
 * Answers whether there is a network and keeps the shown state of two no-internet panels. The
 * source of the answer is chosen once, at construction: a forced mode or a probe. Pause events
 * from a scene lead to a new check, and a panel whose state changes raises one shared event.
 */
#include "game/gameplay/check_network.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/network_reachability.h"

namespace rf {

// Any setting other than the two exact words, including a different letter case, falls through to
// Platform without a log line.
NetworkOverride chooseNetworkMode(NetworkOverride commandLine, std::string_view setting) {
  if (commandLine != NetworkOverride::Platform) {
    log::info("network: {} (command line)", commandLine == NetworkOverride::Online ? "online" : "offline");
    return commandLine;
  }
  if (setting == "online" || setting == "offline") {
    log::info("network: {} (settings)", setting);
    return setting == "online" ? NetworkOverride::Online : NetworkOverride::Offline;
  }
  return NetworkOverride::Platform;
}

// An empty probe is replaced here, so IsConnected can call it without a test.
CheckNetwork::CheckNetwork(Engine& /*engine*/, NetworkOverride mode, Probe probe)
    : mode_(mode), probe_(probe ? std::move(probe) : Probe(platformNetworkReachable)) {}

CheckNetwork* CheckNetwork::instance(Engine& engine) { return engine.get<CheckNetwork>(); }

bool CheckNetwork::IsConnected() {
  bool connected = true;
  switch (mode_) {
    case NetworkOverride::Offline: connected = false; break;
    case NetworkOverride::Online: connected = true; break;
    case NetworkOverride::Platform: connected = probe_(); break;
  }
  log::info("{}", connected ? "connected!!" : "Error connection!");
  return connected;
}

void CheckNetwork::ActiveInternetUI(bool active) {
  // Listeners hear real changes only; repeating the current state raises nothing.
  if (panelUI_ == active) return;
  panelUI_ = active;
  OnPanelsChange.raise();
}

void CheckNetwork::ActiveInternetMenu(bool active) {
  if (panelMenu_ == active) return;
  panelMenu_ = active;
  OnPanelsChange.raise();
}

// Shows one panel by the connection and hides the other; a scene matching neither name leaves both
// as they are.
void CheckNetwork::applicationPaused(const std::string& sceneName) {
  // The editor's scene name contains "gameplay" too, so the menu is asked first and the
  // editor by its full name.
  if (sceneName.find("menu") != std::string::npos) {
    ActiveInternetMenu(!IsConnected());
    ActiveInternetUI(false);
  } else if (sceneName.find("gameplayeditormode") != std::string::npos) {
    ActiveInternetUI(!IsConnected());
    ActiveInternetMenu(false);
  }
}

// Pause and resume are handled alike, so the connection is checked on both.
void CheckNetworkPause::onApplicationPause(bool /*paused*/) {
  if (CheckNetwork* net = CheckNetwork::instance(engine())) net->applicationPaused(scene().name());
}

}  // namespace rf
