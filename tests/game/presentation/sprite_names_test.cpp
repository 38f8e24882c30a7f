// Every sprite name the game asks for resolves: the named sprites the code declares, the
// "sprite" fields of the content, the item icons and level thumbnails, and the names the
// gameplay code builds itself (reward lists, the hero trial panel).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/particle_look.h"
#include "engine/render/sdl/sprite_factory.h"
#include "engine/render/sdl/world_renderer.h"
#include "engine/render/sprite_registry.h"
#include "engine/ui/sdl/texture_provider.h"
#include "game/base/game_types.h"
#include "game/base/instantiate_object.h"
#include "game/gameplay/content_loader.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/presentation/daily_sprite_names.h"
#include "game/presentation/presentation.h"
#include "game/presentation/sprite_names.h"
#include "game/startup/catalogue_icons.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

/// Every string value of a `member` member anywhere in the JSON, with where it was found.
void namedFields(const nlohmann::json& j, const std::string& member, const std::string& where,
                 std::vector<std::pair<std::string, std::string>>& out) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == member && it.value().is_string() && !it.value().get<std::string>().empty())
        out.emplace_back(it.value().get<std::string>(), where);
      namedFields(it.value(), member, where, out);
    }
  } else if (j.is_array()) {
    for (const auto& v : j) namedFields(v, member, where, out);
  }
}

/// Every value of a `member` member in the content files, with the file it is in.
std::vector<std::pair<std::string, std::string>> contentFields(const std::string& member) {
  std::vector<std::pair<std::string, std::string>> used;
  for (const auto& entry : fs::recursive_directory_iterator(defaultContentDir())) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << entry.path();
    namedFields(j, member, entry.path().lexically_relative(defaultContentDir()).string(), used);
  }
  return used;
}

/// Share of pixels that are not fully transparent.
double coverage(SDL_Renderer* r, SDL_Texture* t) {
  auto px = readTargetPixels(r, t);
  if (!px || px->rgba.empty()) return 0;
  size_t opaque = 0;
  for (size_t i = 3; i < px->rgba.size(); i += 4) opaque += px->rgba[i] > 0;
  return static_cast<double>(opaque) / (px->rgba.size() / 4);
}

class Sprites : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new testing::TempDir;
    GameBootstrapOptions options;
    options.dataDir = dir->path();
    game = new GameBootstrap(options);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    library = new ui::TextureLibrary(renderer);
    registry = new SpriteRegistry;
    SpriteFactory factory(renderer, *library, *registry);
    registerPresentation({nullptr, &factory, nullptr});
    namedFailures = factory.generateNamed();
    iconFailures = factory.generateIcons(catalogueIcons(game->catalogue()));
  }
  static void TearDownTestSuite() {
    delete library;
    delete registry;
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    delete game;
    delete dir;
  }
  bool resolves(std::string_view name) const { return registry->has(name) && library->sprite(name).has_value(); }

  static inline testing::TempDir* dir = nullptr;
  static inline GameBootstrap* game = nullptr;
  static inline SDL_Surface* surface = nullptr;
  static inline SDL_Renderer* renderer = nullptr;
  static inline ui::TextureLibrary* library = nullptr;
  static inline SpriteRegistry* registry = nullptr;
  static inline int namedFailures = -1, iconFailures = -1;
};

TEST_F(Sprites, TheDailyPicturesAreDrawnOnePerAvatarFrameAndMissionIcon) {
  std::vector<std::string> names = {std::string(sprites::kLuckyWheel)};
  for (int i = 0; i < sprites::kAvatarPictures; ++i) names.push_back("avatar" + std::to_string(i));
  for (int i = 0; i < sprites::kFramePictures; ++i) names.push_back("frame" + std::to_string(i));
  for (int i = 0; i < sprites::kDailyMissionIcons; ++i) names.push_back("daily" + std::to_string(i));
  for (const std::string& name : names) {
    ASSERT_TRUE(resolves(name)) << name;
    const double c = coverage(renderer, library->sprite(name)->texture);
    EXPECT_GT(c, 0.05) << name << " is (nearly) empty";
    // A frame is a ring: the middle stays clear for the avatar it goes round.
    if (name.rfind("frame", 0) == 0) {
      EXPECT_LT(c, 0.6) << name << " covers its avatar";
    }
  }
}

TEST_F(Sprites, EveryNamedSpriteIsDrawn) {
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(namedFailures, 0);
  for (std::string_view name : sprites::kNamed) {
    ASSERT_TRUE(resolves(name)) << name;
    auto s = library->sprite(name);
    EXPECT_GT(coverage(renderer, s->texture), 0.05) << name << " is (nearly) empty";
  }
}

