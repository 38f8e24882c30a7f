// The map editor through the real binary in a real window (under a virtual X server): a
// map is built by touch, panned with the right mouse button, saved, played to its results
// and opened again from them; afterwards its files are read back with the game's own store
// and the screenshots are compared with each other and with the map's thumbnail.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/data_folder.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/image_decode.h"
#include "game/editor/editor_model.h"
#include "game/editor_data/game_data_editor_mode.h"
#include "game/ingame_ui/hud_style.h"
#include "game/ingame_ui/results_panel.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/window_session.h"

namespace rf::testing {
namespace {

namespace fs = std::filesystem;

/// A fresh folder under the temporary folder, removed afterwards.
struct ScratchDir {
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "ragfall-editor-XXXXXX").string();
    if (mkdtemp(pattern.data())) root = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }
  const fs::path& path() const { return root; }
  fs::path root;
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<DecodedImage> loadPng(const fs::path& p) {
  const std::string bytes = readAll(p);
  return decodeImage(bytes, 2048);
}

/// Mean difference per channel (0..255) between `b` moved `dx` pixels right and `a`, over
/// the box [x0, x1) x [y0, y1) of `a`.
double shiftedDifference(const DecodedImage& a, const DecodedImage& b, int dx, int x0, int y0, int x1, int y1) {
  double sum = 0;
  size_t n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t i = (static_cast<size_t>(y) * a.width + x) * 4, j = (static_cast<size_t>(y) * b.width + x + dx) * 4;
      for (int c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[j + c]));
      n += 3;
    }
  return n ? sum / n : 0;
}

