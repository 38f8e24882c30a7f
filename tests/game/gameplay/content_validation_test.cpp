// Every shipped template file (levels, dolls, vehicles, kits, props, effects) is checked on
// its own: it loads with the components the game registers, every clip and template it
// names exists, its numbers are finite and inside the range the game can use, and a level's
// mission, rewards, price and bounds make sense. The checker itself is tried on small
// broken files first, so a silent checker cannot pass the shipped content.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/synth/clip_synth.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/template_library.h"
#include "game/base/game_types.h"
#include "game/gameplay/content_loader.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/player/unlock_mission.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/shipped_content.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// The closed range a numeric member may take, wherever it appears in a template.
struct Range {
  double lo, hi;
};

// Wide enough for every sensible design, narrow enough to catch a slipped digit or sign.
const std::map<std::string, Range> kRanges = {
    {"position", {-2000, 2000}}, {"rotation", {-360, 360}},  {"size", {0.001, 1000}},
    {"radius", {0.01, 50}},      {"height", {0.01, 50}},     {"mass", {0.01, 10000}},
    {"friction", {0, 2}},        {"bounciness", {0, 1}},     {"drag", {0, 10}},
    {"angularDrag", {0, 10}},    {"outlineWidth", {0, 1}},   {"volume", {0, 1}},
    {"price", {0, 1000000}},     {"levelID", {0, 40}},       {"requireTime", {1, 1000}},
    {"amount", {0, 1000000}},    {"arrowCount", {1, 50}},    {"delayShoot", {0.01, 5}},
    {"rotateSpeed", {1, 5000}},  {"torqueHit", {0, 10000}},  {"windForce", {0, 500}},
    {"punchForce", {0, 10000}},  {"blowForce", {0, 10000}},  {"blowRadius", {0.1, 50}},
    {"triggerForce", {0, 1000}}, {"shakeDuration", {0, 5}},  {"numSpawn", {1, 10}},
    {"time", {0.01, 30}},        {"delay", {0, 30}},         {"force", {0, 100000}},
    {"duration", {0, 60}},       {"startLifetime", {0, 30}}, {"startSize", {0, 50}},
    {"rateOverTime", {0, 1000}}, {"burstCount", {0, 1000}},  {"maxParticles", {1, 10000}},
    {"spreadAngle", {0, 360}},   {"layer", {0, 31}},         {"sortingOrder", {-1000, 1000}},
    {"breakForce", {1, 1e7}},    {"breakTorque", {1, 1e7}},  {"speed", {0, 1000}},
    {"xBound", {-2000, 2000}},   {"yBound", {-2000, 2000}},  {"id", {-1, 1000}},
};

/// Members whose text names a sound clip.
bool namesAClip(const std::string& key) {
  return key == "clip" || key.ends_with("Clip") || key == "vehicleEngine" || key == "vehicleRev";
}

/// Members whose text names another template, spawned by the component at run time.
const std::set<std::string> kTemplateMembers = {"arrow", "explodingBlade", "meteor", "captainShield", "tearSpray"};

/// What a template may name: the game's clips and templates.
struct Known {
  std::function<bool(const std::string&)> clip, templ;
};

/// Problems of one template's JSON, each with its JSON path.
class Checker {
 public:
  explicit Checker(const Known& known) : known_(known) {}

  std::vector<std::string> check(const json& j) {
    out_.clear();
    walk(j, "", "");
    return out_;
  }

 private:
  void number(const json& v, const std::string& key, const std::string& at) {
    const double x = v.get<double>();
    // The game reads its tuning into floats: a double beyond their range turns infinite.
    if (!std::isfinite(x) || std::fabs(x) > std::numeric_limits<float>::max()) {
      out_.push_back(at + ": " + v.dump() + " is no finite float");
      return;
    }
    auto r = kRanges.find(key);
    if (r != kRanges.end() && (x < r->second.lo || x > r->second.hi))
      out_.push_back(at + ": " + key + " " + v.dump() + " is outside " + json(r->second.lo).dump() + " to " +
                     json(r->second.hi).dump());
  }

