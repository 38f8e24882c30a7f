#pragma once
// Thumbnails of the scene, for saved packs: a request names the size and the slot, the
// drawing side renders the scene's main camera into an image of that size once it next
// draws, and the PNG goes into the data folder as "/ScreenShot_<id>.png" (overwriting).
//
//   TakeScreenShot::instance(engine)->TakeScreenShotStatic(200, 200, slot);

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rf {

class DataFolder;
class Engine;

class TakeScreenShot {
 public:
  struct Request {
    int width = 0, height = 0;
    /// The file name inside the data folder.
    std::string file;
    /// When set, the camera is put here (keeping its z) with this orthographic size for
    /// the shot only.
    std::optional<float> centreX = std::nullopt, centreY = std::nullopt;
    float orthographicSize = 0;
    /// Told whether the file was written.
    std::function<void(bool)> done = nullptr;
  };

  explicit TakeScreenShot(DataFolder& folder) : folder_(folder) {}

  static TakeScreenShot* instance(Engine& engine);

  /// Logs "Take Screen Shot" and remembers the request; a later one replaces it.
  void TakeScreenShotStatic(int width, int height, int id);
  /// Remembers a request of any file and framing; a later one replaces it.
  void request(Request r);
  /// Hands the waiting request to the drawer (and forgets it).
  std::optional<Request> takeRequest() { return std::exchange(pending_, std::nullopt); }
  bool pending() const { return pending_.has_value(); }
  /// Writes the drawn image; false (logged) when it cannot be written.
  bool deliver(const Request& request, const std::vector<uint8_t>& png);

 private:
  DataFolder& folder_;
  std::optional<Request> pending_;
};

}  // namespace rf
