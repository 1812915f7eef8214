#pragma once
// The loading overlay as both scenes place it.
namespace engine {
class Engine;
class GameObject;
}

namespace game {

class Loading;

// An object "Loading" over the whole canvas, placed last so it lies over
// everything; its child "Active" (a dimmed screen with a card and a line of
// text) is hidden until the overlay is shown. When its scene starts it asks
// for the banner.
Loading* placeLoadingOverlay(engine::Engine& e, engine::GameObject* canvas);

} // namespace game