  void walk(const json& j, const std::string& key, const std::string& at) {
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const std::string here = at + "/" + k;
        if (it->is_string() && !it->get<std::string>().empty()) {
          const std::string s = it->get<std::string>();
          if (namesAClip(k) && !known_.clip(s)) out_.push_back(here + ": no clip named \"" + s + "\"");
          if (kTemplateMembers.count(k) && !known_.templ(s)) out_.push_back(here + ": no template named \"" + s + "\"");
        }
        walk(*it, k, here);
      }
    } else if (j.is_array()) {
      for (size_t i = 0; i < j.size(); ++i) walk(j[i], key, at + "/" + std::to_string(i));
    } else if (j.is_number()) {
      number(j, key, at);
    }
  }

  const Known& known_;
  std::vector<std::string> out_;
};

/// The Level component of a level file, or nullptr.
const json* levelComponent(const json& j) {
  if (!j.contains("components")) return nullptr;
  for (const auto& c : j["components"])
    if (c.value("type", "") == "Level") return &c;
  return nullptr;
}

/// The position of the child named `name` (direct children of the root), when it has one.
std::optional<std::pair<double, double>> childPosition(const json& j, const std::string& name) {
  for (const auto& c : j.value("children", json::array()))
    if (c.value("name", "") == name) {
      auto p = c.value("position", json::array({0, 0}));
      return std::make_pair(p[0].get<double>(), p[1].get<double>());
    }
  return std::nullopt;
}

/// Problems of a level's own numbers: mission, rewards that name catalogue items, price,
/// and spawns inside the level's bounds.
std::vector<std::string> levelProblems(const json& j, const GameFlowData& data) {
  std::vector<std::string> out;
  const json* l = levelComponent(j);
  if (!l) return {"/components: no Level component"};
  const json& m = l->value("specialUnlock", json::object());
  const int type = m.value("missionType", 0);
  if (type < static_cast<int>(MissionType::Score) || type > static_cast<int>(MissionType::DoFlip))
    out.push_back("/specialUnlock/missionType: " + std::to_string(type) + " is not a mission");
  const bool scoreMission =
      type == static_cast<int>(MissionType::Score) || type == static_cast<int>(MissionType::ScoreWithVehicle);
  if (scoreMission && m.value("amount", 0) <= 0)
    out.push_back("/specialUnlock/amount: a score mission needs a threshold");
  auto reward = [&](const char* typeKey, const char* idKey, bool optional) {
    const int t = m.value(typeKey, static_cast<int>(SHOP_TYPE::NONE));
    const int id = m.value(idKey, 0);
    const std::string at = std::string("/specialUnlock/") + idKey;
    switch (static_cast<SHOP_TYPE>(t)) {
      case SHOP_TYPE::NONE:
        if (!optional) out.push_back(at + ": the first reward is missing");
        break;
      case SHOP_TYPE::COIN:
        if (id <= 0) out.push_back(at + ": a coin reward of " + std::to_string(id));
        break;
      case SHOP_TYPE::LEVEL:
        if (!data.findLevel(id)) out.push_back(at + ": no level " + std::to_string(id));
        break;
      case SHOP_TYPE::DOLL:
      case SHOP_TYPE::VEHICLE:
      case SHOP_TYPE::KIT:
      case SHOP_TYPE::PROP:
        if (!data.findItem(static_cast<SHOP_TYPE>(t), id)) out.push_back(at + ": no item " + std::to_string(id));
        break;
      default: out.push_back(std::string("/specialUnlock/") + typeKey + ": " + std::to_string(t) + " is no category");
    }
  };
  reward("unlockTypeFirst", "unlockSIDFirst", false);
  reward("unlockTypeSecond", "unlockSIDSecond", true);

  const auto xb = l->value("xBound", json::array({0, 0}));
  const auto yb = l->value("yBound", json::array({0, 0}));
  if (!(xb[0].get<double>() < xb[1].get<double>()) || !(yb[0].get<double>() < yb[1].get<double>()))
    out.push_back("/xBound: the bounds are empty");
  for (const char* spawnKey : {"noVehicleSpawn", "vehicleSpawn"}) {
    auto p = childPosition(j, l->value(spawnKey, ""));
    if (!p) continue;  // the loader reports a missing spawn
    if (p->first < xb[0].get<double>() || p->first > xb[1].get<double>() || p->second < yb[0].get<double>() ||
        p->second > yb[1].get<double>())
      out.push_back(std::string("/") + spawnKey + ": the spawn lies outside the level's bounds");
  }
  return out;
}

/// How far past a level's bounds its backdrop must reach: the follow camera's largest
/// size, the most it shows above or below a doll at the course's edge.
constexpr double kBackdropReach = 40;

