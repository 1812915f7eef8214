#pragma once
// The ads facade object as both scenes place it, with this build's settings.
namespace engine {
class Engine;
}

namespace game {

class API;

// A root object "API" with the facade. A copy placed when one already lives
// removes itself, so each scene can hold one.
API* placeAdsFacade(engine::Engine& engine);

} // namespace game
