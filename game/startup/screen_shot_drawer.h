#pragma once
// Carries out a waiting thumbnail request with the SDL world renderer: the active
// scene's main camera drawn off-screen at the asked size, encoded as PNG.

namespace rf {

class Scene;
class SdlWorldRenderer;
class TakeScreenShot;

/// Answers whether a request was waiting and its file was written.
bool drawScreenShot(TakeScreenShot& shots, SdlWorldRenderer& world, const Scene& scene);

}  // namespace rf