/// An axis-aligned rectangle, x0 < x1 and y0 < y1.
struct Rect {
  double x0, y0, x1, y1;
  bool contains(double x, double y) const { return x > x0 && x < x1 && y > y0 && y < y1; }
};

/// The backdrop boxes of a level: the opaque, unrotated boxes of its root children drawn
/// behind everything else (sorting order -100 or lower).
std::vector<Rect> backdropBoxes(const json& j) {
  std::vector<Rect> boxes;
  for (const auto& c : j.value("children", json::array())) {
    if (c.value("rotation", 0.0) != 0.0) continue;
    const auto p = c.value("position", json::array({0, 0}));
    for (const auto& s : c.value("components", json::array())) {
      const std::string fill = s.value("fillColor", "");
      const bool opaque = fill.size() == 7 || (fill.size() == 9 && (fill.ends_with("ff") || fill.ends_with("FF")));
      if (s.value("type", "") != "ShapeRenderer" || s.value("shape", "") != "box" ||
          s.value("sortingOrder", 0) > -100 || !opaque || !s.contains("size"))
        continue;
      const auto off = s.value("offset", json::array({0, 0}));
      const double cx = p[0].get<double>() + off[0].get<double>(), cy = p[1].get<double>() + off[1].get<double>();
      const double hw = s["size"][0].get<double>() / 2, hh = s["size"][1].get<double>() / 2;
      boxes.push_back({cx - hw, cy - hh, cx + hw, cy + hh});
    }
  }
  return boxes;
}

/// The parts of a level's bounds, widened by kBackdropReach, that no backdrop box paints:
/// there the clear colour shows through as a band across the screen.
std::vector<std::string> backdropProblems(const json& j) {
  const json* l = levelComponent(j);
  if (!l) return {"/components: no Level component"};
  const auto xb = l->value("xBound", json::array({0, 0}));
  const auto yb = l->value("yBound", json::array({0, 0}));
  const Rect want{xb[0].get<double>() - kBackdropReach, yb[0].get<double>() - kBackdropReach,
                  xb[1].get<double>() + kBackdropReach, yb[1].get<double>() + kBackdropReach};
  const std::vector<Rect> boxes = backdropBoxes(j);
  // The box edges cut the wanted area into cells that are either painted whole or not at all.
  std::vector<double> xs{want.x0, want.x1}, ys{want.y0, want.y1};
  for (const Rect& b : boxes) {
    for (double x : {b.x0, b.x1})
      if (x > want.x0 && x < want.x1) xs.push_back(x);
    for (double y : {b.y0, b.y1})
      if (y > want.y0 && y < want.y1) ys.push_back(y);
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  std::vector<std::string> out;
  auto num = [](double v) {
    std::ostringstream o;
    o << std::round(v * 100) / 100;
    return o.str();
  };
  for (size_t i = 0; i + 1 < xs.size(); ++i)
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
      if (xs[i + 1] - xs[i] < 1e-6 || ys[k + 1] - ys[k] < 1e-6) continue;
      const double x = (xs[i] + xs[i + 1]) / 2, y = (ys[k] + ys[k + 1]) / 2;
      if (std::none_of(boxes.begin(), boxes.end(), [&](const Rect& b) { return b.contains(x, y); }))
        out.push_back("/children: no backdrop box paints x " + num(xs[i]) + " to " + num(xs[i + 1]) + ", y " +
                      num(ys[k]) + " to " + num(ys[k + 1]));
    }
  return out;
}

/// A backdrop box with the colour of its top and bottom edges (the same for a flat box).
struct PaintedBox {
  Rect box;
  std::array<double, 3> top, bottom;
};

/// "#rrggbb" or "#rrggbbaa" as red, green and blue in 0 to 255; black for anything else.
std::array<double, 3> rgb(const std::string& hex) {
  if (hex.size() < 7 || hex[0] != '#') return {0, 0, 0};
  auto ch = [&](size_t i) { return static_cast<double>(std::stoi(hex.substr(i, 2), nullptr, 16)); };
  return {ch(1), ch(3), ch(5)};
}