TEST(EditorE2E, AMapBuiltByTouchIsSavedPlayedAndOpenedAgain) {
  ScratchDir dir;
  ASSERT_FALSE(dir.path().empty());
  const fs::path data = dir.path() / "data", shots = dir.path() / "shots";
  fs::create_directories(data);
  fs::create_directories(shots);
  {
    KeyValueStore store(data / GameBootstrap::kStoreFile);
    store.setInt("Editor_Lock", 1);
  }
  std::string script = readAll(RAGFALL_EDITOR_SCRIPT);
  ASSERT_FALSE(script.empty());
  for (size_t at; (at = script.find("SHOTS/")) != std::string::npos;) script.replace(at, 6, shots.string() + "/");
  const fs::path file = dir.path() / "editor.script", out = dir.path() / "output.txt";
  std::ofstream(file) << script;
  quietMenu(data);
  const std::string cmd = std::string("ALSOFT_DRIVERS=null '") + RAGFALL_BINARY + "' --window 720x1280 --clock " +
                          kWindowClock + " --data-dir '" +
                          data.string() + "' --script '" + file.string() + "' > '" + out.string() + "' 2>&1";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << readAll(out);

  for (const char* shot : {"built.png", "panning.png", "panned.png", "saved.png", "list.png", "ready.png",
                           "flight.png", "results.png", "reopened.png"})
    EXPECT_TRUE(fs::exists(shots / shot)) << shot;
  // The right-button drags moved the whole map with the pointer: 60 pixels halfway, 120 at
  // the end (the window is the 720x1280 reference).
  {
    std::optional<DecodedImage> built = loadPng(shots / "built.png"), panning = loadPng(shots / "panning.png"),
                                panned = loadPng(shots / "panned.png");
    ASSERT_TRUE(built && panning && panned);
    ASSERT_EQ(built->width, 720);
    for (auto [shot, dx] : {std::pair{&*panning, 60}, std::pair{&*panned, 120}}) {
      const double still = shiftedDifference(*built, *shot, 0, 150, 250, 560, 950);
      const double moved = shiftedDifference(*built, *shot, dx, 150, 250, 560, 950);
      EXPECT_GT(still, 4) << "the view did not move by " << dx;
      EXPECT_LT(moved, still * 0.25) << "the view did not follow the pointer by " << dx;
    }
  }

  DataFolder folder(data);
  KeyValueStore store(data / GameBootstrap::kStoreFile);
  GameDataEditorMode maps(store, folder);
  // The two examples took ids 1 and 2; the new map is 3.
  std::optional<LevelEditor> h = maps.findHeader(3, false);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->name, "Cliff Run");
  EXPECT_TRUE(h->canPlay) << "saved without overlaps";
  EXPECT_GT(h->bestScore, 0) << "the dismount raised the map's best score";
  EXPECT_LT(h->posDoll.x, -1) << "the doll was moved left of the middle";
  EXPECT_EQ(maps.levelCurrent(), 4);
  EXPECT_EQ(store.getInt("Coin", -1), 0) << "a custom map pays no coins";

  std::vector<ObjectMapInfo> records = maps.GetLevelEditorMap(3);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].idClassified, 0);
  EXPECT_EQ(records[1].idClassified, 1);
  EXPECT_LT(records[0].posObject.y, 12) << "the ground was dragged down";
  EXPECT_GT(records[1].posObject.x, 4) << "the ramp was dragged right";
  EXPECT_GT(std::fabs(records[1].rotObject.z), 10) << "the ramp was turned";

  // The thumbnail is a 250 x 250 image.
  const std::vector<uint8_t> png = maps.readThumbnail(3);
  std::optional<DecodedImage> img =
      decodeImage(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), 1024);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 250);
  EXPECT_EQ(img->height, 250);

  // The results card shows that thumbnail in its frame: a square of 25 x 25 cells inside
  // the frame's border, each the colour of the picture at the cell's middle (the outer ring
  // lies under the thumbnail's outline).
  {
    std::optional<DecodedImage> results = loadPng(shots / "results.png");
    ASSERT_TRUE(results);
    // The frame is 240 x 128 at 134 under the card's top, its thumbnail 8 inside it.
    const float left = results_layout::kCardCentre.x - 56, top = results_layout::kCardTop + 134 + 8,
                cell = 112.0f / 25;
    int same = 0;
    for (int cy = 1; cy < 24; ++cy)
      for (int cx = 1; cx < 24; ++cx) {
        const size_t p = (static_cast<size_t>((cy * 2 + 1) * 5) * 250 + (cx * 2 + 1) * 5) * 4;
        const int sx = static_cast<int>(left + (cx + 0.5f) * cell), sy = static_cast<int>(top + (cy + 0.5f) * cell);
        const size_t q = (static_cast<size_t>(sy) * results->width + sx) * 4;
        bool close = true;
        for (int c = 0; c < 3; ++c) close = close && std::abs(int(img->rgba[p + c]) - int(results->rgba[q + c])) <= 20;
        same += close;
      }
    EXPECT_GT(same, 23 * 23 * 95 / 100) << "the results card does not show the map's thumbnail";
    // Its buttons: replay (green), back to the list (blue) and back to the map (orange), no
    // replay by video (purple) for a map of the player's own.
    auto share = [&](Color c) {
      const int row = static_cast<int>(results_layout::kButtonRowCentre.y);
      int hits = 0, all = 0;
      for (int y = row - 50; y < row + 50; ++y)
        for (int x = 40; x < 680; ++x, ++all) {
          const uint8_t* px = &results->rgba[(static_cast<size_t>(y) * results->width + x) * 4];
          hits += std::abs(px[0] - c.r * 255) < 23 && std::abs(px[1] - c.g * 255) < 23 && std::abs(px[2] - c.b * 255) < 23;
        }
      return static_cast<double>(hits) / all;
    };
    EXPECT_GT(share(hud::kGreen), 0.08) << "no replay button";
    EXPECT_GT(share(hud::kBlue), 0.08) << "no back button";
    EXPECT_GT(share(hud::kOrange), 0.08) << "no button back to the map";
    EXPECT_LT(share(hud::kPurple), 0.01) << "a custom map is offered a replay by video";
  }

  // Opened again, the map holds the same objects in the same places.
  EditorModel model(maps);
  model.LoadLevelCurrent(3, h->name, h->bestScore);
  ASSERT_EQ(model.objects().size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const EditorObject& o = model.objects()[i];
    EXPECT_EQ(o.idObjectInMap, records[i].idObject);
    EXPECT_EQ(o.idObject, records[i].idClassified);
    EXPECT_FLOAT_EQ(o.position.x, records[i].posObject.x);
    EXPECT_FLOAT_EQ(o.position.y, records[i].posObject.y);
    EXPECT_FLOAT_EQ(o.rotation, records[i].rotObject.z);
  }
  EXPECT_FLOAT_EQ(model.doll().position.x, h->posDoll.x);
  EXPECT_EQ(model.id_next_object(), 3);
}

}  // namespace
}  // namespace rf::testing
