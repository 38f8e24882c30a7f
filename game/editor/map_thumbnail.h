#pragma once
// A custom map's thumbnail as a widget: the map's own PNG drawn as a grid of cells, or a
// drawing of objects' outlines (an example map's built-in look, or the map's own objects
// when its PNG is missing).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/widget.h"
#include "game/editor/example_maps.h"

namespace rf {

struct DecodedImage;
class GameDataEditorMode;

class MapThumbnail : public ui::Widget {
 public:
  /// What the thumbnail shows.
  enum class Source { None, Image, Example, Objects };

  explicit MapThumbnail(std::string name) : ui::Widget(std::move(name)) {}

  void setImage(const DecodedImage& img);
  void setExample(const ExampleMap& m);
  /// Outlines of the given objects around the doll's start.
  void setObjects(Vec3 doll, std::vector<ExampleObject> objects);

  /// The map's PNG, else the built-in look of the example of that name (the name is only
  /// looked up in the fixed list of examples, never made into a path).
  void load(const GameDataEditorMode& store, int32_t id, std::string_view name);
  /// As load, and when neither exists, the outlines of the map's stored objects.
  void loadOrDraw(const GameDataEditorMode& store, int32_t id, std::string_view name);

  Source source() const { return source_; }

 protected:
  void paint(ui::Painter& p, float alpha) const override;

 private:
  std::vector<Color> cells_;
  Vec3 doll_;
  std::vector<ExampleObject> objects_;
  Source source_ = Source::None;
};

}  // namespace rf