/// Hard edges in a level's backdrop: places along a vertical line through the view where
/// the painted colour jumps by more than `tolerance` (0 to 255 on some channel) from just
/// above a box edge to just below it. A band that fades from one colour into the next
/// leaves none.
std::vector<std::string> backdropEdges(const json& j, double tolerance = 16) {
  const json* l = levelComponent(j);
  if (!l) return {"/components: no Level component"};
  std::vector<PaintedBox> boxes;
  const std::vector<Rect> rects = backdropBoxes(j);
  size_t next = 0;
  // The same walk as backdropBoxes, to pair each box with its colours in drawing order.
  for (const auto& c : j.value("children", json::array())) {
    if (c.value("rotation", 0.0) != 0.0) continue;
    for (const auto& s : c.value("components", json::array())) {
      const std::string fill = s.value("fillColor", "");
      const bool opaque = fill.size() == 7 || (fill.size() == 9 && (fill.ends_with("ff") || fill.ends_with("FF")));
      if (s.value("type", "") != "ShapeRenderer" || s.value("shape", "") != "box" ||
          s.value("sortingOrder", 0) > -100 || !opaque || !s.contains("size") || next >= rects.size())
        continue;
      boxes.push_back({rects[next++], rgb(fill), rgb(s.value("bottomColor", fill))});
    }
  }
  auto colourAt = [&](double x, double y) -> std::optional<std::array<double, 3>> {
    // Later boxes are drawn over earlier ones.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
      if (!it->box.contains(x, y)) continue;
      const double t = (it->box.y1 - y) / (it->box.y1 - it->box.y0);
      return std::array<double, 3>{it->top[0] + (it->bottom[0] - it->top[0]) * t,
                                   it->top[1] + (it->bottom[1] - it->top[1]) * t,
                                   it->top[2] + (it->bottom[2] - it->top[2]) * t};
    }
    return std::nullopt;
  };
  const auto xb = l->value("xBound", json::array({0, 0}));
  const double x = (xb[0].get<double>() + xb[1].get<double>()) / 2;
  std::vector<std::string> out;
  for (const PaintedBox& b : boxes)
    for (double y : {b.box.y0, b.box.y1}) {
      if (x <= b.box.x0 || x >= b.box.x1) continue;
      auto above = colourAt(x, y + 0.01), below = colourAt(x, y - 0.01);
      if (!above || !below) continue;  // the edge of the painted area: the backdrop check's
      double jump = 0;
      for (int k = 0; k < 3; ++k) jump = std::max(jump, std::fabs((*above)[k] - (*below)[k]));
      if (jump > tolerance) {
        std::ostringstream o;
        o << "/children: the backdrop changes colour by " << std::lround(jump) << " at a hard edge at y "
          << std::round(y * 100) / 100;
        out.push_back(o.str());
      }
    }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

/// The box round what a root child draws (its first shape, turned and offset as drawn).
std::optional<Rect> drawnBox(const json& child) {
  std::optional<json> found;
  for (const auto& s : child.value("components", json::array()))
    if (s.value("type", "") == "ShapeRenderer") {
      found = s;
      break;
    }
  if (!found) return std::nullopt;
  const json* shape = &*found;
  std::vector<std::pair<double, double>> pts;
  const std::string kind = shape->value("shape", "box");
  if (kind == "polygon") {
    for (const auto& p : shape->value("points", json::array())) pts.push_back({p[0].get<double>(), p[1].get<double>()});
  } else if (shape->contains("size")) {
    const double w = (*shape)["size"][0].get<double>() / 2;
    const double h = (kind == "circle" ? w : (*shape)["size"][1].get<double>() / 2);
    pts = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
  }
  if (pts.empty()) return std::nullopt;
  const auto off = shape->value("offset", json::array({0, 0}));
  const auto at = child.value("position", json::array({0, 0}));
  const double a = child.value("rotation", 0.0) * std::acos(-1.0) / 180;
  Rect r{1e18, 1e18, -1e18, -1e18};
  for (auto [x, y] : pts) {
    x += off[0].get<double>();
    y += off[1].get<double>();
    const double wx = at[0].get<double>() + x * std::cos(a) - y * std::sin(a);
    const double wy = at[1].get<double>() + x * std::sin(a) + y * std::cos(a);
    r = {std::min(r.x0, wx), std::min(r.y0, wy), std::max(r.x1, wx), std::max(r.y1, wy)};
  }
  return r;
}

