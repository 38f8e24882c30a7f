/*
 * The model holds the open map in memory: its objects, its doll, the selection and the next free
 * object number. Loading fills it from the store; creating, duplicating, deleting and placing the
 * doll write to the store at once, while moving, turning and scaling change memory only until the
 * map is saved. Every object and the doll reduce to a turned rectangle, and that one shape serves
 * picking, overlap tests, bounds and the saved corner points. Number 0 stands for the doll
 * throughout, and a map with any overlap is saved as not playable.
 */
#include "game/editor/editor_model.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/log.h"
#include "game/editor_data/editor_kinds.h"
#include "game/editor_data/game_data_editor_mode.h"

namespace rf {

namespace {

constexpr float kPi = 3.14159265358979f;
/// The smallest box a thumbnail frames, in world units.
constexpr float kMinimumFrame = 10;

// Turns about the z axis and keeps z: (1, 0) by 90 degrees becomes (0, 1).
Vec3 turn(Vec3 v, float degrees) {
  const float a = degrees * kPi / 180.0f;
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

float dot2(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y; }

}  // namespace

std::vector<Vec3> Outline::corners() const {
  std::vector<Vec3> out;
  for (Vec3 c : {Vec3{-halfWidth, -halfHeight, 0}, Vec3{halfWidth, -halfHeight, 0}, Vec3{halfWidth, halfHeight, 0},
                 Vec3{-halfWidth, halfHeight, 0}})
    out.push_back(centre + turn(c, degrees));
  return out;
}

bool Outline::contains(Vec3 p) const {
  // Turning the point back by the outline's angle allows a plain comparison with the half sizes. A
  // point on the edge counts as inside.
  const Vec3 local = turn(p - centre, -degrees);
  return std::fabs(local.x) <= halfWidth && std::fabs(local.y) <= halfHeight;
}

// Separating axis test: two rectangles are apart exactly when their projections on some side
// direction leave a gap. Opposite sides are parallel, so two axes for each rectangle are enough.
// Two unturned boxes 10 wide, centred at x 0 and 10, meet at 5 and do not overlap.
bool outlinesOverlap(const Outline& a, const Outline& b) {
  const std::vector<Vec3> ca = a.corners(), cb = b.corners();
  for (const Outline* o : {&a, &b}) {
    for (float extra : {0.0f, 90.0f}) {
      const Vec3 axis = turn({1, 0, 0}, o->degrees + extra);
      float amin = INFINITY, amax = -INFINITY, bmin = INFINITY, bmax = -INFINITY;
      for (Vec3 c : ca) amin = std::min(amin, dot2(c, axis)), amax = std::max(amax, dot2(c, axis));
      for (Vec3 c : cb) bmin = std::min(bmin, dot2(c, axis)), bmax = std::max(bmax, dot2(c, axis));
      // Touching edges are no overlap: objects may be set side by side.
      if (amax <= bmin + 1e-4f || bmax <= amin + 1e-4f) return false;
    }
  }
  return true;
}

ThumbnailFrame frameThumbnail(float xmin, float xmax, float ymin, float ymax, int width, int height) {
  float w = xmax - xmin, h = ymax - ymin;
  // Written as a negated >= so that NaN also lands here, along with the minus infinity that
  // inverted infinite bounds give; such a range is centred on 0. A range of 0 to 4 becomes -3 to
  // 7, keeping its middle at 2.
  if (!(w >= kMinimumFrame)) {
    const float mid = std::isfinite(w) ? (xmin + xmax) / 2 : 0;
    xmin = mid - kMinimumFrame / 2;
    w = kMinimumFrame;
  }
  if (!(h >= kMinimumFrame)) {
    const float mid = std::isfinite(h) ? (ymin + ymax) / 2 : 0;
    ymin = mid - kMinimumFrame / 2;
    h = kMinimumFrame;
  }
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1;
  ThumbnailFrame f;
  f.centre = {xmin + w / 2, ymin + h / 2, -10};
  // The size is half the visible height. A 40 by 10 area in a 200 by 100 picture is wider than the
  // aspect of 2, so the width decides: 40 / 2 / 2 = 10, which shows 20 high and 40 wide.
  f.orthographicSize = w / h <= aspect ? h / 2 : w / aspect / 2;
  return f;
}

// --- opening --------------------------------------------------------------------------------

void EditorModel::apply(const ObjectMapInfo& r, EditorObject& o) const {
  o.position = {r.posObject.x, r.posObject.y, 0};
  switch (r.objectmap) {
    case ObjectMap::NONE_SCALE_ROTATE: break;
    case ObjectMap::ONLY_SCALE:
      o.scale = r.scaleObject;
      // A saw direction other than 1 or -1 is ignored and the object's default stays, whereas the
      // next field turns everything but 1 into -1.
      if (r.sawRotate == 1 || r.sawRotate == -1) o.sawRotateHs = r.sawRotate;
      o.quatRotateHs = r.quatRotate == 1 ? 1 : -1;
      break;
    case ObjectMap::ONLY_ROTATE: o.rotation = r.rotObject.z; break;
    case ObjectMap::BOTH_SCALE_ROTATE:
      o.rotation = r.rotObject.z;
      o.scale = r.scaleObject;
      break;
    default:
      log::error("editor: object {} has no transform rule {}; only its place is restored", r.idObject,
                 static_cast<int>(r.objectmap));
      break;
  }
}

// Replaces the whole state, selection included, and makes this map the store's current one. A map
// without a header still opens, with the first doll at the origin.
void EditorModel::LoadLevelCurrent(int32_t idLevel, const std::string& name, int64_t score) {
  open_ = true;
  idActiveObject_ = 0;
  dollSelected_ = false;
  idLevelCurrent_ = idLevel;
  bestScore_ = score;
  nameLevelCurrent_ = name;
  store_.id_level_current = idLevel;
  doll_ = EditorObject{};
  if (std::optional<LevelEditor> h = store_.findHeader(idLevel, /*includeDeleted=*/true)) {
    dollKind_ = h->doll;
    doll_.position = h->posDoll;
    cameraPosition_ = h->posCamera;
    log::info("editor: doll of map {} at ({}, {})", idLevel, h->posDoll.x, h->posDoll.y);
  } else {
    dollKind_ = ObjectDoll::Doll0;
    doll_.position = {};
    cameraPosition_ = {};
  }
  objects_.clear();
  const std::vector<ObjectMapInfo> records = store_.GetLevelEditorMap(idLevel);
  // Counts the records as read, before usableObjects picks those that become objects. New numbers
  // come from the store and not from this count.
  numberObjectInMap_ = static_cast<int32_t>(records.size());
  idNextObject_ = store_.nextObjectId(idLevel);
  for (const ObjectMapInfo& r : usableObjects(records)) {
    log::info("editor: kind {}", r.idClassified);
    EditorObject o;
    o.idObjectInMap = r.idObject;
    o.idObject = r.idClassified;
    apply(r, o);
    objects_.push_back(o);
  }
}

// The pointer goes into the objects_ vector, so adding or deleting an object may leave it
// dangling.
const EditorObject* EditorModel::find(int32_t id) const {
  for (const EditorObject& o : objects_)
    if (o.idObjectInMap == id) return &o;
  return nullptr;
}

EditorObject* EditorModel::findMutable(int32_t id) { return const_cast<EditorObject*>(find(id)); }

// --- selection ------------------------------------------------------------------------------

const EditorObject* EditorModel::selected() const {
  // Null also when the selected number no longer has an object, as after a delete.
  return dollSelected_ || idActiveObject_ == 0 ? nullptr : find(idActiveObject_);
}

EditorObject* EditorModel::selectedMutable() { return const_cast<EditorObject*>(selected()); }

// Takes the result of pick directly, 0 for the doll. The number is not checked here; selected()
// copes with an unknown one.
void EditorModel::select(int32_t id) {
  if (id == 0) return selectDoll();
  idActiveObject_ = id;
  dollSelected_ = false;
}

void EditorModel::selectDoll() {
  idActiveObject_ = 0;
  dollSelected_ = true;
}

// Leaves nothing selected, unlike selectDoll, which also clears the number but sets the doll flag.
void EditorModel::DisableMask() {
  idActiveObject_ = 0;
  dollSelected_ = false;
}

bool EditorModel::rotateButtonShown() const {
  const EditorObject* s = selected();
  return s && kindSpins(s->idObject);
}

// --- building -------------------------------------------------------------------------------

bool EditorModel::numberFree() const {
  // The largest number may be taken already: the next one is past every record only below it.
  if (idNextObject_ < INT32_MAX) return true;
  log::error("editor: map {} has no free object number left", idLevelCurrent_);
  return false;
}

bool EditorModel::CreatItem(int32_t kind, Vec3 centre) {
  if (!open_) return false;
  if (!findEditorKind(kind)) {
    log::error("editor: there is no object kind {}", kind);
    return false;
  }
  if (!numberFree()) return false;
  EditorObject o;
  o.idObjectInMap = idNextObject_;
  o.idObject = kind;
  o.position = {centre.x, centre.y, 0};
  objects_.push_back(o);
  // The object is already in the map, so a failed write returns false yet leaves it there and
  // selected; SaveDataMap will try it again.
  const bool stored = store_.WriteLevelMapEditor(recordOf(o), idLevelCurrent_);
  select(o.idObjectInMap);
  // numberFree has ruled out INT32_MAX, so this cannot overflow.
  ++idNextObject_;
  return stored;
}

bool EditorModel::DuplicateItem() {
  const EditorObject* source = selected();
  // With nothing or the doll selected there is nothing to copy, and that is not a failure.
  if (!source) return true;
  if (!numberFree()) return false;
  // Copied by value, and `source` is last read before push_back, which may move the vector's
  // elements. Scale, rotation and directions carry over; a source at (10, 20) gives a copy at (15,
  // 25).
  EditorObject copy = *source;
  copy.idObjectInMap = idNextObject_;
  copy.position = source->position + Vec3{5, 5, 0};
  objects_.push_back(copy);
  const bool stored = store_.WriteLevelMapEditor(recordOf(copy), idLevelCurrent_);
  select(copy.idObjectInMap);
  ++idNextObject_;
  return stored;
}

bool EditorModel::DeleteItem() {
  const EditorObject* s = selected();
  if (!s) return true;
  // The number is taken out first because the erase below invalidates `s`.
  const int32_t id = s->idObjectInMap;
  // The tombstone is stored under the object's own number. The object leaves memory even if this
  // write fails, so a later SaveDataMap does not write it back.
  const bool stored = store_.WriteLevelMapEditor(ObjectMapInfo::tombstone(id), idLevelCurrent_);
  std::erase_if(objects_, [id](const EditorObject& o) { return o.idObjectInMap == id; });
  // The number stays selected, so a second press finds nothing to delete.
  return stored;
}

bool EditorModel::AddDoll(int32_t doll, Vec3 centre) {
  if (!open_) return false;
  if (doll < 0 || doll >= kEditorDollCount) {
    log::error("editor: there is no doll {}", doll);
    return false;
  }
  dollKind_ = static_cast<ObjectDoll>(doll);
  doll_ = EditorObject{};
  doll_.position = {centre.x, centre.y, 0};
  LevelEditor h;
  h.id = idLevelCurrent_;
  h.isDelete = false;
  h.name = nameLevelCurrent_;
  h.doll = dollKind_;
  h.bestScore = bestScore_;
  // Must follow the placing of the doll above, because the overlap test reads doll_.
  h.canPlay = !GetFlagCollider();
  h.posDoll = doll_.position;
  h.posCamera = kDefaultPosCamera;
  return store_.WriteLevelEditor(h);
}

// Reverses the stored direction of a saw or spinner and leaves its angle alone; other kinds are
// unchanged. The new direction reaches the store with the next save.
void EditorModel::RotateItem() {
  EditorObject* s = selectedMutable();
  if (!s) return;
  log::info("editor: rotate {}", s->idObjectInMap);
  if (s->idObject == kKindSaw) {
    s->sawRotateHs = -s->sawRotateHs;
  } else if (s->idObject == kKindSpinner) {
    s->quatRotateHs = -s->quatRotateHs;
  }
}

// --- manipulation ---------------------------------------------------------------------------

void EditorModel::moveSelectedTo(Vec3 p) {
  if (dollSelected_) {
    doll_.position = {p.x, p.y, 0};
  } else if (EditorObject* s = selectedMutable()) {
    s->position = {p.x, p.y, 0};
  }
}

void EditorModel::rotateSelected(float degrees) {
  // fmod keeps the sign, so 350 + 20 gives 10 and -350 - 20 gives -10; the angle stays between
  // -360 and 360. The doll is never turned, as it is no selected object.
  if (EditorObject* s = selectedMutable()) s->rotation = std::fmod(s->rotation + degrees, 360.0f);
}

void EditorModel::scaleSelected(bool outward) {
  EditorObject* s = selectedMutable();
  if (!s) return;
  const EditorKind* kind = findEditorKind(s->idObject);
  if (!kind) return;
  // Ground stretches along one axis only, with no upper limit. Inward steps stop while still above
  // 1: 1.05 goes to 1.01 and stays there, since 0.97 would be too small.
  if (kind->isGround) {
    float& axis = kind->isScaleX ? s->scale.x : s->scale.y;
    if (outward) {
      axis += 0.04f;
    } else if (axis - 0.04f > 1) {
      axis -= 0.04f;
    }
    return;
  }
  // Other kinds grow on both axes by the same step, each clamped by itself to the kind's limits.
  if (outward) {
    s->scale.x = std::min(s->scale.x + 0.02f, kind->maxScale);
    s->scale.y = std::min(s->scale.y + 0.02f, kind->maxScale);
  } else {
    s->scale.x = std::max(s->scale.x - 0.02f, kind->minScale);
    s->scale.y = std::max(s->scale.y - 0.02f, kind->minScale);
  }
}

std::optional<int32_t> EditorModel::pick(Vec3 point) const {
  std::vector<const EditorObject*> under;
  // Collected newest first, which the tie rule at the end relies on.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
    if (outlineOf(*it).contains(point)) under.push_back(&*it);
  const bool onDoll = open_ && outlineOf(doll_).contains(point);
  // Nothing under the point but the doll gives 0; nothing at all gives none, so callers must tell
  // the two apart.
  if (under.empty()) return onDoll ? std::optional<int32_t>(0) : std::nullopt;
  if (onDoll) {
    // Pressed on the doll with objects under it: the player can grab what lies under the
    // doll. The selected one stays the one taken (the doll too, once chosen where it
    // stands alone); otherwise an object, by the rule below.
    if (dollSelected_) return 0;
    for (const EditorObject* o : under)
      if (o == selected()) return o->idObjectInMap;
  }
  // Of the objects under the point, the one whose centre is nearest: a small object lying
  // on a large one is found wherever it is pressed. On a tie the newest (drawn on top).
  const EditorObject* best = nullptr;
  float bestDistance = INFINITY;
  for (const EditorObject* o : under) {
    const float d = std::hypot(o->position.x - point.x, o->position.y - point.y);
    // Strictly less, so the earlier entry, the newer object, wins a tie. Pressing at (0, 0) on a
    // floor centred at (40, 0) and a box centred at (2, 0) takes the box, 2 against 40.
    if (d < bestDistance) {
      best = o;
      bestDistance = d;
    }
  }
  return best->idObjectInMap;
}

// --- overlaps -------------------------------------------------------------------------------

Outline EditorModel::outlineOf(const EditorObject& o) const {
  Outline out;
  out.centre = {o.position.x, o.position.y, 0};
  out.degrees = o.rotation;
  // The doll has a fixed size and ignores scale.
  if (o.isDoll()) {
    out.halfWidth = kDollWidth / 2;
    out.halfHeight = kDollHeight / 2;
    return out;
  }
  const EditorKind* kind = findEditorKind(o.idObject);
  // An unknown kind counts as a 1 by 1 square.
  const Vec3 size = kind ? kind->size : Vec3{1, 1, 0};
  // The absolute value keeps the half size positive for a mirrored, negative scale.
  out.halfWidth = std::fabs(size.x * o.scale.x) / 2;
  out.halfHeight = std::fabs(size.y * o.scale.y) / 2;
  return out;
}

// `o` must be the model's own object or doll_, because it is told apart by address; a copy would
// be reported as overlapping its original.
std::vector<int32_t> EditorModel::overlapsOf(const EditorObject& o) const {
  std::vector<int32_t> out;
  const Outline mine = outlineOf(o);
  // Identity is the object itself: two copies of one kind are still two objects.
  for (const EditorObject& other : objects_)
    if (&other != &o && outlinesOverlap(mine, outlineOf(other))) out.push_back(other.idObjectInMap);
  if (open_ && &o != &doll_ && outlinesOverlap(mine, outlineOf(doll_))) out.push_back(0);
  return out;
}

bool EditorModel::GetFlagCollider() const {
  if (open_ && overlaps(doll_)) return true;
  // Each object is tested against all the others, so the cost grows with the square of their
  // number.
  return std::any_of(objects_.begin(), objects_.end(), [this](const EditorObject& o) { return overlaps(o); });
}

// --- saving ---------------------------------------------------------------------------------

void EditorModel::BoundLevel() {
  // The bounds only widen from the values the members hold at the call, and the doll is not
  // counted. Turned corners are used: a 10 by 2 box at 90 degrees spans 2 by 10.
  for (const EditorObject& o : objects_) {
    for (Vec3 c : outlineOf(o).corners()) {
      boundXMin = std::min(boundXMin, c.x);
      boundXMax = std::max(boundXMax, c.x);
      boundYmin = std::min(boundYmin, c.y);
      boundYMax = std::max(boundYMax, c.y);
    }
  }
  log::info("editor: bounds x {} .. {}, y {} .. {}", boundXMin, boundXMax, boundYmin, boundYMax);
}

bool EditorModel::SaveDataMap() {
  bool all = true;
  // The write stands before `&& all`, so one failure does not skip the objects after it.
  for (const EditorObject& o : objects_) all = store_.WriteLevelMapEditor(recordOf(o), idLevelCurrent_) && all;
  return all;
}

bool EditorModel::SaveDataLevel() {
  std::optional<LevelEditor> h = store_.findHeader(store_.id_level_current, /*includeDeleted=*/false);
  // Without a live header nothing is written, and that counts as success.
  if (!h) return true;
  // The header is read and changed, not built anew as in AddDoll, so its name, doll and best score
  // survive.
  h->canPlay = !GetFlagCollider();
  h->posDoll = doll_.position;
  h->posCamera = {doll_.position.x, doll_.position.y, -10};
  return store_.WriteLevelEditor(*h);
}

ObjectMapInfo EditorModel::recordOf(const EditorObject& o) const {
  ObjectMapInfo r;
  r.idObject = o.idObjectInMap;
  r.idClassified = o.idObject;
  r.isExist = true;
  const EditorKind* kind = findEditorKind(o.idObject);
  // An unknown kind is stored with the rule under which loading restores only the place.
  r.objectmap = kind ? kind->objectMap : ObjectMap::NONE_SCALE_ROTATE;
  r.posObject = o.position;
  r.rotObject = {0, 0, o.rotation};
  r.scaleObject = o.scale;
  const Outline outline = outlineOf(o);
  const float hw = outline.halfWidth, hh = outline.halfHeight;
  // The corners are relative to the centre, scaled but not turned, as the angle is stored apart.
  // Points 5 and 6 lie 1.5 beyond the right and left edges: a 4 by 2 object has its first corner
  // at (-2, -1) and point 5 at (3.5, 0).
  r.posChild1 = {-hw, -hh, 0};
  r.posChild2 = {hw, -hh, 0};
  r.posChild3 = {hw, hh, 0};
  r.posChild4 = {-hw, hh, 0};
  r.posChild5 = {hw + 1.5f, 0, 0};
  r.posChild6 = {-hw - 1.5f, 0, 0};
  r.sawRotate = o.sawRotateHs;
  r.quatRotate = o.quatRotateHs;
  return r;
}

}  // namespace rf
