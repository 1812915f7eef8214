#pragma once
// The creature gallery: every creature picture with its name. Tapping one
// tints it and plays a short sound. A quick look at the art and the engine.
namespace engine {
class Engine;
}

namespace app {

inline constexpr const char* GallerySceneName = "Gallery";
void registerGalleryScene(engine::Engine& engine);

} // namespace app