/// Static blocks of a level that hang in the air: solid ground blocks (a box collider on
/// the ground layer, no body) that touch no other block and have no backdrop piece drawn
/// behind them (in front of the sky, behind the course) touching them either.
std::vector<std::string> floatingBlocks(const json& j) {
  constexpr int kGroundLayer = 1, kDecorLayer = 7;
  constexpr double kTouch = 0.05;
  struct Piece {
    std::string name;
    Rect box;
  };
  std::vector<Piece> blocks, behind;
  for (const auto& c : j.value("children", json::array())) {
    const std::optional<Rect> box = drawnBox(c);
    if (!box) continue;
    bool collider = false, body = false;
    int order = 0;
    for (const auto& s : c.value("components", json::array())) {
      const std::string type = s.value("type", "");
      collider = collider || (type == "BoxCollider" && !s.value("isTrigger", false));
      body = body || type == "RigidBody";
      if (type == "ShapeRenderer") order = s.value("sortingOrder", 0);
    }
    const int layer = c.value("layer", 0);
    if (layer == kGroundLayer && collider && !body) blocks.push_back({c.value("name", ""), *box});
    if (layer == kDecorLayer && order > -100 && order < 0) behind.push_back({c.value("name", ""), *box});
  }
  auto touch = [](const Rect& a, const Rect& b) {
    return a.x0 <= b.x1 + kTouch && b.x0 <= a.x1 + kTouch && a.y0 <= b.y1 + kTouch && b.y0 <= a.y1 + kTouch;
  };
  std::vector<std::string> out;
  for (size_t i = 0; i < blocks.size(); ++i) {
    bool held = std::any_of(behind.begin(), behind.end(), [&](const Piece& d) { return touch(blocks[i].box, d.box); });
    for (size_t k = 0; k < blocks.size() && !held; ++k) held = k != i && touch(blocks[i].box, blocks[k].box);
    if (!held) out.push_back("/children: " + blocks[i].name + " hangs in the air");
  }
  return out;
}

/// Every template file of the shipped content.
std::vector<fs::path> templateFiles() {
  std::vector<fs::path> files;
  for (const char* folder : {"levels", "dolls", "vehicles", "kits", "props", "props/spawned", "effects"})
    for (auto& e : fs::directory_iterator(defaultContentDir() / folder))
      if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

/// No problem when `expected` is empty, else exactly one that mentions it.
void expectProblem(const std::vector<std::string>& problems, const char* expected) {
  if (*expected == 0) {
    EXPECT_TRUE(problems.empty()) << problems.front();
    return;
  }
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find(expected), std::string::npos) << problems[0];
}

class ContentValidation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new testing::TempDir;
    game = new GameBootstrap({.seed = 1, .dataDir = dir->path(), .lang = "en", .contentDir = {}});
  }
  static void TearDownTestSuite() {
    delete game;
    delete dir;
  }
  /// A clip is known when the game has a recipe for it: start-up enters every name the
  /// templates use into the clip library, recipe or not, so the library cannot tell.
  Known known() const {
    Engine* e = &game->engine();
    return {[e](const std::string& n) { return ClipBank::of(*e).recipes().find(n) != nullptr; },
            [e](const std::string& n) { return e->templates().find(n) != nullptr; }};
  }
  static inline testing::TempDir* dir = nullptr;
  static inline GameBootstrap* game = nullptr;
};

