#pragma once
// The two maps that ship with the editor, written into the store once per installation,
// and their built-in thumbnails (drawn from the same objects; looked up by name in this
// fixed list only).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace rf {

class GameDataEditorMode;

struct ExampleObject {
  int32_t kind = 0;
  Vec3 position;
  float rotation = 0;
  Vec3 scale{1, 1, 1};
};

struct ExampleMap {
  std::string_view name;
  Vec3 doll;
  std::vector<ExampleObject> objects;
};

std::span<const ExampleMap> exampleMaps();
/// The example of that name, or nullptr: a map the player named so is still no example
/// unless it has no thumbnail of its own.
const ExampleMap* findExampleMap(std::string_view name);

/// Writes the examples unless "Example Map" is 1; the flag is set once both are stored.
/// Answers how many maps were written.
int LoadExampleMap(GameDataEditorMode& store);

}  // namespace rf
