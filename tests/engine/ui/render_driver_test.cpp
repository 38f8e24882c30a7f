// Which render driver a window gets when none is asked for.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/sdl/window.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

TEST(RenderDriver, SoftwareUnlessAGpuOrTheUserSaysOtherwise) {
  struct Case {
    std::string name;
    std::vector<std::string> nodes;  // files in the device folder; "-" for no folder at all
    const char* hint;
    std::string driver;
  };
  const std::vector<Case> cases = {
      {"no device folder", {"-"}, nullptr, "software"},
      {"an empty device folder", {}, nullptr, "software"},
      {"a display card without a render node", {"card0"}, nullptr, "software"},
      {"a render node", {"card0", "renderD128"}, nullptr, ""},
      {"the hint names a driver", {"-"}, "opengl", ""},
      {"an empty hint counts as none", {}, "", "software"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const auto dri = dir.path() / "dri";
    if (c.nodes.empty() || c.nodes.front() != "-") {
      std::filesystem::create_directories(dri);
      for (const std::string& node : c.nodes) std::ofstream(dri / node) << "";
    }
    EXPECT_EQ(chooseRenderDriver(dri, c.hint), c.driver) << c.name;
  }
}

}  // namespace
}  // namespace rf