TEST_F(ContentValidation, TheCheckerFindsEachKindOfFault) {
  const Known k = known();
  Checker checker(k);
  struct Case {
    const char* what;
    const char* json;
    const char* expected;  // a part of the one problem, or empty for none
  };
  const Case cases[] = {
      {"a sound template", R"({"components": [{"type": "Saw", "sawHitClip": "saw", "rotateSpeed": 480}]})", ""},
      {"a clip typo", R"({"components": [{"type": "Saw", "sawHitClip": "sawz"}]})", "/components/0/sawHitClip"},
      {"an engine loop nobody made", R"({"components": [{"type": "Vehicle", "vehicleEngine": "jet"}]})", "jet"},
      {"a template typo", R"({"components": [{"type": "MeteorShower", "meteor": "Meteorr"}]})", "no template"},
      {"a known template", R"({"components": [{"type": "ArrowTurret", "arrow": "Arrow"}]})", ""},
      {"a slipped digit", R"({"children": [{"name": "A", "position": [10, -40000]}]})", "/children/0/position/1"},
      {"a negative mass", R"({"components": [{"type": "RigidBody", "mass": -2}]})", "mass"},
      {"a size beyond a float", R"({"components": [{"type": "BoxCollider", "size": [1e39, 1, 1]}]})", "finite float"},
      {"a bounciness above one", R"({"material": {"friction": 0.5, "bounciness": 1.5}})", "bounciness"},
      {"a layer out of the matrix", R"({"layer": 40})", "layer"},
      {"a numbered member with no range", R"({"components": [{"type": "X", "whatever": -5e6}]})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json j = json::parse(c.json);
    expectProblem(checker.check(j), c.expected);
  }
}

TEST_F(ContentValidation, TheLevelCheckFindsBrokenMissionsRewardsAndSpawns) {
  const GameFlowData& data = game->catalogue();
  auto level = [](const std::string& mission, const std::string& spawnAt) {
    return json::parse(R"({"name": "t", "components": [{"type": "Level", "levelID": 7, "price": 10,
        "noVehicleSpawn": "A", "vehicleSpawn": "B", "xBound": [-10, 50], "yBound": [-30, 10],
        "specialUnlock": )" +
                       mission + R"(}], "children": [{"name": "A", "position": )" + spawnAt +
                       R"(}, {"name": "B", "position": [0, 1]}]})");
  };
  struct Case {
    const char* what;
    std::string mission, spawn;
    const char* expected;
  };
  const Case cases[] = {
      {"a sound level",
       R"({"missionType": 6, "requireTime": 3, "unlockTypeFirst": 4, "unlockSIDFirst": 300, "unlockTypeSecond": 6})",
       "[0, 1]", ""},
      {"no mission", R"({"missionType": 0, "requireTime": 3, "unlockTypeFirst": 4, "unlockSIDFirst": 300})", "[0, 1]",
       "missionType"},
      {"a score mission without a threshold",
       R"({"missionType": 1, "amount": 0, "requireTime": 2, "unlockTypeFirst": 4, "unlockSIDFirst": 300})", "[0, 1]",
       "threshold"},
      {"a doll nobody has",
       R"({"missionType": 6, "requireTime": 3, "unlockTypeFirst": 0, "unlockSIDFirst": 99, "unlockTypeSecond": 6})",
       "[0, 1]", "no item 99"},
      {"a level nobody has",
       R"({"missionType": 6, "requireTime": 3, "unlockTypeFirst": 4, "unlockSIDFirst": 5,
           "unlockTypeSecond": 5, "unlockSIDSecond": 77})",
       "[0, 1]", "no level 77"},
      {"no coins", R"({"missionType": 7, "requireTime": 3, "unlockTypeFirst": 4, "unlockSIDFirst": 0})", "[0, 1]",
       "coin reward"},
      {"a spawn off the map",
       R"({"missionType": 6, "requireTime": 3, "unlockTypeFirst": 4, "unlockSIDFirst": 300, "unlockTypeSecond": 6})",
       "[0, 40]", "noVehicleSpawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectProblem(levelProblems(level(c.mission, c.spawn), data), c.expected);
  }
}

