#pragma once
// Content templates: JSON files loaded once into template objects that are never run,
// then cloned into the scene by Scene::instantiate.
//
// Template JSON: {"name": "...", "tag": "...", "layer": 3, "active": true,
//                 "position": [x, y, z], "rotation": degrees, "scale": [x, y, z],
//                 "components": [{"type": "RigidBody", "mass": 2, ...}, ...],
//                 "children": [ <object>, ... ]}
// Every member is optional but "name". Unknown members and fields are errors that
// name the file and the JSON pointer.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace rf {

class Engine;
class GameObject;
class Scene;

struct TemplateResult {
  GameObject* root = nullptr;  // nullptr on failure
  std::string error;           // "file: /pointer: message" on failure
  explicit operator bool() const { return root != nullptr; }
};

class TemplateLibrary {
 public:
  /// Templates that nest arrays and objects deeper than this are refused.
  static constexpr size_t kMaxNesting = 64;

  explicit TemplateLibrary(Engine& engine);
  ~TemplateLibrary();

  /// Loads one template file; its root is registered under its "name". With `document`,
  /// the parsed file is handed back there too (for callers that read more of it).
  TemplateResult loadFile(const std::filesystem::path& file, nlohmann::json* document = nullptr);
  /// Whether every library in the process keeps the files it parsed and hands them to the
  /// others that load the same file unchanged (same size and write time): a process that
  /// sets many games up one after another, on one thread or several, then reads and
  /// parses the content once. Off by default, so a single game holds no second copy.
  static void shareParsedFiles(bool on);
  /// Loads a template from parsed JSON; `source` names it in errors.
  TemplateResult load(const nlohmann::json& j, const std::string& source);
  /// A loaded template by name, or nullptr.
  GameObject* find(std::string_view name) const;
  const std::vector<GameObject*>& all() const { return roots_; }
  /// The storage scene that owns the template objects.
  Scene& storage() { return *storage_; }

 private:
  Engine& engine_;
  std::unique_ptr<Scene> storage_;
  std::vector<GameObject*> roots_;
};

}  // namespace rf
