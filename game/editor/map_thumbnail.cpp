/*
 * Turns a custom map into a small picture and paints it. The setters fill one of two stores, a
 * grid of sampled colours or a list of objects with a doll position, and record which kind of
 * source was used. Loading tries the stored image first, then the example of that name, and can
 * finally fall back to the map's own records. Painting looks at the grid first, so setting objects
 * has to empty it or the old picture would stay on screen.
 */
#include "game/editor/map_thumbnail.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/image_decode.h"
#include "engine/ui/painter.h"
#include "game/editor_data/editor_kinds.h"
#include "game/editor_data/game_data_editor_mode.h"

namespace rf {

namespace {

/// Cells a side of a drawn thumbnail.
constexpr int kThumbCells = 25;

}  // namespace

void MapThumbnail::setImage(const DecodedImage& img) {
  cells_.assign(kThumbCells * kThumbCells, Color{});
  for (int cy = 0; cy < kThumbCells; ++cy)
    for (int cx = 0; cx < kThumbCells; ++cx) {
      // Samples the pixel at the middle of each cell: with a width of 100, cell 0 reads x = 2 and
      // cell 24 reads x = 98. A cell whose pixel lies past the end of the buffer keeps the default
      // colour.
      const int x = std::min(img.width - 1, (cx * 2 + 1) * img.width / (kThumbCells * 2));
      const int y = std::min(img.height - 1, (cy * 2 + 1) * img.height / (kThumbCells * 2));
      const size_t i = (static_cast<size_t>(y) * img.width + x) * 4;
      if (i + 3 >= img.rgba.size()) continue;
      cells_[cy * kThumbCells + cx] = {img.rgba[i] / 255.f, img.rgba[i + 1] / 255.f, img.rgba[i + 2] / 255.f, 1};
    }
  objects_.clear();
  source_ = Source::Image;
}

void MapThumbnail::setExample(const ExampleMap& m) {
  setObjects(m.doll, m.objects);
  // Has to follow setObjects, which marks the source as Objects.
  source_ = Source::Example;
}

void MapThumbnail::setObjects(Vec3 doll, std::vector<ExampleObject> objects) {
  cells_.clear();
  doll_ = doll;
  objects_ = std::move(objects);
  source_ = Source::Objects;
}

void MapThumbnail::load(const GameDataEditorMode& store, int32_t id, std::string_view name) {
  const std::vector<uint8_t> bytes = store.readThumbnail(id);
  if (!bytes.empty()) {
    std::optional<DecodedImage> img =
        decodeImage(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 1024);
    if (img) {
      setImage(*img);
      return;
    }
    // Bytes that do not decode are not the end: control falls through to the example lookup below.
    log::error("editor: the thumbnail of map {} is no image; it is not shown", id);
  }
  log::info("Load Sprite");
  if (const ExampleMap* ex = findExampleMap(name)) setExample(*ex);
}

void MapThumbnail::loadOrDraw(const GameDataEditorMode& store, int32_t id, std::string_view name) {
  load(store, id, name);
  // load leaves the source untouched when it finds neither image nor example, so None here means
  // nothing has been set yet.
  if (source_ != Source::None) return;
  std::vector<ExampleObject> objects;
  for (const ObjectMapInfo& r : store.GetLevelEditorMap(id)) {
    if (!r.isExist) continue;
    objects.push_back({r.idClassified, r.posObject, r.rotObject.z, r.scaleObject});
  }
  Vec3 doll = kDefaultPosDoll;
  // Deleted headers count too, so a deleted map is still drawn around its own doll start.
  if (std::optional<LevelEditor> h = store.findHeader(id, true)) doll = h->posDoll;
  setObjects(doll, std::move(objects));
}

void MapThumbnail::paint(ui::Painter& p, float alpha) const {
  const ui::Vec2 s = computedSize();
  p.fillRoundedRect({0, 0, s.x, s.y}, 12, {0.86f, 0.92f, 0.96f, alpha});
  if (!cells_.empty()) {
    const float w = s.x / kThumbCells, h = s.y / kThumbCells;
    for (int cy = 0; cy < kThumbCells; ++cy) {
      // Runs of one colour are drawn as one rectangle.
      int start = 0;
      // Runs one step past the last column so that the row's final run is drawn too; the bounds
      // test comes first and keeps that step from reading a cell. The extra half unit in the size
      // overlaps neighbours and hides seams.
      for (int cx = 1; cx <= kThumbCells; ++cx) {
        const Color a = cells_[cy * kThumbCells + start];
        if (cx < kThumbCells && cells_[cy * kThumbCells + cx] == a) continue;
        p.fillRoundedRect({start * w, cy * h, (cx - start) * w + 0.5f, h + 0.5f}, 0, {a.r, a.g, a.b, alpha});
        start = cx;
      }
    }
  } else if (source_ == Source::Example || source_ == Source::Objects) {
    // World box of the map, then every object as its outline's bounding box.
    float x0 = doll_.x, x1 = x0, y0 = doll_.y, y1 = y0;
    for (const ExampleObject& o : objects_) {
      const EditorKind* k = findEditorKind(o.kind);
      if (!k) continue;
      x0 = std::min(x0, o.position.x - k->size.x * o.scale.x / 2);
      x1 = std::max(x1, o.position.x + k->size.x * o.scale.x / 2);
      y0 = std::min(y0, o.position.y - k->size.y * o.scale.y / 2);
      y1 = std::max(y1, o.position.y + k->size.y * o.scale.y / 2);
    }
    // The floor of 1 avoids dividing by zero for a map with only a doll, and the factor 1.1 leaves
    // a margin. A map 20 wide and 10 high gets span 22, so its right edge lands at about 95% of
    // the width.
    const float span = std::max({x1 - x0, y1 - y0, 1.0f}) * 1.1f;
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    auto toLocal = [&](float x, float y) {
      // World y points up and widget y down, hence cy - y.
      return ui::Vec2{(x - cx) / span * s.x + s.x / 2, (cy - y) / span * s.y + s.y / 2};
    };
    for (const ExampleObject& o : objects_) {
      const EditorKind* k = findEditorKind(o.kind);
      if (!k) continue;
      const ui::Vec2 a = toLocal(o.position.x - k->size.x * o.scale.x / 2, o.position.y + k->size.y * o.scale.y / 2);
      const ui::Vec2 b = toLocal(o.position.x + k->size.x * o.scale.x / 2, o.position.y - k->size.y * o.scale.y / 2);
      p.fillRoundedRect({a.x, a.y, std::max(2.0f, b.x - a.x), std::max(2.0f, b.y - a.y)}, 2,
                        {k->color.r, k->color.g, k->color.b, alpha});
    }
    const ui::Vec2 d = toLocal(doll_.x, doll_.y);
    p.fillRoundedRect({d.x - 4, d.y - 8, 8, 16}, 3, {0.95f, 0.95f, 0.95f, alpha});
  }
  p.strokeRoundedRect({0, 0, s.x, s.y}, 12, 3, {0.11f, 0.1f, 0.13f, alpha});
}

}  // namespace rf