TEST_F(ContentValidation, TheBackdropCheckFindsEveryUnpaintedPartOfTheView) {
  // A level with bounds x 0 to 20, y -10 to 10: the backdrop must paint x -40 to 60, y -50 to 50.
  auto level = [](const std::string& boxes) {
    const std::string head =
        R"({"name": "t", "components": [{"type": "Level", "xBound": [0, 20], "yBound": [-10, 10]}])";
    return json::parse(head + R"(, "children": [)" + boxes + "]}");
  };
  auto box = [](double x, double y, double w, double h, const char* fill = "#8ecae6", int order = -100,
                double rot = 0) {
    return R"({"name": "B", "position": [)" + json(x).dump() + ", " + json(y).dump() + R"(], "rotation": )" +
           json(rot).dump() + R"(, "components": [{"type": "ShapeRenderer", "shape": "box", "size": [)" +
           json(w).dump() + ", " + json(h).dump() + R"(], "fillColor": ")" + fill + R"(", "sortingOrder": )" +
           std::to_string(order) + "}]}";
  };
  struct Case {
    const char* what;
    std::string boxes;
    const char* expected;  // a part of the one problem, or empty for none
  };
  const Case cases[] = {
      {"a high and a low sky that overlap", box(10, 20, 120, 64) + "," + box(10, -30, 120, 44), ""},
      {"a band between the two", box(10, 20, 120, 64) + "," + box(10, -32, 120, 36), "x -40 to 60, y -14 to -12"},
      {"one box too narrow on the right", box(5, 0, 90, 110), "x 50 to 60"},
      {"a sky that stops short of the top", box(10, -5, 120, 90), "y 40 to 50"},
      {"a see-through box does not paint", box(10, 20, 120, 64) + "," + box(10, -30, 120, 44, "#bde0fe80"),
       "y -50 to -12"},
      {"a box in front of the course is no backdrop",
       box(10, 20, 120, 64) + "," + box(10, -30, 120, 44, "#bde0fe", -80), "y -50 to -12"},
      {"a rotated box is not counted", box(10, 20, 120, 64) + "," + box(10, -30, 120, 44, "#bde0fe", -100, 5),
       "y -50 to -12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectProblem(backdropProblems(level(c.boxes)), c.expected);
  }
}

/// Every problem `check` finds in a shipped level, as a failure under the level's file
/// name; a shipped level that is not found among the templates fails too.
void checkEveryShippedLevel(const std::function<std::vector<std::string>(const json&)>& check) {
  int levels = 0;
  for (const fs::path& file : templateFiles()) {
    const json j = json::parse(testing::fileBytes(file), nullptr, false);
    if (j.is_discarded() || !levelComponent(j)) continue;
    SCOPED_TRACE(file.filename().string());
    ++levels;
    for (auto& p : check(j)) ADD_FAILURE() << p;
  }
  EXPECT_EQ(levels, static_cast<int>(testing::shippedLevelIds().size())) << "levels checked";
}

TEST_F(ContentValidation, EveryShippedLevelsBackdropPaintsItsWholeCourseAndTheViewAroundIt) {
  checkEveryShippedLevel(backdropProblems);
}

TEST_F(ContentValidation, TheEdgeCheckFindsWhereTheBackdropJumpsFromOneColourToTheNext) {
  auto level = [](const std::string& boxes) {
    const std::string head =
        R"({"name": "t", "components": [{"type": "Level", "xBound": [0, 20], "yBound": [-10, 10]}])";
    return json::parse(head + R"(, "children": [)" + boxes + "]}");
  };
  auto box = [](double y, double h, const char* fill, const char* bottom = nullptr) {
    std::string s = R"({"name": "B", "position": [10, )" + json(y).dump() +
                    R"(], "components": [{"type": "ShapeRenderer", "shape": "box", "size": [120, )" + json(h).dump() +
                    R"(], "fillColor": ")" + fill + R"(", "sortingOrder": -100)";
    if (bottom) s += R"(, "bottomColor": ")" + std::string(bottom) + R"(")";
    return s + "}]}";
  };
  struct Case {
    const char* what;
    std::string boxes;
    const char* expected;  // a part of the one problem, or empty for none
  };
  const Case cases[] = {
      {"two skies of one colour", box(20, 64, "#8ecae6") + "," + box(-30, 44, "#8ecae6"), ""},
      {"a light sky on a dark one", box(20, 64, "#8ecae6") + "," + box(-30, 44, "#0e4d64"), "hard edge at y -8"},
      {"a band that fades from the one into the other",
       box(20, 64, "#8ecae6") + "," + box(-30, 44, "#0e4d64") + "," + box(-8, 10, "#8ecae6", "#0e4d64"), ""},
      {"a band that ends in the wrong colour",
       box(20, 64, "#8ecae6") + "," + box(-30, 44, "#0e4d64") + "," + box(-8, 10, "#8ecae6", "#ffffff"),
       "hard edge at y -13"},
      {"colours a few steps apart", box(20, 64, "#8ecae6") + "," + box(-30, 44, "#94cfe9"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectProblem(backdropEdges(level(c.boxes)), c.expected);
  }
}

TEST_F(ContentValidation, EveryShippedLevelsBackdropFadesWithoutAHardEdge) {
  checkEveryShippedLevel([](const json& j) { return backdropEdges(j); });
}

TEST_F(ContentValidation, TheFloatCheckFindsABlockThatNothingHolds) {
  auto level = [](const std::string& kids) { return json::parse(R"({"name": "t", "children": [)" + kids + "]}"); };
  // A ground block: a box collider and its drawing, w by h at (x, y), turned by `rot`.
  auto block = [](const char* name, double x, double y, double w, double h, double rot = 0) {
    return R"({"name": ")" + std::string(name) + R"(", "layer": 1, "position": [)" + json(x).dump() + ", " +
           json(y).dump() + R"(], "rotation": )" + json(rot).dump() +
           R"(, "components": [{"type": "BoxCollider", "size": [)" + json(w).dump() + ", " + json(h).dump() +
           R"(, 1]}, {"type": "ShapeRenderer", "shape": "box", "size": [)" + json(w).dump() + ", " + json(h).dump() +
           "]}]}";
  };
  auto decor = [](double x, double y, double w, double h, int order) {
    return R"({"name": "D", "layer": 7, "position": [)" + json(x).dump() + ", " + json(y).dump() +
           R"(], "components": [{"type": "ShapeRenderer", "shape": "box", "size": [)" + json(w).dump() + ", " +
           json(h).dump() + R"(], "sortingOrder": )" + std::to_string(order) + "}]}";
  };
  // A wall x -0.5 to 0.5, y -5 to 5, on a floor x -10 to 10, y -7 to -5.
  const std::string ground = block("Wall", 0, 0, 1, 10) + "," + block("Floor", 0, -6, 20, 2);
  struct Case {
    const char* what;
    std::string kids;
    const char* expected;  // a part of the one problem, or empty for none
  };
  const Case cases[] = {
      {"a shelf on a wall", ground + "," + block("Shelf", 3, 2, 5, 1), ""},
      {"a shelf a hand's width off the wall", ground + "," + block("Shelf", 3.2, 2, 5, 1), "Shelf hangs"},
      {"a plank turned down onto the floor", ground + "," + block("Plank", 6, -2.9, 5, 1, 45), ""},
      {"a roof on a pillar drawn behind it", ground + "," + block("Roof", -6, 10, 8, 1) + "," + decor(-6, 5, 1, 10, -5),
       ""},
      {"the sky behind a roof holds nothing",
       ground + "," + block("Roof", -6, 10, 8, 1) + "," + decor(0, 5, 200, 200, -100), "Roof hangs"},
      {"a picture in front of a roof holds nothing",
       ground + "," + block("Roof", -6, 10, 8, 1) + "," + decor(-6, 5, 1, 10, 3), "Roof hangs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectProblem(floatingBlocks(level(c.kids)), c.expected);
  }
}

TEST_F(ContentValidation, NoShippedLevelHasABlockHangingInTheAir) { checkEveryShippedLevel(floatingBlocks); }

TEST_F(ContentValidation, EveryShippedTemplateLoadsNamesOnlyWhatExistsAndKeepsItsNumbersInRange) {
  const Known k = known();
  Checker checker(k);
  const auto files = templateFiles();
  std::set<std::string> folders;
  // Missions that hand out the same first reward count into one progress: each level's
  // mission must be its own.
  std::map<std::string, std::string> missionKeys;
  for (const fs::path& file : files) {
    const std::string name = file.lexically_relative(defaultContentDir()).string();
    SCOPED_TRACE(name);
    folders.insert(file.parent_path().lexically_relative(defaultContentDir()).string());
    const json j = json::parse(testing::fileBytes(file), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "not JSON";
    // A private library, so the file is loaded on its own, whatever start-up did with it.
    {
      testing::LogCapture quiet;
      TemplateLibrary library(game->engine());
      TemplateResult t = library.load(j, name);
      EXPECT_TRUE(t) << t.error;
    }
    for (auto& p : checker.check(j)) ADD_FAILURE() << p;
    if (const json* l = levelComponent(j)) {
      for (auto& p : levelProblems(j, game->catalogue())) ADD_FAILURE() << p;
      UnlockMission m;
      m.unlockTypeFirst = static_cast<SHOP_TYPE>(l->at("specialUnlock").value("unlockTypeFirst", 6));
      m.unlockSIDFirst = l->at("specialUnlock").value("unlockSIDFirst", 0);
      auto [at, fresh] = missionKeys.emplace(m.prefKey(), name);
      EXPECT_TRUE(fresh) << "its mission shares the progress " << m.prefKey() << " with " << at->second;
    }
  }
  EXPECT_EQ(folders,
            (std::set<std::string>{"levels", "dolls", "vehicles", "kits", "props", "props/spawned", "effects"}))
      << "every template folder was read";
}

TEST_F(ContentValidation, TheLevelListRunsFromTheFirstLevelToTheLastAndEndsWithTheHiddenOne) {
  // The list is sorted by price, so the prices alone decide the order the player sees.
  std::vector<int> shown, expected;
  for (const auto& l : game->catalogue().levelList) shown.push_back(l->levelID);
  for (int id = 0; id <= 38; ++id) expected.push_back(id);
  expected.push_back(40);
  EXPECT_EQ(shown, expected);
  for (size_t i = 1; i < game->catalogue().levelList.size(); ++i)
    EXPECT_LT(game->catalogue().levelList[i - 1]->price, game->catalogue().levelList[i]->price)
        << "equal prices may swap places in the list";
}

}  // namespace
}  // namespace rf
