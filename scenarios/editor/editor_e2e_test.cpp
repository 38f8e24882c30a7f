// The map editor through the real binary in a real window (under a virtual X server): a
// map is built by touch, saved, played to its results and opened again; afterwards its
// files are read back with the game's own store.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/data_folder.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/image_decode.h"
#include "game/editor/editor_model.h"
#include "game/editor_data/game_data_editor_mode.h"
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

  for (const char* shot :
       {"built.png", "saved.png", "list.png", "ready.png", "flight.png", "results.png", "reopened.png"})
    EXPECT_TRUE(fs::exists(shots / shot)) << shot;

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
