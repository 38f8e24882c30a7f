#pragma once
// What one game subsystem adds to an engine at start-up. Each subsystem exports one
// registration function taking a GameSetup: it registers its component types at once,
// and leaves the clip names its templates carry and the templates it loads itself, both
// of which wait for the content, to start-up.
//
//   GameSetup setup(engine);
//   registerDoll(setup);
//   ... load the content ...
//   setup.loadTemplates(contentDir);

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rf {

class ComponentRegistry;
class Engine;
class GameObject;

class GameSetup {
 public:
  /// Adds to `names` the clips the behaviours under the template `root` play.
  using ClipNames = std::function<void(const GameObject& root, std::vector<std::string>& names)>;
  /// Loads templates after the content; `contentDir` is empty for the source tree's content.
  using TemplateLoader = std::function<void(Engine& engine, const std::filesystem::path& contentDir)>;

  explicit GameSetup(Engine& engine) : engine_(engine) {}

  Engine& engine() const { return engine_; }
  ComponentRegistry& components() const;

  void addClipNames(ClipNames names) { clipNames_.push_back(std::move(names)); }
  void addTemplateLoader(TemplateLoader loader) { loaders_.push_back(std::move(loader)); }

  /// Runs the template loaders in the order the subsystems added them.
  void loadTemplates(const std::filesystem::path& contentDir) const;
  /// Every subsystem's clip names under `root`, appended to `names` in registration order.
  void clipNames(const GameObject& root, std::vector<std::string>& names) const;

 private:
  Engine& engine_;
  std::vector<ClipNames> clipNames_;
  std::vector<TemplateLoader> loaders_;
};

/// Ground, DontGoThroughThings, IsVisibleByCam, InstantiateObject and HudLabel.
void registerGameBase(GameSetup& setup);

}  // namespace rf