TEST_F(Sprites, EveryCatalogueItemHasAnIconWithSomethingOnIt) {
  ASSERT_TRUE(game->contentReport().ok());
  EXPECT_EQ(iconFailures, 0);
  const auto& cat = game->catalogue();
  ASSERT_FALSE(cat.dollPool.empty());
  ASSERT_FALSE(cat.levelList.empty());
  const std::pair<SHOP_TYPE, const std::vector<Ref<InstantiateObject>>*> pools[] = {
      {SHOP_TYPE::DOLL, &cat.dollPool},
      {SHOP_TYPE::VEHICLE, &cat.vehiclePool},
      {SHOP_TYPE::KIT, &cat.kitPool},
      {SHOP_TYPE::PROP, &cat.propPool}};
  for (const auto& [type, pool] : pools) {
    // The icon prefix is the kind's item key in lower case, as the reward lists build it.
    std::string prefix(shopTypeName(type));
    for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(std::find(sprites::kItemPrefixes.begin(), sprites::kItemPrefixes.end(), prefix),
              sprites::kItemPrefixes.end())
        << prefix;
    for (const auto& item : *pool) {
      ASSERT_TRUE(item);
      std::string name = prefix + std::to_string(item->id);
      ASSERT_TRUE(resolves(name)) << name;
      EXPECT_GT(coverage(renderer, library->sprite(name)->texture), 0.03) << name << " shows (nearly) nothing";
    }
  }
  for (const auto& level : cat.levelList) {
    std::string name = "level" + std::to_string(level->levelID);
    ASSERT_TRUE(resolves(name)) << name;
    EXPECT_GT(coverage(renderer, library->sprite(name)->texture), 0.5) << name;
  }
  // The level list's picture of the start level.
  ASSERT_TRUE(resolves("startlevel"));
  EXPECT_GT(coverage(renderer, library->sprite("startlevel")->texture), 0.5);
}

TEST_F(Sprites, EveryLevelPictureIsItsOwn) {
  // A level copied from another, or drawn off its own bounds, shows the same picture.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures;
  for (const auto& level : game->catalogue().levelList) {
    const std::string name = "level" + std::to_string(level->levelID);
    ASSERT_TRUE(resolves(name)) << name;
    auto px = readTargetPixels(renderer, library->sprite(name)->texture);
    ASSERT_TRUE(px) << name;
    pictures.emplace_back(name, px->rgba);
  }
  for (size_t a = 0; a < pictures.size(); ++a)
    for (size_t b = a + 1; b < pictures.size(); ++b) {
      const auto& pa = pictures[a].second;
      const auto& pb = pictures[b].second;
      ASSERT_EQ(pa.size(), pb.size());
      size_t differ = 0;
      for (size_t i = 0; i + 3 < pa.size(); i += 4) differ += std::memcmp(&pa[i], &pb[i], 3) != 0;
      EXPECT_GT(static_cast<double>(differ) / (pa.size() / 4), 0.2)
          << pictures[a].first << " looks like " << pictures[b].first;
    }
}

TEST_F(Sprites, EverySpriteNamedInContentResolves) {
  for (const auto& [name, where] : contentFields("sprite"))
    EXPECT_TRUE(resolves(name)) << "'" << name << "' in " << where;
}

TEST(EffectLooks, EveryEffectInContentHasItsLookAndBlastsFlashAndSmoke) {
  EffectLooks looks;
  registerPresentation({nullptr, nullptr, &looks});
  const auto used = contentFields("effect");
  ASSERT_FALSE(used.empty());
  for (const auto& [name, where] : used) EXPECT_TRUE(looks.has(name)) << "'" << name << "' in " << where;
  // A blast is more than its fireball: it opens with a flash and leaves smoke.
  for (const char* blast : {"effects/ExplodeParticle.json", "effects/ExplodeRocketParticle.json"})
    for (const char* part : {"explosion_flash", "explosion_smoke"}) {
      bool found = false;
      for (const auto& [name, where] : used) found = found || (name == part && where == blast);
      EXPECT_TRUE(found) << blast << " has no " << part;
    }
}

TEST_F(Sprites, NamesTheGameplayCodeBuildsResolve) {
  // The reward list of every level's unlock mission (items, levels and coins).
  int rewards = 0;
  for (const auto& level : game->catalogue().levelList)
    for (const MissionRewardItem& item : level->missionRewardItems(&level->specialUnlock)) {
      ++rewards;
      EXPECT_TRUE(resolves(item.itemSpriteName)) << item.itemSpriteName << " for level " << level->levelID;
    }
  // The hero trial panel shows "doll" and a hero id from 1 to 6.
  for (int id = 1; id <= 6; ++id) EXPECT_TRUE(resolves("doll" + std::to_string(id)));
  RecordProperty("rewards", rewards);
}

}  // namespace
}  // namespace rf
