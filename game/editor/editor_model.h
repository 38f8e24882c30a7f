#pragma once
// The map being edited, without a scene: the doll and the placed objects with their
// places, angles, scales and spin directions, the selection, the overlaps and the running
// bounds, and every write to the map's files. The editor scene draws it and feeds it the
// touches; tests drive it directly.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/editor_data/map_records.h"

namespace rf {

class GameDataEditorMode;
struct EditorKind;

/// An outline in the x-y plane: a rectangle turned about its centre.
struct Outline {
  Vec3 centre;
  float halfWidth = 0, halfHeight = 0;
  float degrees = 0;
  /// Corners counter-clockwise from the lower left.
  std::vector<Vec3> corners() const;
  bool contains(Vec3 p) const;
};
/// Whether two outlines share any area (separating axes).
bool outlinesOverlap(const Outline& a, const Outline& b);

struct EditorObject {
  /// Number in the map (1, 2, 3 ...); 0 for the doll.
  int32_t idObjectInMap = 0;
  /// Kind number; -1 for the doll.
  int32_t idObject = -1;
  Vec3 position;
  float rotation = 0;
  Vec3 scale{1, 1, 1};
  int32_t sawRotateHs = 1;
  int32_t quatRotateHs = 1;
  bool isDoll() const { return idObject < 0; }
};

/// The framing of a thumbnail: camera centre and orthographic size.
struct ThumbnailFrame {
  Vec3 centre;
  float orthographicSize = 0;
};
/// Frames the bounds in a width x height image; a flat or empty box gets a minimum frame.
ThumbnailFrame frameThumbnail(float xmin, float xmax, float ymin, float ymax, int width, int height);

class EditorModel {
 public:
  /// The doll's outline at scale 1.
  static constexpr float kDollWidth = 1.6f, kDollHeight = 3.6f;
  /// Turning speed of the rotate handle, degrees per second.
  static constexpr float kRotateSpeed = 70;

  explicit EditorModel(GameDataEditorMode& store) : store_(store) {}

  // Opening and reading.
  /// Opens map idLevel: its header's doll and places (doll 0 at the origin without one)
  /// and the usable records of its object file.
  void LoadLevelCurrent(int32_t idLevel, const std::string& name, int64_t score);
  bool open() const { return open_; }
  int32_t idLevelCurrent() const { return idLevelCurrent_; }
  int64_t bestScore() const { return bestScore_; }
  const std::string& nameLevelCurrent() const { return nameLevelCurrent_; }
  void SetNameMap(const std::string& name) { nameLevelCurrent_ = name; }
  int32_t number_object_in_map() const { return numberObjectInMap_; }
  int32_t id_next_object() const { return idNextObject_; }
  const EditorObject& doll() const { return doll_; }
  ObjectDoll dollKind() const { return dollKind_; }
  const std::vector<EditorObject>& objects() const { return objects_; }
  Vec3 cameraPosition() const { return cameraPosition_; }
  const EditorObject* find(int32_t idObjectInMap) const;

  // Selection. id_active_object is 0 for the doll or nothing.
  int32_t id_active_object() const { return idActiveObject_; }
  bool dollSelected() const { return dollSelected_; }
  /// The selected object (not the doll), or nullptr.
  const EditorObject* selected() const;
  void select(int32_t idObjectInMap);
  void selectDoll();
  void DisableMask();
  /// Whether the rotate (spin direction) button is shown: a spinning kind is selected.
  bool rotateButtonShown() const;
  /// Whether duplicate and delete are shown: an object is selected.
  bool objectButtonsShown() const { return selected() != nullptr; }

  // Building: each writes the object's record at once; false when it was not stored (the
  // change stays on screen and the next save writes it again).
  bool CreatItem(int32_t kind, Vec3 centre);
  bool DuplicateItem();
  bool DeleteItem();
  /// A new doll at the centre marker; the header is written at once.
  bool AddDoll(int32_t doll, Vec3 centre);
  /// Turns the spin direction of a selected saw or spinner round.
  void RotateItem();

  // Touch manipulation of the selected object or the doll.
  void moveSelectedTo(Vec3 position);
  void rotateSelected(float degrees);
  /// One frame of a scale handle drag: outward grows, inward shrinks, by the kind's rules.
  void scaleSelected(bool outward);
  /// What a press at a world point takes: the doll (number 0) where it stands alone, the
  /// selected one where it lies under the doll with other objects, else of the objects under
  /// the point the one whose centre is nearest; nothing on empty space.
  std::optional<int32_t> pick(Vec3 point) const;

  // Overlaps, by identity.
  Outline outlineOf(const EditorObject& o) const;
  /// The numbers of the objects (0 = the doll) this one overlaps.
  std::vector<int32_t> overlapsOf(const EditorObject& o) const;
  bool overlaps(const EditorObject& o) const { return !overlapsOf(o).empty(); }
  /// True when anything overlaps anything: such a map cannot be played.
  bool GetFlagCollider() const;

  // Saving.
  /// Grows the running bounds by every object's corners (they start at 0 and never shrink).
  void BoundLevel();
  bool SaveDataMap();
  bool SaveDataLevel();
  float boundXMin = 0, boundXMax = 0, boundYmin = 0, boundYMax = 0;

  /// The stored record of an object as it stands now.
  ObjectMapInfo recordOf(const EditorObject& o) const;

 private:
  EditorObject* findMutable(int32_t idObjectInMap);
  bool numberFree() const;
  EditorObject* selectedMutable();
  void apply(const ObjectMapInfo& r, EditorObject& o) const;

  GameDataEditorMode& store_;
  bool open_ = false;
  int32_t idLevelCurrent_ = 0;
  int64_t bestScore_ = 0;
  std::string nameLevelCurrent_;
  int32_t numberObjectInMap_ = 0;
  int32_t idNextObject_ = 1;
  int32_t idActiveObject_ = 0;
  bool dollSelected_ = false;
  ObjectDoll dollKind_ = ObjectDoll::Doll0;
  EditorObject doll_;
  Vec3 cameraPosition_;
  std::vector<EditorObject> objects_;
};

}  // namespace rf
